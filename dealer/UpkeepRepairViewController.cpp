/*
 * Runs the older booking page: it fills the scene from the stored profile and a preset dealer,
 * collects the dealer, time slot and mileage from other pages and lists, and submits the result.
 * The dealer and the slot come back as notifications, and the chosen texts live in the scene's
 * labels, which the submit reads back. One flag holds the mode and decides the booking kind and
 * which dealer code is sent. The toolbar items and the scene must exist before the first mode is
 * shown. After a booking, the answer to the success alert decides whether the booking list is
 * opened.
 */
#include "dealer/UpkeepRepairViewController.h"

#include <tuple>

#include "VQ.IOS.SDK/VQSession.h"
#include "connection/MemberProfileKeys.h"
#include "dealer/AppointmentTimeViewController.h"
#include "dealer/BookingChecks.h"
#include "dealer/CarStoreQueryViewController.h"
#include "dealer/DealerRequests.h"
#include "dealer/DealerViews.h"
#include "dealer/PriceBoardViewController.h"
#include "foundation/Clock.h"
#include "foundation/Dates.h"
#include "foundation/Log.h"
#include "foundation/Notifications.h"
#include "foundation/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Color.h"
#include "ui/Gestures.h"
#include "ui/Layer.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"
#include "widgets/Alerts.h"
#include "widgets/Labels.h"

namespace {

constexpr const char* kUpkeepTitle = "保养预约";
constexpr const char* kRepairTitle = "维修预约";
// The two names differ only in the case of the first letter. If they were swapped, both handlers
// would drop the payload: keepupDate takes only a string, storeLabelChange only an object.
constexpr const char* kTimeNotification = "keepup";
constexpr const char* kDealerNotification = "Keepup";
constexpr const char* kBackTitle = "返回";
constexpr const char* kSuccessMessage = "预约成功,稍后工作人员会联系您!";
constexpr const char* kFailureTitle = "预约失败!";
constexpr double kDay = 86400;

const ui::Color kModeTint = ui::Color::rgb255(61, 143, 255);
// The picker's top lies 245 points above the page's bottom edge, so the last 15 of its 260 points
// fall below it. On a page 480 high it spans 235 to 495.
constexpr double kPickerHeight = 260, kPickerRise = 245;

const dealerviews::PickerActions<UpkeepRepairViewController> kPickerActions{
    "upKeepcancelBtn", &UpkeepRepairViewController::pickerHide, "upKeepconfirmBtn",
    &UpkeepRepairViewController::confirm};

// A missing key and a stored null both give an empty string, so callers need only test for empty.
std::string profileText(const char* key) {
    const auto value = fnd::defaults().object(key);
    return value && !value->is_null() ? fnd::textOf(*value) : std::string();
}

}  // namespace

UpkeepRepairViewController::UpkeepRepairViewController() {
    prepare();
}

// This runs only because the observers added in viewDidLoad hold the page weakly.
UpkeepRepairViewController::~UpkeepRepairViewController() {
    fnd::notifications().removeObserver(this);
}

void UpkeepRepairViewController::awakeFromNib() {
    prepare();
}

void UpkeepRepairViewController::setIdentifier(const std::string& identifier) {
    // Any other identifier leaves the flag as it was; nothing here sets it back to false.
    if (identifier == kFromUpInfo) fromUpInfo = true;
}

// Runs from the constructor and again from awakeFromNib, so the containers are cleared first;
// otherwise each mileage would be listed twice.
void UpkeepRepairViewController::prepare() {
    arr.clear();
    disDic.clear();
    for (const auto& m : booking::kMileages) {
        arr.emplace_back(m.label);
        disDic[m.label] = m.letter;
    }
    // The order is the row order of the scene, which picks titles by index: 0 to 4 for the upper
    // rows, 5 for the mileage and 6 for the remark.
    labelArr = {
        "客户姓名:", "车牌号码:", "联系电话:", " 专 营 店:", "预约时间:", "保养里程:", "备       注:"};
    // Without a preset dealer, dlrDic keeps its current value, at first an empty object. With one,
    // a dealer set before awakeFromNib is replaced.
    if (auto preset = booking::presetDealer(booking::storedDealers())) dlrDic = std::move(*preset);
}

