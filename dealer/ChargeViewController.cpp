/*
 * Collects an agency booking and sends it. Each appearance asks for the services; a successful
 * answer puts their rows in `projArr`, which fills the popover, gives `didSelectRow` its name and
 * fees, and supplies the order's codes. The labels and text fields themselves hold the form, and
 * `preButtonClick` reads them, checks them and submits. The alert of a booked order leads through
 * `alertView` to the booking list. The date picker and the remark's keyboard both move direct
 * subviews of the page's view, so their order matters.
 */
#include "dealer/ChargeViewController.h"

#include "VQ.IOS.SDK/VQSession.h"
#include "connection/MemberProfileKeys.h"
#include "dealer/AgencyRules.h"
#include "dealer/ChargeInfoViewController.h"
#include "dealer/ChargeRules.h"
#include "dealer/DealerRequests.h"
#include "dealer/DealerViews.h"
#include "foundation/Clock.h"
#include "foundation/Dates.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Gestures.h"
#include "ui/Layer.h"
#include "ui/NavigationStack.h"
#include "ui/Screen.h"
#include "widgets/Alerts.h"
#include "widgets/Labels.h"

namespace {

const ui::Color kBorderBlue = ui::Color::blueColor();
constexpr double kTop = 64, kTabBar = 49;
constexpr double kContentHeight = 465;
constexpr double kPickerWidth = 320, kPickerHeight = 260, kPickerRise = 196;
constexpr double kHiddenPickerY = 568;
constexpr double kLiftDuration = 0.3;

// An absent field stands for a key with nothing stored, and `storedText` turns that into empty
// text for the labels.
DealerRequests::Field stored(const char* key) {
    return fnd::defaults().object(key);
}

std::string storedText(const char* key) {
    const auto value = stored(key);
    return value ? fnd::textOf(*value) : std::string();
}

void framed(const ui::ViewPtr& view) {
    view->layer()->setBorderWidth(1);
    view->layer()->setBorderColor(kBorderBlue);
    view->layer()->setCornerRadius(5);
}

// A transparent button over a framed box, with the arrow picture at its right end.
ui::ButtonPtr overlayButton(const ui::ViewPtr& parent, const char* name, const ui::Rect& frame) {
    auto button = ui::Button::create(ui::Button::Type::Custom, frame);
    button->setName(name);
    button->setBackgroundColor(ui::Color::clearColor());
    // The arrow ends 3 points before the button's right edge: for a width of 182 it spans 155 to
    // 179. It takes no touches itself, so a tap on it reaches the button.
    auto arrow = ui::ImageView::create({frame.width() - 27, 3, 24, 24});
    arrow->setImage(ui::Image::named("servicebtn_us.png"));
    arrow->setUserInteractionEnabled(false);
    button->addSubview(arrow);
    parent->addSubview(button);
    return button;
}

}  // namespace

ChargeViewController::ChargeViewController() {
    prepare();
}

// Made from the layout file: the same preparation.
void ChargeViewController::awakeFromNib() {
    prepare();
}

// Runs from the constructor and again from `awakeFromNib`, so it replaces the titles rather than
// appending, which would double the eight rows.
void ChargeViewController::prepare() {
    labelArr.assign(charge::kTitles.begin(), charge::kTitles.end());
    projArr = fnd::Value::array();
}

// ---- building ----

void ChargeViewController::viewDidLoad() {
    const ui::Rect bounds = view()->bounds();
    dealerviews::addBackdrop(view(), dealerviews::bookingBackdropName());

    auto tap = ui::TapGestureRecognizer::create();
    tap->addTarget(self<ChargeViewController>(), "tapGesture",
                   [](ChargeViewController& page) { page.tapGesture(); });
    view()->addGestureRecognizer(tap);

    // The content height is fixed at 465 while the visible height follows the view: 568 - 64 - 49
    // = 455 points, so there the form scrolls by 10.
    scrollView = ui::ScrollView::create({0, kTop, bounds.width(), bounds.height() - kTop - kTabBar});
    scrollView->setName("scrollView");
    scrollView->setContentSize({bounds.width(), kContentHeight});
    scrollView->setShowsVerticalScrollIndicator(false);
    view()->addSubview(scrollView);

    // Titles step by 35 points from y 10, and the boxes in `buildControls` use the same steps:
    // title 3 lies at 10 + 105 = 115, level with the service box.
    for (size_t i = 0; i < labelArr.size(); ++i)
        widgets::addLabel(scrollView, "title", {25, 10 + 35.0 * static_cast<double>(i), 150, 32}, labelArr[i],
                          ui::Font::system(16), ui::TextAlignment::Left);
    buildControls();
}

