#pragma once
// The older agency booking page: the member's dealer and its priced services, fetched each time
// the page comes on screen; a service picked from a list shows its two fees; a completion date,
// the contact phone and a remark of at most 50 characters; the order. The form is built in code
// on a scroll view with frames for a 320-point screen. Requests run on the main thread.
//
// The page and the older agency booking list open only each other: the list sets
// `fromChargeInfo` on this page, this page sets `fromChargeVC` on the list it opens after an
// order.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ListPopover.h"
#include "ui/Page.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

class ChargeViewController : public ui::Page,
                             public ui::TextViewDelegate,
                             public ui::ListPopoverDataSource,
                             public ui::ListPopoverDelegate,
                             public ui::AlertViewDelegate {
  public:
    static constexpr const char* kClassName = "ChargeViewController";

    ChargeViewController();
    void awakeFromNib() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The service list.
    void servicesButtonClick();
    int numberOfRows(ui::ListPopover&) override;
    ui::TableViewCellPtr cellForRow(ui::ListPopover& list, const ui::IndexPath& ip) override;
    void didSelectRow(ui::ListPopover& list, const ui::IndexPath& ip) override;
    void didDeselectRow(ui::ListPopover& list, const ui::IndexPath& ip) override;
    // The completion date.
    void preBtn1Click();
    void show();
    void confirm();
    void pickerHide();
    void datePickerDateChanged() {}  // the date is taken on confirm
    // The order and the step after it.
    void preButtonClick();
    void alertView(ui::AlertView& alertView, int buttonIndex) override;
    // The keyboard.
    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    void tapGesture();
    // A spinner over the page; nothing in the page's own flow starts it.
    void indicatorStart();

    std::vector<std::string> labelArr;
    fnd::Value commissionDic;                  // the latest services reply, whatever it was
    fnd::Value projArr = fnd::Value::array();  // the rows of the latest successful query
    std::optional<ui::IndexPath> selectedIndexPath;
    bool fromChargeInfo = false;

    std::shared_ptr<ui::ScrollView> scrollView;
    ui::LabelPtr nameTextField, storeLabel, servicesLabel, chargeLabel, businessLabel, preLabel2, hintLabel;
    std::shared_ptr<ui::TextField> phoneTextField;
    std::shared_ptr<ui::TextView> remarkTextView;
    ui::ButtonPtr servicesButton, preBtn2, preButton;
    ui::ListPopoverPtr listView;
    ui::DatePickerPtr myDatePicker;
    ui::ButtonPtr cancelBtn, confirmBtn;
    ui::ActivityIndicatorPtr indicator;

  private:
    void prepare();
    void buildControls();
    void moveRootViews(double dy);
};