// ---- building ----

void UpkeepRepairViewController::viewDidLoad() {
    // Comes before initUpkeep below, which tints the two toolbar items and skips any that do not
    // exist yet.
    addtoolBar();
    const std::string dealerName = fnd::textOf(fnd::member(dlrDic, "DLR_SHORT_NAME"));
    scene_.build(view(), {labelArr, profileText(member::kName), profileText(member::kLicense),
                          profileText(member::kPhone), dealerName});
    wireScene();
    repairStoreString = dealerName;
    upkeepDLR_CODE = repairDLR_CODE = fnd::textOf(fnd::member(dlrDic, "DLR_CODE"));
    // Must follow build: besides choosing the mode, it gives the remark block its first frames.
    initUpkeep();

    // A strong pointer in the callbacks would let the notification centre keep the page alive, and
    // the destructor that removes the observers would not run.
    std::weak_ptr<UpkeepRepairViewController> weak = self<UpkeepRepairViewController>();
    fnd::notifications().addObserver(std::weak_ptr<void>(self<UpkeepRepairViewController>()),
                                     kTimeNotification, [weak](const fnd::Notification& n) {
                                         if (auto page = weak.lock()) page->keepupDate(n.object);
                                     });
    fnd::notifications().addObserver(std::weak_ptr<void>(self<UpkeepRepairViewController>()),
                                     kDealerNotification, [weak](const fnd::Notification& n) {
                                         if (auto page = weak.lock()) page->storeLabelChange(n.object);
                                     });
}

// Requires a built scene, since the outlets are used without null checks.
void UpkeepRepairViewController::wireScene() {
    auto me = self<UpkeepRepairViewController>();
    auto tap = ui::TapGestureRecognizer::create();
    tap->addTarget(me, "tapGesture", [](UpkeepRepairViewController& page) { page.tapGesture(); });
    // The recognizer sits on the scroll view, so a tap beside the remark box ends editing there,
    // which also lowers the page again.
    scene_.scrollView->addGestureRecognizer(tap);
    for (const auto& field : {scene_.carnoTextField1, scene_.phoneTextField1}) field->setDelegate(me);
    scene_.remarkTextView->setDelegate(me);
    using Action = void (UpkeepRepairViewController::*)();
    // Each row pairs a button with its selector name and the method to call; a new button of the
    // scene is wired by adding a row.
    const std::tuple<ui::ButtonPtr, const char*, Action> actions[] = {
        {scene_.upKeepStoreBtn, "storeBtnClick", &UpkeepRepairViewController::storeBtnClick},
        {scene_.preBtn1, "preBtn1Click:", &UpkeepRepairViewController::preBtn1Click},
        {scene_.milButton, "milButtonClick", &UpkeepRepairViewController::milButtonClick},
        {scene_.priceBtn, "priceButtonClick", &UpkeepRepairViewController::priceButtonClick},
        {scene_.preButton, "precontractClick:", &UpkeepRepairViewController::precontractClick}};
    for (const auto& [button, selector, action] : actions)
        button->addTarget(me, selector, action, ui::ControlEvent::TouchUpInside);
}

void UpkeepRepairViewController::viewWillAppear(bool) {
    auto nav = navigationController();
    if (!nav) return;
    nav->navigationBar()->setBackgroundImage(ui::Image::named("upkeeprepair_navi_64.png"));
    // The pages pushed above hide the toolbar; without it the modes cannot be switched.
    nav->setToolbarHidden(false);
}

// ---- modes ----

