#pragma once
// "预约价格": what one scheduled maintenance costs at the form's dealer. The maintenance forms
// set the combination letter, its mileage text and the dealer, then push the page; it asks for
// the brand's items and for the car's series with its fees, and lays out the board.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class PriceBoardViewController : public VQPage, public ui::AlertViewDelegate {
  public:
    std::string disType;  // "A" to "E"
    std::string dis;      // the mileage text the letter belongs to
    fnd::Value dlrDic = fnd::Value::object();

    void setDisType(std::string t) { disType = std::move(t); }
    void setDis(std::string d) { dis = std::move(d); }
    void setDlrDic(fnd::Value dic) { dlrDic = std::move(dic); }

    PriceBoardViewController();
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void setContent();
    void alertView(ui::AlertView& alertView, int buttonIndex) override;

    std::vector<std::string> textNameArr;
    fnd::Value queryArr1, queryArr2;
    std::array<std::string, 3> keyArr;
    std::vector<std::string> tempMutableArr1, tempMutableArr2;
    ui::LabelPtr carSeriesLabel, distanceLabel;
    std::shared_ptr<ui::ScrollView> scrollView1, scrollView2;
    double space = 15;  // the board's vertical gap
    const ui::ActivityIndicatorPtr& indicator() const { return indicator_; }

  private:
    ui::ActivityIndicatorPtr indicator_;
};
