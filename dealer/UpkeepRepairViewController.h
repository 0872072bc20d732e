#pragma once
// The older booking page: a maintenance ("保养预约") or repair ("维修预约") visit on one page, the
// mode switched by the navigation toolbar. Name, plate and phone come from the stored profile and
// take no input; the dealer comes from the dealer query page ("Keepup"), the time from the date
// picker and then the slot page ("keepup"), the mileage from a list with its price board. The
// submit checks, sends the booking synchronously and leads to the older booking list.
//
// The page and the older booking list open only each other, by class name, and say how through
// VQIdentifiedPage: the list sets "fromUpInfo" on this page, this page sets "fromkeepVC" on the
// list it opens after a booking.

#include <map>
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
#include "widgets/VQIdentifiedPage.h"

class UpkeepRepairViewController : public ui::Page,
                                   public VQIdentifiedPage,
                                   public ui::TextFieldDelegate,
                                   public ui::TextViewDelegate,
                                   public ui::ListPopoverDataSource,
                                   public ui::ListPopoverDelegate,
                                   public ui::AlertViewDelegate {
  public:
    static constexpr const char* kClassName = "UpkeepRepairViewController";
    static constexpr const char* kListClassName = "UpkeepRepairInfoViewController";
    static constexpr const char* kFromUpInfo = "fromUpInfo";  // the list opened this page
    static constexpr const char* kFromKeepVC = "fromkeepVC";  // this page opened the list
    static constexpr double kContentHeight = 594;
    static constexpr double kRowPitch = 32;  // what the remark block moves up in repair mode
    static constexpr double kKeyboardLift = 110;

    // init: the same preparation as awakeFromNib.
    UpkeepRepairViewController();
    ~UpkeepRepairViewController() override;
    void awakeFromNib() override;
    void setIdentifier(const std::string& identifier) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Modes.
    void initUpkeep();
    void initRepair();
    void addtoolBar();
    void goKeep();
    void goRepair();

    // The dealer.
    void storeBtnClick();
    void storeLabelChange(const fnd::Value& dealer);
    // The day and the slot.
    void preBtn1Click();
    void show();
    void pickerHide();
    void confirm();
    void keepupDate(const fnd::Value& time);
    void datePickerDateChanged() {}
    // The mileage and its prices.
    void milButtonClick();
    void priceButtonClick();
    int numberOfRows(ui::ListPopover&) override { return static_cast<int>(arr.size()); }
    ui::TableViewCellPtr cellForRow(ui::ListPopover& list, const ui::IndexPath& ip) override;
    void didSelectRow(ui::ListPopover& list, const ui::IndexPath& ip) override;
    void didDeselectRow(ui::ListPopover& list, const ui::IndexPath& ip) override;
    // The submit and its success alert.
    void precontractClick();
    void alertView(ui::AlertView& alertView, int buttonIndex) override;
    // The keyboard.
    void tapGesture();
    bool textFieldShouldReturn(ui::TextField& field) override;
    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;

    bool upKeepNow = true;
    std::vector<std::string> arr;               // the mileage choices
    std::map<std::string, std::string> disDic;  // choice -> combination letter
    std::vector<std::string> labelArr;          // the row titles
    fnd::Value dlrDic = fnd::Value::object();   // the current dealer record
    void setDlrDic(fnd::Value dic) { dlrDic = std::move(dic); }
    std::string upkeepDLR_CODE, repairDLR_CODE;
    std::string upkeepStoreString, upkeepDateString, upkeepRemarkString;
    std::string repairStoreString, repairDateString, repairRemarkString;
    std::optional<int> selectedIndexPath;
    bool fromUpInfo = false;

    std::shared_ptr<ui::ScrollView> scrollView;
    ui::LabelPtr nameTextField1, upKeepstoreLabel, preLabel1, milLabel, milDescriplabel, descriplabel,
        tipLabel;
    std::shared_ptr<ui::TextField> carnoTextField1, phoneTextField1;
    ui::ButtonPtr upKeepStoreBtn, preBtn1, milButton, priceBtn, preButton;
    ui::ButtonPtr upKeepcancelBtn, upKeepconfirmBtn;
    std::shared_ptr<ui::ImageView> milButtonView;
    std::shared_ptr<ui::TextView> remarkTextView;
    std::shared_ptr<ui::DatePicker> myDatePicker;
    std::shared_ptr<ui::ListPopover> listView;
    ui::BarButtonItemPtr upkeepBT, repairBT;

  private:
    void prepare();
    void buildRows();
    void placeRemarkBlock();
    void liftRootViews(double dy);
    void pushWithBackItem(const ui::PagePtr& page, bool blackBar);
};