void UpkeepRepairViewController::addtoolBar() {
    auto me = self<UpkeepRepairViewController>();
    upkeepBT = ui::BarButtonItem::withTitle(kUpkeepTitle);
    upkeepBT->setName("upkeepBT");
    upkeepBT->setTarget(me, "initUpkeep", [](UpkeepRepairViewController& page) { page.initUpkeep(); });
    repairBT = ui::BarButtonItem::withTitle(kRepairTitle);
    repairBT->setName("repairBT");
    repairBT->setTarget(me, "initRepair", [](UpkeepRepairViewController& page) { page.initRepair(); });
    setToolbarItems({ui::BarButtonItem::flexibleSpace(), upkeepBT, ui::BarButtonItem::flexibleSpace(),
                     repairBT, ui::BarButtonItem::flexibleSpace()});
    if (auto nav = navigationController()) nav->setToolbarHidden(false);
}

// Changes the mode flag, tints, title and layout but no entries, so the dealer, time and remark
// carry over between modes. precontractClick reads the flag to choose the booking kind and the
// code.
void UpkeepRepairViewController::initUpkeep() {
    upKeepNow = true;
    if (upkeepBT) upkeepBT->setTintColor(kModeTint);
    if (repairBT) repairBT->setTintColor(ui::Color::lightGrayColor());
    setTitle(kUpkeepTitle);
    scene_.showMode(true);
}

// The mileage row is only hidden: its label keeps the chosen text, which shows again when the user
// returns to maintenance.
void UpkeepRepairViewController::initRepair() {
    upKeepNow = false;
    if (repairBT) repairBT->setTintColor(kModeTint);
    if (upkeepBT) upkeepBT->setTintColor(ui::Color::lightGrayColor());
    setTitle(kRepairTitle);
    scene_.showMode(false);
}

// Not wired: the toolbar switches with initUpkeep and initRepair, which keep the entries shown.
void UpkeepRepairViewController::goKeep() {
    repairStoreString = scene_.upKeepstoreLabel->text();
    repairDateString = scene_.preLabel1->text();
    repairRemarkString = scene_.remarkTextView->text();
    scene_.upKeepstoreLabel->setText(upkeepStoreString);
    scene_.preLabel1->setText(upkeepDateString);
    scene_.remarkTextView->setText(upkeepRemarkString);
    initUpkeep();
}

void UpkeepRepairViewController::goRepair() {
    upkeepStoreString = scene_.upKeepstoreLabel->text();
    upkeepDateString = scene_.preLabel1->text();
    upkeepRemarkString = scene_.remarkTextView->text();
    scene_.upKeepstoreLabel->setText(repairStoreString);
    scene_.preLabel1->setText(repairDateString);
    scene_.remarkTextView->setText(repairRemarkString);
    initRepair();
}

// ---- the dealer ----

void UpkeepRepairViewController::pushWithBackItem(const ui::PagePtr& page, bool blackItems) {
    auto nav = navigationController();
    if (!nav || !page) return;
    // Set on this page's own item before the push, because a navigation bar takes the back button
    // from the page underneath, not from the one being pushed.
    navigationItem().backBarButtonItem = ui::BarButtonItem::withTitle(kBackTitle);
    if (blackItems) nav->navigationBar()->setTintColor(ui::Color::blackColor());
    nav->pushViewController(page, true);
}

void UpkeepRepairViewController::storeBtnClick() {
    auto page = CarStoreQueryViewController::create();
    // Hands over the name this page observes for dealers; the choice comes back through
    // storeLabelChange.
    page->setIdentifier(kDealerNotification);
    pushWithBackItem(page, true);
}

void UpkeepRepairViewController::storeLabelChange(const fnd::Value& dealer) {
    // A payload that is not a record leaves the current dealer, its codes and the label untouched.
    if (!dealer.is_object()) return;
    dlrDic = dealer;
    // Both modes book the dealer shown, whichever mode it was picked in.
    upkeepDLR_CODE = repairDLR_CODE = fnd::textOf(fnd::member(dlrDic, "DLR_CODE"));
    if (!scene_.upKeepstoreLabel) return;
    scene_.upKeepstoreLabel->setTextColor(ui::Color::blackColor());
    scene_.upKeepstoreLabel->setText(fnd::textOf(fnd::member(dlrDic, "DLR_SHORT_NAME")));
}

