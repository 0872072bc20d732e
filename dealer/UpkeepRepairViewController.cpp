#include "dealer/UpkeepRepairViewController.h"

#include "VQ.IOS.SDK/VQSession.h"
#include "connection/Messages.h"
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
#include "ui/Font.h"
#include "ui/Gestures.h"
#include "ui/Layer.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"
#include "widgets/Alerts.h"
#include "widgets/Labels.h"

namespace {

constexpr const char* kUpkeepTitle = "保养预约";
constexpr const char* kRepairTitle = "维修预约";
constexpr const char* kTimeNotification = "keepup";
constexpr const char* kDealerNotification = "Keepup";
constexpr const char* kBackTitle = "返回";
constexpr const char* kSuccessMessage = "预约成功,稍后工作人员会联系您!";
constexpr const char* kFailureTitle = "预约失败!";
constexpr double kDay = 86400;

const ui::Color kBorderBlue = ui::Color::rgb255(0, 122, 255);
const ui::Color kModeTint = ui::Color::rgb255(61, 143, 255);

// Frames for a 320-point screen: a title column, a value column and a button column, one row
// every 32 points.
constexpr double kTop = 20, kRowHeight = 24;
constexpr double kTitleX = 10, kTitleWidth = 85;
constexpr double kValueX = 100, kValueWidth = 150;
constexpr double kButtonX = 258, kButtonWidth = 50;
constexpr int kMileageRow = 5, kRemarkRow = 6;
constexpr double kRemarkHeight = 100, kSubmitHeight = 44;
constexpr double kPickerHeight = 260, kPickerRise = 245;

double rowY(int row) {
    return kTop + UpkeepRepairViewController::kRowPitch * row;
}

std::string profileText(const char* key) {
    const auto value = fnd::defaults().object(key);
    return value && !value->is_null() ? fnd::textOf(*value) : std::string();
}

using widgets::addLabel;

void boxed(const ui::ViewPtr& view) {
    view->layer()->setBorderWidth(1);
    view->layer()->setBorderColor(kBorderBlue);
    view->layer()->setCornerRadius(5);
}

ui::ButtonPtr imageButton(const char* name, const ui::Rect& frame, const char* normal, const char* pressed) {
    auto button = ui::Button::create(ui::Button::Type::Custom, frame);
    button->setName(name);
    button->setImage(ui::Image::named(normal), ui::ControlState::Normal);
    button->setImage(ui::Image::named(pressed), ui::ControlState::Highlighted);
    return button;
}

}  // namespace

UpkeepRepairViewController::UpkeepRepairViewController() {
    prepare();
}

UpkeepRepairViewController::~UpkeepRepairViewController() {
    fnd::notifications().removeObserver(this);
}

void UpkeepRepairViewController::awakeFromNib() {
    prepare();
}

void UpkeepRepairViewController::setIdentifier(const std::string& identifier) {
    if (identifier == kFromUpInfo) fromUpInfo = true;
}

void UpkeepRepairViewController::prepare() {
    arr.clear();
    disDic.clear();
    for (const auto& m : booking::kMileages) {
        arr.emplace_back(m.label);
        disDic[m.label] = m.letter;
    }
    labelArr = {
        "客户姓名:", "车牌号码:", "联系电话:", " 专 营 店:", "预约时间:", "保养里程:", "备       注:"};
    if (auto preset = booking::presetDealer(booking::storedDealers())) dlrDic = std::move(*preset);
}

// ---- building ----