void ChargeViewController::buildControls() {
    auto me = self<ChargeViewController>();
    // The name is a label, so it can't be edited here; the phone number below is a text field and
    // can.
    nameTextField =
        widgets::addLabel(scrollView, "nameTextField", {100, 10, 182, 32}, storedText(member::kName),
                          ui::Font::system(16), ui::TextAlignment::Left);
    nameTextField->setTag(charge::kNameTag);
    framed(nameTextField);

    phoneTextField = ui::TextField::create({100, 45, 182, 32});
    phoneTextField->setName("phoneTextField");
    phoneTextField->setTag(charge::kPhoneTag);
    phoneTextField->setFont(ui::Font::system(16));
    phoneTextField->setTextAlignment(ui::TextAlignment::Left);
    phoneTextField->setText(storedText(member::kPhone));
    framed(phoneTextField);
    scrollView->addSubview(phoneTextField);

    // A reply held from before names the dealer; on the first build none is held.
    std::string dealer;
    // The literal text "(null)" counts as no name, so the box stays empty instead of showing it.
    if (auto name = charge::dealerNameOf(agency::serviceRows(fnd::member(commissionDic, "result")));
        name && *name != "(null)")
        dealer = *name;
    storeLabel = widgets::addLabel(scrollView, "storeLabel", {100, 80, 182, 32}, dealer, ui::Font::system(16),
                                   ui::TextAlignment::Left);
    framed(storeLabel);

    // Empty until `didSelectRow` fills it. The order takes its service from this text, so an
    // untouched box means that no service was chosen.
    servicesLabel = widgets::addLabel(scrollView, "servicesLabel", {100, 115, 182, 32}, "",
                                      ui::Font::system(16), ui::TextAlignment::Left);
    framed(servicesLabel);
    // The label shows the choice and the transparent button with the same frame takes the tap; a
    // change to one frame has to be made to the other.
    servicesButton = overlayButton(scrollView, "servicesButton", {100, 115, 182, 32});
    servicesButton->addTarget(me, "servicesButtonClick:", &ChargeViewController::servicesButtonClick,
                              ui::ControlEvent::TouchUpInside);

    chargeLabel = widgets::addLabel(scrollView, "chargeLabel", {130, 150, 182, 32}, "", ui::Font::system(16),
                                    ui::TextAlignment::Left);
    businessLabel = widgets::addLabel(scrollView, "businessLabel", {130, 185, 182, 32}, "",
                                      ui::Font::system(16), ui::TextAlignment::Left);

    preLabel2 = widgets::addLabel(scrollView, "preLabel2", {130, 220, 152, 32},
                                  agency::firstCompletionDate(fnd::now()), ui::Font::system(16),
                                  ui::TextAlignment::Left);
    framed(preLabel2);
    preBtn2 = overlayButton(scrollView, "preBtn2", {130, 220, 152, 32});
    preBtn2->addTarget(me, "preBtn1Click", &ChargeViewController::preBtn1Click,
                       ui::ControlEvent::TouchUpInside);

    hintLabel = widgets::addLabel(scrollView, "hintLabel", {65, 267, 150, 10}, charge::kHint,
                                  ui::Font::system(12), ui::TextAlignment::Left);

    // The remark's height also places the order button, which ends at 290 + 125 + 5 + 43 = 463,
    // just inside the 465-point content, or at 428 on a short screen.
    const double remarkHeight = ui::screen::isShort() ? 90 : 125;
    remarkTextView = ui::TextView::create({25, 290, 257, remarkHeight});
    remarkTextView->setName("remarkTextView");
    remarkTextView->setFont(ui::Font::system(14));
    remarkTextView->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(me));
    framed(remarkTextView);
    scrollView->addSubview(remarkTextView);

    preButton = ui::Button::create(ui::Button::Type::Custom, {25, 290 + remarkHeight + 5, 257, 43});
    preButton->setName("preButton");
    preButton->setImage(ui::Image::named("charge_us.png"), ui::ControlState::Normal);
    preButton->setImage(ui::Image::named("charge_s.png"), ui::ControlState::Highlighted);
    framed(preButton);
    preButton->setClipsToBounds(true);
    preButton->addTarget(me, "preButtonClick", &ChargeViewController::preButtonClick,
                         ui::ControlEvent::TouchUpInside);
    scrollView->addSubview(preButton);
}

// ---- the dealer and its services ----

