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

#include "dealer/DealerViews.h"
#include "dealer/UpkeepRepairScene.h"
#include "foundation/Value.h"
#include "ui/AlertView.h"
#include "ui/DatePicker.h"
#include "ui/ListPopover.h"
#include "ui/Page.h"
#include "widgets/VQIdentifiedPage.h"

class UpkeepRepairViewController : public ui::Page,
                                   public VQIdentifiedPage,
                                   public ui::TextFieldDelegate,
                                   public ui::TextViewDelegate,
                                   public ui::AlertViewDelegate {
  public:
    static constexpr const char* kClassName = "UpkeepRepairViewController";
    static constexpr const char* kListClassName = "UpkeepRepairInfoViewController";
    static constexpr const char* kFromUpInfo = "fromUpInfo";  // the list opened this page
    static constexpr const char* kFromKeepVC = "fromkeepVC";  // this page opened the list
    static constexpr double kContentHeight = UpkeepRepairScene::kContentHeight;
    static constexpr double kRowPitch = UpkeepRepairScene::kRowPitch;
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
    bool fromUpInfo = false;

    // The scene's views and their outlets (dealer/UpkeepRepairScene).
    UpkeepRepairScene& views() { return scene_; }
    const UpkeepRepairScene& views() const { return scene_; }
    ui::ButtonPtr upKeepcancelBtn, upKeepconfirmBtn;
    std::shared_ptr<ui::DatePicker> myDatePicker;
    std::shared_ptr<ui::ListPopover> listView;
    ui::BarButtonItemPtr upkeepBT, repairBT;

  private:
    void prepare();
    void wireScene();
    // Pushes with the back item "返回"; `blackItems` tints the bar's items black.
    void pushWithBackItem(const ui::PagePtr& page, bool blackItems);
    UpkeepRepairScene scene_;
    std::shared_ptr<dealerviews::MileageList> mileages_;
};