void UpkeepRepairViewController::viewDidLoad() {
    addtoolBar();
    const ui::Rect bounds = view()->bounds();
    scrollView = ui::ScrollView::create({0, 0, bounds.width(), bounds.height()});
    scrollView->setName("scrollView");
    scrollView->setContentSize({bounds.width(), kContentHeight});
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(scrollView);
    dealerviews::addBackdrop(view(), dealerviews::bookingBackdropName());

    auto tap = ui::TapGestureRecognizer::create();
    tap->addTarget(self<UpkeepRepairViewController>(), "tapGesture",
                   [](UpkeepRepairViewController& page) { page.tapGesture(); });
    scrollView->addGestureRecognizer(tap);

    buildRows();
    const std::string dealerName = fnd::textOf(fnd::member(dlrDic, "DLR_SHORT_NAME"));
    repairStoreString = dealerName;
    upkeepDLR_CODE = repairDLR_CODE = fnd::textOf(fnd::member(dlrDic, "DLR_CODE"));
    initUpkeep();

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

void UpkeepRepairViewController::buildRows() {
    const auto& content = scrollView;
    auto me = self<UpkeepRepairViewController>();
    const char* titleNames[] = {"nameTitle", "carnoTitle", "phoneTitle", "storeTitle", "timeTitle"};
    for (int row = 0; row < 5; ++row)
        addLabel(content, titleNames[row], {kTitleX, rowY(row), kTitleWidth, kRowHeight}, labelArr[row],
                 ui::Font::named("Optima", 16));
    const ui::Rect value{kValueX, 0, kValueWidth, kRowHeight};

    nameTextField1 = addLabel(content, "nameTextField1", value.offsetBy(0, rowY(0)), profileText("name"),
                              ui::Font::system(16));
    boxed(nameTextField1);
    auto displayField = [&](const char* name, int row, const char* key) {
        auto field = ui::TextField::create(value.offsetBy(0, rowY(row)));
        field->setName(name);
        field->setFont(ui::Font::system(16));
        field->setText(profileText(key));
        field->setEnabled(false);
        field->setDelegate(me);
        boxed(field);
        content->addSubview(field);
        return field;
    };
    carnoTextField1 = displayField("carnoTextField1", 1, "license");
    phoneTextField1 = displayField("phoneTextField1", 2, "phone");

    upKeepstoreLabel = addLabel(content, "upKeepstoreLabel", value.offsetBy(0, rowY(3)),
                                fnd::textOf(fnd::member(dlrDic, "DLR_SHORT_NAME")), ui::Font::system(12));
    boxed(upKeepstoreLabel);
    upKeepStoreBtn = imageButton("upKeepStoreBtn", {kButtonX, rowY(3), kButtonWidth, kRowHeight},
                                 "store_us.png", "store_s.png");
    upKeepStoreBtn->addTarget(me, "storeBtnClick", &UpkeepRepairViewController::storeBtnClick,
                              ui::ControlEvent::TouchUpInside);
    content->addSubview(upKeepStoreBtn);

    preLabel1 = addLabel(content, "preLabel1", value.offsetBy(0, rowY(4)), "", ui::Font::system(14));
    boxed(preLabel1);
    preBtn1 =
        imageButton("preBtn1", {kButtonX, rowY(4), kButtonWidth, kRowHeight}, "date_us.png", "date_s.png");
    preBtn1->addTarget(me, "preBtn1Click:", &UpkeepRepairViewController::preBtn1Click,
                       ui::ControlEvent::TouchUpInside);
    content->addSubview(preBtn1);

    milDescriplabel =
        addLabel(content, "milDescriplabel", {kTitleX, rowY(kMileageRow), kTitleWidth, kRowHeight},
                 labelArr[5], ui::Font::named("Optima", 16));
    milButton = ui::Button::create(ui::Button::Type::Custom, value.offsetBy(0, rowY(kMileageRow)));
    milButton->setName("milButton");
    boxed(milButton);
    milButton->addTarget(me, "milButtonClick", &UpkeepRepairViewController::milButtonClick,
                         ui::ControlEvent::TouchUpInside);
    milLabel =
        addLabel(milButton, "milLabel", {5, 0, kValueWidth - 30, kRowHeight}, "", ui::Font::system(14));
    milLabel->setUserInteractionEnabled(false);
    milButtonView = ui::ImageView::create({kValueWidth - 22, 2, 20, 20});
    milButtonView->setName("milButtonView");
    milButtonView->setImage(ui::Image::named("servicebtn_us.png"));
    milButtonView->setUserInteractionEnabled(false);
    milButton->addSubview(milButtonView);
    content->addSubview(milButton);
    priceBtn = imageButton("priceBtn", {kButtonX, rowY(kMileageRow), kButtonWidth, kRowHeight},
                           "price_us.png", "price_s.png");
    priceBtn->addTarget(me, "priceButtonClick", &UpkeepRepairViewController::priceButtonClick,
                        ui::ControlEvent::TouchUpInside);
    content->addSubview(priceBtn);

    descriplabel = addLabel(content, "descriplabel", {}, labelArr[6], ui::Font::named("Optima", 16));
    tipLabel = addLabel(content, "tipLabel", {}, "(内容限定在50字以内)", ui::Font::system(12));
    remarkTextView = ui::TextView::create();
    remarkTextView->setName("remarkTextView");
    remarkTextView->setFont(ui::Font::system(14));
    remarkTextView->setDelegate(me);
    boxed(remarkTextView);
    content->addSubview(remarkTextView);
    preButton = imageButton("preButton", {}, "charge_us.png", "charge_s.png");
    preButton->addTarget(me, "precontractClick:", &UpkeepRepairViewController::precontractClick,
                         ui::ControlEvent::TouchUpInside);
    content->addSubview(preButton);
}

// The remark title, tip, box and submit button sit under the mileage row, or in its place.
void UpkeepRepairViewController::placeRemarkBlock() {
    const double y = rowY(upKeepNow ? kRemarkRow : kMileageRow);
    descriplabel->setFrame({kTitleX, y, kTitleWidth, kRowHeight});
    tipLabel->setFrame({kValueX, y, 200, kRowHeight});
    remarkTextView->setFrame({kTitleX, y + kRowPitch, 300, kRemarkHeight});
    preButton->setFrame({kTitleX, y + kRowPitch + kRemarkHeight + 16, 300, kSubmitHeight});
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

void UpkeepRepairViewController::initUpkeep() {
    upKeepNow = true;
    if (upkeepBT) upkeepBT->setTintColor(kModeTint);
    if (repairBT) repairBT->setTintColor(ui::Color::lightGrayColor());
    setTitle(kUpkeepTitle);
    if (!milButton) return;
    for (const ui::ViewPtr& v : {ui::ViewPtr(milDescriplabel), ui::ViewPtr(milButton), ui::ViewPtr(priceBtn)})
        v->setHidden(false);
    placeRemarkBlock();
}

void UpkeepRepairViewController::initRepair() {
    upKeepNow = false;
    if (repairBT) repairBT->setTintColor(kModeTint);
    if (upkeepBT) upkeepBT->setTintColor(ui::Color::lightGrayColor());
    setTitle(kRepairTitle);
    if (!milButton) return;
    for (const ui::ViewPtr& v : {ui::ViewPtr(milDescriplabel), ui::ViewPtr(milButton), ui::ViewPtr(priceBtn)})
        v->setHidden(true);
    placeRemarkBlock();
}

// Not wired: the toolbar switches with initUpkeep and initRepair, which keep the entries shown.
void UpkeepRepairViewController::goKeep() {
    repairStoreString = upKeepstoreLabel->text();
    repairDateString = preLabel1->text();
    repairRemarkString = remarkTextView->text();
    upKeepstoreLabel->setText(upkeepStoreString);
    preLabel1->setText(upkeepDateString);
    remarkTextView->setText(upkeepRemarkString);
    initUpkeep();
}

void UpkeepRepairViewController::goRepair() {
    upkeepStoreString = upKeepstoreLabel->text();
    upkeepDateString = preLabel1->text();
    upkeepRemarkString = remarkTextView->text();
    upKeepstoreLabel->setText(repairStoreString);
    preLabel1->setText(repairDateString);
    remarkTextView->setText(repairRemarkString);
    initRepair();
}

// ---- the dealer ----

void UpkeepRepairViewController::pushWithBackItem(const ui::PagePtr& page, bool blackBar) {
    auto nav = navigationController();
    if (!nav || !page) return;
    navigationItem().backBarButtonItem = ui::BarButtonItem::withTitle(kBackTitle);
    if (blackBar) nav->navigationBar()->setBarTintColor(ui::Color::blackColor());
    nav->pushViewController(page, true);
}

void UpkeepRepairViewController::storeBtnClick() {
    auto page = CarStoreQueryViewController::create();
    page->setIdentifier(kDealerNotification);
    pushWithBackItem(page, true);
}

void UpkeepRepairViewController::storeLabelChange(const fnd::Value& dealer) {
    if (!dealer.is_object()) return;
    dlrDic = dealer;
    // Both modes book the dealer shown, whichever mode it was picked in.
    upkeepDLR_CODE = repairDLR_CODE = fnd::textOf(fnd::member(dlrDic, "DLR_CODE"));
    if (!upKeepstoreLabel) return;
    upKeepstoreLabel->setTextColor(ui::Color::blackColor());
    upKeepstoreLabel->setText(fnd::textOf(fnd::member(dlrDic, "DLR_SHORT_NAME")));
}

// ---- the day and the slot ----

void UpkeepRepairViewController::preBtn1Click() {
    show();
}

void UpkeepRepairViewController::show() {
    if (remarkTextView) remarkTextView->resignFirstResponder();
    const ui::Rect bounds = view()->bounds();
    const ui::Rect shown{0, bounds.height() - kPickerRise, bounds.width(), kPickerHeight};
    if (!myDatePicker) {
        myDatePicker = dealerviews::dayPicker(shown, fnd::now() + kDay);
        myDatePicker->addTarget(self<UpkeepRepairViewController>(),
                                "datePickerDateChanged:", &UpkeepRepairViewController::datePickerDateChanged,
                                ui::ControlEvent::ValueChanged);
    }
    // A hide still running ends here, so the picker comes back whole.
    myDatePicker->layer()->removeAllAnimations();
    myDatePicker->setFrame(shown);
    myDatePicker->setAlpha(1);
    view()->addSubview(myDatePicker);

    auto me = self<UpkeepRepairViewController>();
    auto pickerButton = [&](const char* title, const char* name, double x,
                            void (UpkeepRepairViewController::*fn)()) {
        auto button = dealerviews::pickerButton(title, name, {x, shown.y(), 50, 30});
        button->addTarget(me, name, fn, ui::ControlEvent::TouchUpInside);
        view()->addSubview(button);
        return button;
    };
    for (const auto& button : {upKeepcancelBtn, upKeepconfirmBtn})
        if (button) button->removeFromSuperview();
    upKeepcancelBtn = pickerButton("取消", "upKeepcancelBtn", 0, &UpkeepRepairViewController::pickerHide);
    upKeepconfirmBtn =
        pickerButton("确定", "upKeepconfirmBtn", bounds.width() - 50, &UpkeepRepairViewController::confirm);
}

void UpkeepRepairViewController::pickerHide() {
    if (!myDatePicker) return;
    const ui::Rect bounds = view()->bounds();
    auto picker = myDatePicker;
    std::weak_ptr<ui::Button> cancel = upKeepcancelBtn, confirmButton = upKeepconfirmBtn;
    ui::animate(
        0.5,
        [picker, bounds] {
            picker->setFrame({0, bounds.height(), bounds.width(), kPickerHeight});
            picker->setAlpha(0);
        },
        [cancel, confirmButton](bool) {
            for (const auto& weak : {cancel, confirmButton})
                if (auto button = weak.lock()) button->removeFromSuperview();
        });
}

void UpkeepRepairViewController::confirm() {
    if (!myDatePicker) return;
    auto page = std::make_shared<AppointmentTimeViewController>();
    page->setIdentification(kTimeNotification);
    page->setDate(fnd::formatDate(myDatePicker->date(), "yyyy-MM-dd"));
    page->setDlrDic(dlrDic.is_object() ? dlrDic : fnd::Value::object());
    pushWithBackItem(page, false);
    pickerHide();
}

void UpkeepRepairViewController::keepupDate(const fnd::Value& time) {
    if (!time.is_string() || !preLabel1) return;
    preLabel1->setText(time.get<std::string>());
}

// ---- the mileage and its prices ----

void UpkeepRepairViewController::milButtonClick() {
    listView = ui::ListPopover::create("请选择");
    listView->setName("listView");
    listView->setDataSource(self<UpkeepRepairViewController>());
    listView->setDelegate(self<UpkeepRepairViewController>());
    listView->show(view());
}

ui::TableViewCellPtr UpkeepRepairViewController::cellForRow(ui::ListPopover& list, const ui::IndexPath& ip) {
    return dealerviews::mileageCell(list, ip, arr, selectedIndexPath);
}

void UpkeepRepairViewController::didSelectRow(ui::ListPopover& list, const ui::IndexPath& ip) {
    if (ip.row < 0 || ip.row >= static_cast<int>(arr.size())) return;
    selectedIndexPath = ip.row;
    dealerviews::markMileageRow(list, ip, true);
    milLabel->setText(arr[static_cast<size_t>(ip.row)]);
    list.dismiss();
}

void UpkeepRepairViewController::didDeselectRow(ui::ListPopover& list, const ui::IndexPath& ip) {
    if (ip.row < 0 || ip.row >= static_cast<int>(arr.size())) return;
    dealerviews::markMileageRow(list, ip, false);
    milLabel->setText(arr[static_cast<size_t>(ip.row)]);
}

void UpkeepRepairViewController::priceButtonClick() {
    const std::string mileage = milLabel ? milLabel->text() : std::string();
    if (mileage.empty()) {
        widgets::showAlert(std::string(), std::string(booking::kChooseMileage), nullptr);
        return;
    }
    auto page = std::make_shared<PriceBoardViewController>();
    const auto letter = disDic.find(mileage);
    page->setDisType(letter != disDic.end() ? letter->second : std::string());
    page->setDis(mileage);
    page->setDlrDic(dlrDic);
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

// ---- the submit ----

void UpkeepRepairViewController::precontractClick() {
    booking::Form form;
    form.kind = upKeepNow ? booking::kMaintenance : booking::kRepair;
    form.plate = carnoTextField1->text();
    form.name = nameTextField1->text();
    form.phone = phoneTextField1->text();
    form.dealerName = upKeepstoreLabel->text();
    // Each mode sends its own code.
    form.dlrDic = fnd::Value{{"DLR_CODE", upKeepNow ? upkeepDLR_CODE : repairDLR_CODE}};
    form.time = preLabel1->text();
    form.mileage = milLabel->text();
    form.remark = remarkTextView->text();
    auto me = self<UpkeepRepairViewController>();
    if (auto failure = booking::firstFailureOlder(form)) {
        widgets::showAlert(failure->title, failure->message, me);
        return;
    }
    // The request carries the user of the stored profile; without one the session's user stays.
    const std::string userId = profileText("userid");
    if (!userId.empty()) VQSession::setSessionUserId(userId);

    // Synchronous on the main thread: the page takes no input until the answer.
    const auto reply = DealerRequests::submitBooking(booking::submitParams(form, profileText("vin")));
    const bool answered = reply && reply->is_object() && fnd::member(*reply, "error").is_string();
    if (answered && fnd::member(*reply, "error") == msg::kHttpSuccess) {
        auto alert = ui::AlertView::create(std::nullopt, std::string(kSuccessMessage), me, "确定");
        alert->setTag(booking::kSuccessTag);
        alert->show();
        return;
    }
    std::optional<std::string> message;
    if (answered && fnd::member(*reply, "errormessage").is_string())
        message = fnd::stringMember(*reply, "errormessage");
    widgets::showAlert(std::string(kFailureTitle), message, nullptr);
}

void UpkeepRepairViewController::alertView(ui::AlertView& alertView, int buttonIndex) {
    if (alertView.tag() != booking::kSuccessTag || buttonIndex != 0) return;
    auto nav = navigationController();
    if (!nav) return;
    if (fromUpInfo) {
        fromUpInfo = false;
        nav->popViewControllerAnimated(true);
        return;
    }
    auto list = ui::SceneRegistry::createPage(kListClassName);
    if (!list) {
        fnd::log(std::string("no page of class ") + kListClassName);
        return;
    }
    setPageIdentifier(list, kFromKeepVC);
    pushWithBackItem(list, true);
}

// ---- the keyboard ----

void UpkeepRepairViewController::tapGesture() {
    for (const auto& field : {carnoTextField1, phoneTextField1})
        if (field) field->resignFirstResponder();
    if (remarkTextView) remarkTextView->resignFirstResponder();
}

bool UpkeepRepairViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

bool UpkeepRepairViewController::textViewShouldBeginEditing(ui::TextView& textView) {
    if (&textView == remarkTextView.get()) liftRootViews(-kKeyboardLift);
    return true;
}

void UpkeepRepairViewController::textViewDidEndEditing(ui::TextView&) {
    liftRootViews(kKeyboardLift);
}

// Every direct subview of the root view moves, so the remark box clears the keyboard.
void UpkeepRepairViewController::liftRootViews(double dy) {
    const std::vector<ui::ViewPtr> views = view()->subviews();
    ui::animate(0.3, [views, dy] {
        for (const auto& v : views) v->setFrame(v->frame().offsetBy(0, dy));
    });
}