// ---- the day and the slot ----

void UpkeepRepairViewController::preBtn1Click() {
    show();
}

void UpkeepRepairViewController::show() {
    // Done before the picker is placed: ending the edit shifts every direct subview of the page
    // down by 110 points, and a picker already in place would move with them.
    if (scene_.remarkTextView) scene_.remarkTextView->resignFirstResponder();
    const ui::Rect bounds = view()->bounds();
    const ui::Rect shown{0, bounds.height() - kPickerRise, bounds.width(), kPickerHeight};
    auto me = self<UpkeepRepairViewController>();
    // The picker is made on the first call and reused afterwards, starting from a date 24 hours
    // from now. The buttons, by contrast, are remade on each call.
    if (!myDatePicker)
        myDatePicker = dealerviews::dayPicker(shown, fnd::now() + kDay, me, "datePickerDateChanged:",
                                              &UpkeepRepairViewController::datePickerDateChanged);
    dealerviews::reshowPicker(*myDatePicker, shown);
    view()->addSubview(myDatePicker);
    dealerviews::remakePickerButtons(view(), me, shown.y(), bounds.width() - 50, kPickerActions,
                                     upKeepcancelBtn, upKeepconfirmBtn);
}

void UpkeepRepairViewController::pickerHide() {
    if (!myDatePicker) return;
    const ui::Rect bounds = view()->bounds();
    // The completion holds the buttons as they are now instead of reading the members later, when
    // another show() may have replaced them. The pointers are weak, so a button already gone is
    // passed on as null.
    std::weak_ptr<ui::Button> cancel = upKeepcancelBtn, confirmButton = upKeepconfirmBtn;
    dealerviews::hidePicker(myDatePicker, {0, bounds.height(), bounds.width(), kPickerHeight},
                            [cancel, confirmButton](bool) {
                                dealerviews::removePickerButtons(cancel.lock(), confirmButton.lock());
                            });
}

// Only the day is settled here. The slot page gets it as text together with the dealer, and the
// final time arrives through keepupDate, so preLabel1 stays unchanged until then.
void UpkeepRepairViewController::confirm() {
    if (!myDatePicker) return;
    auto page = std::make_shared<AppointmentTimeViewController>();
    page->setIdentification(kTimeNotification);
    page->setDate(fnd::formatDate(myDatePicker->date(), "yyyy-MM-dd"));
    // dlrDic can be set from outside to any value; the slot page is handed an empty object rather
    // than something that is not a record.
    page->setDlrDic(dlrDic.is_object() ? dlrDic : fnd::Value::object());
    pushWithBackItem(page, false);
    pickerHide();
}

void UpkeepRepairViewController::keepupDate(const fnd::Value& time) {
    // The handler can run only with a string payload and a built scene; anything else keeps the
    // time shown before.
    if (!time.is_string() || !scene_.preLabel1) return;
    scene_.preLabel1->setText(time.get<std::string>());
}

// ---- the mileage and its prices ----

void UpkeepRepairViewController::milButtonClick() {
    if (!mileages_) {
        // A row taken back shows its label too.
        const auto show = [weak = weakSelf<UpkeepRepairViewController>()](const std::string& mileage) {
            if (auto page = weak.lock()) page->scene_.milLabel->setText(mileage);
        };
        mileages_ = std::make_shared<dealerviews::MileageList>(arr, show, show);
    }
    listView = mileages_->show("listView", view());
}

