#pragma once
// "预约时间": the booking slots one dealer offers on one day. The booking forms set the dealer,
// the day and the name of the answer notification, then push the page; a tapped slot is posted
// under that name ("day HH:mm:00") and the page pops. Every appearance asks the service again.

#include <memory>
#include <string>
#include <vector>

#include "dealer/BookingSlotTable.h"
#include "foundation/Value.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Page.h"

class AppointmentTimeViewController : public ui::Page, public ui::AlertViewDelegate {
  public:
    // The form's dealer ("DLR_CODE", "DLR_SHORT_NAME"); only "DLR_CODE" is read.
    fnd::Value dlrDic = fnd::Value::object();
    std::string date;            // "yyyy-MM-dd"
    std::string identification;  // the answer notification's name

    void setDlrDic(fnd::Value dic) { dlrDic = std::move(dic); }
    void setDate(std::string d) { date = std::move(d); }
    void setIdentification(std::string name) { identification = std::move(name); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void setContent();
    void buttonClick(ui::Button& sender);
    void alertView(ui::AlertView& alertView, int buttonIndex) override;

    const fnd::Value& stationArr() const { return stationArr_; }
    const ui::ActivityIndicatorPtr& indicator() const { return indicator_; }

  private:
    fnd::Value stationArr_;
    std::vector<bookingslots::Slot> slots_;
    ui::ActivityIndicatorPtr indicator_;
};
