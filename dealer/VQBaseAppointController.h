#pragma once
// The maintenance and repair booking form: a grouped table of row items {"appointName",
// "appointContent"} (name, plate and phone from the stored profile; the dealer, picked on the
// dealer query page; the time, a day on the date picker and then a slot on the slot page; for
// maintenance the mileage package with its price board), a remark box and "提交". A subclass
// chooses the kind and the rows once the base set-up has run. The dealer query page and the slot
// page answer through the notifications "Keepup" and "keepup", which every form hears for its
// whole life.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dealer/BookingChecks.h"
#include "dealer/BookingFormPage.h"
#include "dealer/DealerViews.h"
#include "foundation/Value.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/ListPopover.h"

class VQBaseAppointController : public BookingFormPage, public ui::AlertViewDelegate {
  public:
    static constexpr const char* kTimeNotification = "keepup";
    static constexpr const char* kDealerNotification = "Keepup";
    static constexpr const char* kRemarkPrompt = "   备注:";
    static constexpr const char* kSubmitTitle = "提交";
    static constexpr const char* kSuccessMessage = "预约成功,稍后工作人员会联系您!";
    static constexpr const char* kFailureTitle = "预约失败!";
    static constexpr int kDealerRow = 3, kTimeRow = 4, kMileageRow = 5;
    static constexpr double kPickerHeight = 200;

    // Fills the mileage tables and presets the dealer from the stored profile.
    VQBaseAppointController();
    ~VQBaseAppointController() override;

    int appointKind = 0;
    std::vector<fnd::Value> appointItems;
    fnd::Value dlrDic = fnd::Value::object();
    void setDlrDic(fnd::Value dic) { dlrDic = std::move(dic); }
    std::vector<std::string> arr;  // the mileage labels, "A" to "E"
    bool fromUpInfo = false;       // the success alert pops instead of listing
    std::shared_ptr<ui::DatePicker> myDatePicker;
    ui::ButtonPtr upKeepcancelBtn, upKeepconfirmBtn;
    std::weak_ptr<ui::ActivityIndicator> MYactivity;
    std::shared_ptr<ui::ListPopover> mileageList;
    // When the picker was first made; its earliest day is a day later.
    std::optional<double> pickerCreatedAt;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void korvan();
    // Replaces the row's item by one holding the text and reloads that row without animation.
    void refreshCell(int row, const std::string& text);
    // The text of a row; "" for a row the form does not have.
    std::string rowText(int row) const;

    void storeBtnClick();
    void storeLabelChange(const fnd::Value& dealer);
    void show();
    void pickerHide();
    void confirm();
    void keepupDate(const fnd::Value& time);
    void milButtonClick();
    void priceButtonClick();
    void precontractClick() override;

    // The rows; the boxes under them are the shared form's.
    int numberOfRows(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView&, const ui::IndexPath& ip) override;
    void didSelectRow(ui::TableView&, const ui::IndexPath& ip) override;

    bool textViewShouldBeginEditing(ui::TextView&) override;
    void textViewDidEndEditing(ui::TextView& textView) override;

    void alertView(ui::AlertView& alertView, int buttonIndex) override;

  protected:
    // The form as the checks and the request read it.
    booking::Form form() const;
    // A row item of the title and text.
    static fnd::Value item(const std::string& name, const std::string& content);
    // The rows both kinds share: name, plate and phone from the profile, the dealer, the time.
    std::vector<fnd::Value> profileRows() const;
    // The page that holds the form (the booking container), else the form itself.
    std::shared_ptr<ui::Page> container();

  private:
    void presetDealer();
    void removePicker();
    void showOutcome(const std::optional<fnd::Value>& reply);
    std::shared_ptr<dealerviews::MileageList> mileages_;
};