void UpkeepRepairViewController::priceButtonClick() {
    // The label's text doubles as the key into disDic. That works because prepare fills the
    // choices and the map from the same mileage labels, so a label changed for display alone would
    // no longer be found.
    const std::string mileage = scene_.milLabel ? scene_.milLabel->text() : std::string();
    if (mileage.empty()) {
        widgets::showAlert(std::string(), std::string(booking::kChooseMileage), nullptr);
        return;
    }
    auto page = std::make_shared<PriceBoardViewController>();
    // find is used rather than operator[], so an unknown label gives an empty letter and does not
    // add an entry to the map.
    const auto letter = disDic.find(mileage);
    page->setDisType(letter != disDic.end() ? letter->second : std::string());
    page->setDis(mileage);
    page->setDlrDic(dlrDic);
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

// ---- the submit ----

void UpkeepRepairViewController::precontractClick() {
    // Everything typed or chosen is read from the views at this moment, so what is sent is what
    // the page shows. The dealer code is the exception: it comes from the member for the current
    // mode.
    booking::Form form;
    form.kind = upKeepNow ? booking::kMaintenance : booking::kRepair;
    form.plate = scene_.carnoTextField1->text();
    form.name = scene_.nameTextField1->text();
    form.phone = scene_.phoneTextField1->text();
    form.dealerName = scene_.upKeepstoreLabel->text();
    // Each mode sends its own code.
    form.dlrDic = fnd::Value{{"DLR_CODE", upKeepNow ? upkeepDLR_CODE : repairDLR_CODE}};
    form.time = scene_.preLabel1->text();
    form.mileage = scene_.milLabel->text();
    form.remark = scene_.remarkTextView->text();
    auto me = self<UpkeepRepairViewController>();
    // The checks come before the session user is changed and the request is sent, so a form that
    // fails them has no effect beyond the alert.
    if (auto failure = booking::firstFailureOlder(form)) {
        widgets::showAlert(failure->title, failure->message, me);
        return;
    }
    // The request carries the user of the stored profile; without one the session's user stays.
    const std::string userId = profileText(member::kUserId);
    if (!userId.empty()) VQSession::setSessionUserId(userId);

    // Synchronous on the main thread: the page takes no input until the answer.
    const auto reply = DealerRequests::submitBooking(booking::submitParams(form, profileText(member::kVin)));
    if (booking::booked(reply)) {
        auto alert = ui::AlertView::create(std::nullopt, std::string(kSuccessMessage), me, "确定");
        // The check alert above also has this page as its delegate; the tag marks this one as the
        // success alert.
        alert->setTag(booking::kSuccessTag);
        alert->show();
        return;
    }
    // No delegate, so closing this alert triggers nothing. The entries stay in place and the user
    // can submit again.
    widgets::showAlert(std::string(kFailureTitle), booking::failureMessage(reply), nullptr);
}

void UpkeepRepairViewController::alertView(ui::AlertView& alertView, int buttonIndex) {
    if (!dealerviews::afterBookingSuccess(*this, alertView, buttonIndex, fromUpInfo)) return;
    // The list is created by class name, so this file does not include its header. An unknown name
    // gives null, which is logged, and the user stays on this page.
    auto list = ui::SceneRegistry::createPage(kListClassName);
    if (!list) {
        fnd::log(std::string("no page of class ") + kListClassName);
        return;
    }
    // Set before the push, so the list already knows who opened it when it appears.
    setPageIdentifier(list, kFromKeepVC);
    pushWithBackItem(list, true);
}

// ---- the keyboard ----

void UpkeepRepairViewController::tapGesture() {
    scene_.endEditing();
}

bool UpkeepRepairViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

bool UpkeepRepairViewController::textViewShouldBeginEditing(ui::TextView& textView) {
    // Lifts the page by 110 points, so with the scroll view at its top the remark box moves from
    // 244 to 134 in maintenance and from 212 to 102 in repair.
    if (&textView == scene_.remarkTextView.get()) UpkeepRepairScene::liftRoot(*view(), -kKeyboardLift);
    return true;
}

void UpkeepRepairViewController::textViewDidEndEditing(ui::TextView&) {
    // Undoes the lift made when editing began. There is no check of the view here: the remark box
    // is the only text view with this page as its delegate, so the two shifts stay paired. Another
    // text view would need the same test as above.
    UpkeepRepairScene::liftRoot(*view(), kKeyboardLift);
}