// Every appearance asks again. Only a successful answer changes what the form offers: a failed
// one must not take the dealer and service codes from under a filled form.
void ChargeViewController::viewDidAppear(bool) {
    const auto reply = DealerRequests::queryAgentServices(stored(member::kMemberCard));
    fnd::log("queryAgentServices: " + (reply ? fnd::stringMember(*reply, "error") : std::string("(null)")));
    // Holds the latest reply whatever it says, and becomes empty without one, whereas `projArr`
    // changes on success alone.
    commissionDic = reply ? *reply : fnd::Value();
    // The dealer name is read before the rows are moved into `projArr`. A successful answer with
    // no rows empties the list but leaves the dealer's name; an order is then refused, because no
    // row bears its service's name.
    if (auto rows = charge::servicesAfterQuery(reply)) {
        if (auto dealer = charge::dealerNameOf(*rows)) storeLabel->setText(*dealer);
        projArr = std::move(*rows);
    }
    if (indicator) indicator->stopAnimating();
}

void ChargeViewController::indicatorStart() {
    indicator = ui::ActivityIndicator::create(ui::ActivityIndicator::Style::Gray);
    indicator->setName("indicator");
    indicator->setColor(ui::Color::blueColor());
    indicator->setHidesWhenStopped(true);
    const ui::Point centre = view()->center();
    indicator->setFrame({centre.x - 10, centre.y - 74, 20, 20});
    view()->addSubview(indicator);
    view()->bringSubviewToFront(indicator);
    indicator->startAnimating();
}

// ---- the service list ----

void ChargeViewController::servicesButtonClick() {
    listView = ui::ListPopover::create(agency::kListTitle);
    listView->setName("listView");
    listView->setDataSource(
        std::static_pointer_cast<ui::ListPopoverDataSource>(self<ChargeViewController>()));
    listView->setDelegate(std::static_pointer_cast<ui::ListPopoverDelegate>(self<ChargeViewController>()));
    listView->show(view());
}

int ChargeViewController::numberOfRows(ui::ListPopover&) {
    return static_cast<int>(projArr.size());
}

ui::TableViewCellPtr ChargeViewController::cellForRow(ui::ListPopover& list, const ui::IndexPath& ip) {
    // The names are gathered in the order of `projArr`, so the row index of the list is also the
    // index that `didSelectRow` uses.
    std::vector<std::string> names;
    for (const auto& row : projArr) names.push_back(fnd::stringMember(row, "COMMISSION_NAME"));
    return dealerviews::mileageCell(
        list, ip, names, selectedIndexPath ? std::optional<int>(selectedIndexPath->row) : std::nullopt);
}

void ChargeViewController::didSelectRow(ui::ListPopover& list, const ui::IndexPath& ip) {
    // The index is checked against the rows held now, since `projArr` can be replaced on a later
    // appearance.
    if (ip.row < 0 || static_cast<size_t>(ip.row) >= projArr.size()) return;
    selectedIndexPath = ip;
    dealerviews::markMileageRow(list, ip, true);
    const fnd::Value& service = projArr[static_cast<size_t>(ip.row)];
    // This text is what the order later matches against `COMMISSION_NAME` to find the service
    // code. It must stay the unaltered name from the row.
    servicesLabel->setText(fnd::stringMember(service, "COMMISSION_NAME"));
    chargeLabel->setText(agency::feeText(fnd::member(service, "COMMISSION_CHARGE")));
    businessLabel->setText(agency::feeText(fnd::member(service, "COMMISSION_BUSINESS_FEE")));
    list.dismiss();
}

void ChargeViewController::didDeselectRow(ui::ListPopover& list, const ui::IndexPath& ip) {
    // Takes away the mark alone: `selectedIndexPath`, the service name and the fees stay until
    // another row is chosen.
    dealerviews::markMileageRow(list, ip, false);
}

// ---- the completion date ----

void ChargeViewController::preBtn1Click() {
    show();
}

void ChargeViewController::show() {
    // Ends the remark's editing first, because that lowers every direct subview by 110 points.
    // Once the picker is one of them, ending it after placing the picker would push the picker
    // down too.
    remarkTextView->resignFirstResponder();
    view()->setBackgroundColor(ui::Color::whiteColor());
    // On a 568-point view the picker's top is at 568 - 196 - 49 = 323.
    const ui::Rect shown{0, view()->bounds().height() - kPickerRise - kTabBar, kPickerWidth, kPickerHeight};
    auto me = self<ChargeViewController>();
    if (!myDatePicker) {
        // Fixed at the first opening: a page left open keeps that earliest day.
        myDatePicker =
            dealerviews::dayPicker(shown, fnd::now() + agency::kDay, me,
                                   "datePickerDateChanged:", &ChargeViewController::datePickerDateChanged);
        view()->addSubview(myDatePicker);
    } else {
        dealerviews::reshowPicker(*myDatePicker, shown);
    }
    // The buttons are made anew at each opening and dropped in `pickerHide`, while the picker
    // itself is kept and reused.
    dealerviews::remakePickerButtons(
        view(), me, shown.y(), 270,
        dealerviews::PickerActions<ChargeViewController>{"cancelBtn", &ChargeViewController::pickerHide,
                                                         "confirmBtn", &ChargeViewController::confirm},
        cancelBtn, confirmBtn);
}

// The day as the device's zone sees it.
void ChargeViewController::confirm() {
    if (!myDatePicker) return;
    // The label is the one place where the chosen day is kept for the order; `preButtonClick`
    // reads its text.
    preLabel2->setText(fnd::formatDate(myDatePicker->date(), "yyyy-MM-dd"));
    pickerHide();
}

// Serves as the cancel action and as the last step of `confirm`; cancelling leaves the date label
// as it was. The picker is moved to y 568, not removed, so `show` can bring it back with its
// earliest day.
void ChargeViewController::pickerHide() {
    dealerviews::dropPickerButtons(cancelBtn, confirmBtn);
    if (!myDatePicker) return;
    dealerviews::hidePicker(myDatePicker, {0, kHiddenPickerY, kPickerWidth, kPickerHeight});
}

// ---- the order ----

void ChargeViewController::preButtonClick() {
    // Taken once, so the check and the order work on the same texts.
    const charge::Form form{nameTextField->text(), phoneTextField->text(), preLabel2->text(),
                            remarkTextView->text(), servicesLabel->text()};
    // Checked against the same `projArr` that `orderFor` reads below. Once it passes there is at
    // least one row, so the first row's dealer code can be looked up and a row matches the
    // service.
    if (auto refusal = charge::orderRefusal(form, projArr)) {
        widgets::showAlert(refusal->title, refusal->message, nullptr);
        return;
    }
    // The request goes as the stored member; without one the session's user stays.
    if (const std::string userId = storedText(member::kUserId); !userId.empty())
        VQSession::setSessionUserId(userId);

    // Synchronous on the main thread: the page takes no input until the answer.
    const auto reply = DealerRequests::submitAgentBooking(
        charge::orderFor(form, projArr, stored(member::kMemberCard), stored(member::kIsMember)));
    // A booked answer alone gets the page as its delegate and the tag; any other alert just closes
    // and leaves the form filled in for another try.
    const auto answer = agency::answerFor(reply);
    auto alert = ui::AlertView::create(
        std::nullopt, answer.message,
        answer.booked ? std::static_pointer_cast<ui::AlertViewDelegate>(self<ChargeViewController>())
                      : nullptr,
        "确定");
    if (answer.booked) alert->setTag(agency::kBookedTag);
    alert->show();
}

void ChargeViewController::alertView(ui::AlertView& alertView, int buttonIndex) {
    // Index 0 is the alert's single button. The tag keeps other alerts from leaving the page.
    if (alertView.tag() != agency::kBookedTag || buttonIndex != 0) return;
    auto nav = navigationController();
    if (!nav) return;
    // Mirrors the list's `preBtnClick`: if the list opened this page, it is right below on the
    // stack and a pop returns to it. Otherwise a new list is pushed, with `fromChargeVC` set so
    // that its button pops back here.
    if (fromChargeInfo) {
        fromChargeInfo = false;
        nav->popViewControllerAnimated(true);
        return;
    }
    auto list = std::make_shared<ChargeInfoViewController>();
    list->fromChargeVC = true;
    navigationItem().backBarButtonItem = ui::BarButtonItem::withTitle(charge::kBackTitle);
    nav->navigationBar()->setTintColor(ui::Color::blackColor());
    nav->pushViewController(list, true);
}

// ---- the keyboard ----

bool ChargeViewController::textViewShouldBeginEditing(ui::TextView&) {
    // Lifts the page by 110 points, and `textViewDidEndEditing` lowers it by the same amount. The
    // moves are relative, so each lift needs its matching end: two lifts in a row would leave the
    // page 220 points up.
    moveRootViews(-charge::kKeyboardLift);
    return true;
}

void ChargeViewController::textViewDidEndEditing(ui::TextView&) {
    moveRootViews(charge::kKeyboardLift);
}

// Every direct subview of the page's view, each in its own animation.
void ChargeViewController::moveRootViews(double dy) {
    // The closure copies the pointer and the distance, so it doesn't depend on the loop's
    // variable. The backdrop, the scroll view and a picker once made all move together.
    for (const auto& v : view()->subviews())
        ui::animate(kLiftDuration, [v, dy] { v->setFrame(v->frame().offsetBy(0, dy)); });
}

// Ending the remark's editing also brings the page down through `textViewDidEndEditing`. The phone
// field isn't given a delegate here, so typing in it doesn't lift the page.
void ChargeViewController::tapGesture() {
    phoneTextField->resignFirstResponder();
    remarkTextView->resignFirstResponder();
}
