/*
 * Runs a booking form whose state lives in appointItems: the table draws the rows from it, the
 * pickers write their answers back through refreshCell(), and form() reads the texts again on
 * submit. The dealer is held twice, as the short name in its row and as the full dictionary in
 * dlrDic, and both change together in storeLabelChange(). Answers from pushed pages arrive as
 * notifications registered in korvan(). Submitting runs checks, a background request and then an
 * alert on the main thread, whose button leads on to the booking list.
 */
#include "dealer/VQBaseAppointController.h"

#include "connection/JournalEvents.h"
#include "connection/MemberProfileKeys.h"
#include "connection/writeJournal.h"
#include "dealer/AppointmentTimeViewController.h"
#include "dealer/CarStoreQueryViewController.h"
#include "dealer/DealerRequests.h"
#include "dealer/DealerViews.h"
#include "dealer/PriceBoardViewController.h"
#include "dealer/VQAppointCell.h"
#include "dealer/VQMyMaintainAppointController.h"
#include "foundation/Clock.h"
#include "foundation/Dates.h"
#include "foundation/Notifications.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Layer.h"
#include "ui/NavigationStack.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/Alerts.h"

namespace {

const ui::Color kBackground = ui::Color::rgb255(244, 249, 253);
constexpr const char* kDealerTitle = "专营店";
constexpr const char* kTimeTitle = "预约时间";
constexpr const char* kMileageTitle = "保养里程";
constexpr double kDay = 86400;

// Pairs each picker button's name with the method its tap calls; show() hands the pairs over
// whenever it puts the buttons up.
const dealerviews::PickerActions<VQBaseAppointController> kPickerActions{
    "upKeepcancelBtn", &VQBaseAppointController::pickerHide, "upKeepconfirmBtn",
    &VQBaseAppointController::confirm};

}  // namespace

// Nothing here may call self(), because no shared pointer owns the page yet; work that needs one
// waits for viewDidLoad().
VQBaseAppointController::VQBaseAppointController()
    : BookingFormPage({kRemarkPrompt, "submitButton", kSubmitTitle}) {
    for (const auto& m : booking::kMileages) arr.emplace_back(m.label);
    presetDealer();
}

VQBaseAppointController::~VQBaseAppointController() {
    fnd::notifications().removeObserver(this);
    // The picker hangs in the window's view tree, not in this page's, so it would stay on screen
    // after the form is gone.
    removePicker();
}

void VQBaseAppointController::presetDealer() {
    // Without a usable stored dealer dlrDic keeps what it held, at first an empty object.
    if (auto preset = booking::presetDealer(booking::storedDealers())) dlrDic = std::move(*preset);
}

fnd::Value VQBaseAppointController::item(const std::string& name, const std::string& content) {
    return fnd::Value{{"appointName", name}, {"appointContent", content}};
}

// The order is fixed: form() reads name, plate and phone at 0, 1 and 2, and kDealerRow and
// kTimeRow point at 3 and 4. A mileage row has to follow as number 5. The texts are copied now, so
// a later change to the profile does not reach rows already built.
std::vector<fnd::Value> VQBaseAppointController::profileRows() const {
    auto& defaults = fnd::defaults();
    return {item("客户姓名", defaults.stringForKey(member::kName)),
            item("车牌号码", defaults.stringForKey(member::kLicense)),
            item("联系电话", defaults.stringForKey(member::kPhone)),
            item(kDealerTitle, fnd::textOf(fnd::member(dlrDic, "DLR_SHORT_NAME"))),
            item(kTimeTitle, booking::kChooseTime)};
}

void VQBaseAppointController::viewDidLoad() {
    const ui::Rect screen = ui::screen::bounds();
    view()->setBackgroundColor(kBackground);
    setEdgesForExtendedLayout(ui::RectEdge::None);
    // The form fills the view its container gives it, so "提交" stays within reach on every screen.
    tableView = ui::TableView::create(view()->bounds(), ui::TableStyle::Grouped);
    tableView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    tableView->setName("appointTable");
    tableView->setBackgroundColor(kBackground);
    auto me = self<VQBaseAppointController>();
    tableView->setDataSource(me);
    tableView->setDelegate(me);
    view()->addSubview(tableView);

    auto spinner = ui::ActivityIndicator::create();
    spinner->setName("MYactivity");
    spinner->setFrame({screen.width() / 2 - 10, screen.height() / 2 - 10, 20, 20});
    spinner->setHidesWhenStopped(true);
    spinner->setHidden(true);
    view()->addSubview(spinner);
    spinner->startAnimating();
    // Held weakly because the view owns the spinner; users lock it first and skip it when it is
    // gone. It spins from here until viewDidAppear() stops it.
    MYactivity = spinner;

    setbackbutton();
    korvan();
}

// The two notification names differ only in the case of their first letter, so swapping them would
// send a slot to the dealer handler. The handlers hold the page weakly so that a registration does
// not keep a closed form alive.
void VQBaseAppointController::korvan() {
    auto me = self<VQBaseAppointController>();
    std::weak_ptr<VQBaseAppointController> weak = me;
    fnd::notifications().addObserver(std::weak_ptr<void>(me), kTimeNotification,
                                     [weak](const fnd::Notification& n) {
                                         if (auto page = weak.lock()) page->keepupDate(n.object);
                                     });
    fnd::notifications().addObserver(std::weak_ptr<void>(me), kDealerNotification,
                                     [weak](const fnd::Notification& n) {
                                         if (auto page = weak.lock()) page->storeLabelChange(n.object);
                                     });
    // Read again because the stored profile may have changed since construction. It runs before a
    // subclass builds its rows, so profileRows() shows this dealer; a stored preset also replaces
    // a dictionary set before the view loaded.
    presetDealer();
}

void VQBaseAppointController::viewDidAppear(bool) {
    setHidesBottomBarWhenPushed(true);
    if (auto spinner = MYactivity.lock()) spinner->stopAnimating();
}

void VQBaseAppointController::viewWillDisappear(bool) {
    // Pushing another page or going back would otherwise leave the picker lying over the next
    // page.
    removePicker();
}

// Takes the picker away at once, without the slide of pickerHide(). It does nothing when no picker
// was made or it is off screen. The object itself is kept, so the next show() still has the day
// the user chose.
void VQBaseAppointController::removePicker() {
    if (!myDatePicker || !myDatePicker->superview()) return;
    myDatePicker->removeFromSuperview();
    dealerviews::removePickerButtons(upKeepcancelBtn, upKeepconfirmBtn);
}

void VQBaseAppointController::refreshCell(int row, const std::string& text) {
    // A row the form lacks is ignored: with five rows, a call for kMileageRow (5) changes nothing.
    if (row < 0 || row >= static_cast<int>(appointItems.size())) return;
    auto& old = appointItems[static_cast<size_t>(row)];
    appointItems[static_cast<size_t>(row)] = item(fnd::stringMember(old, "appointName"), text);
    // Before the view has loaded there is no table; the item is still replaced and appears when
    // the table is first drawn.
    if (tableView) tableView->reloadRows({ui::IndexPath{0, row}}, ui::RowAnimation::None);
}

std::string VQBaseAppointController::rowText(int row) const {
    if (row < 0 || row >= static_cast<int>(appointItems.size())) return {};
    return fnd::stringMember(appointItems[static_cast<size_t>(row)], "appointContent");
}

// The bottom-bar flag has to be set on the page that sits in the navigation stack, which is the
// parent when the form is embedded.
std::shared_ptr<ui::Page> VQBaseAppointController::container() {
    if (auto parent = parentViewController()) return parent;
    return shared_from_this();
}

// ---- the dealer ----

void VQBaseAppointController::storeBtnClick() {
    auto page = CarStoreQueryViewController::create();
    // Tells the query page which notification to answer with; korvan() listens for the same name.
    page->setIdentifier(kDealerNotification);
    container()->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void VQBaseAppointController::storeLabelChange(const fnd::Value& dealer) {
    // Anything but an object is dropped, leaving the earlier dealer in both the row and dlrDic.
    if (!dealer.is_object()) return;
    dlrDic = dealer;
    refreshCell(kDealerRow, fnd::textOf(fnd::member(dlrDic, "DLR_SHORT_NAME")));
}

// ---- the day and the slot ----

void VQBaseAppointController::show() {
    // Closes the keyboard, which would otherwise share the bottom of the screen with the picker.
    if (remarkTextView) remarkTextView->resignFirstResponder();
    auto window = ui::Application::shared().keyWindow();
    if (!window || window->subviews().empty()) return;
    // The last subview is the frontmost one, so the picker lies above the page and its bars.
    const ui::ViewPtr top = window->subviews().back();
    const ui::Rect screen = ui::screen::bounds();
    // On a screen 568 points high the picker covers y 368 to 568.
    const ui::Rect shown{0, screen.height() - kPickerHeight, screen.width(), kPickerHeight};
    if (!myDatePicker) {
        // Made on first use and then reused, which keeps the selected day between openings.
        pickerCreatedAt = fnd::now();
        myDatePicker = dealerviews::dayPicker(shown, *pickerCreatedAt + kDay);
    }
    // pickerHide() sends the picker below the screen, so a reused one needs its place and full
    // opacity back.
    myDatePicker->setFrame(shown);
    myDatePicker->setAlpha(1);

    // A hide still running ends here, so the picker comes back whole.
    for (const auto& v : top->subviews()) v->layer()->removeAllAnimations();
    top->addSubview(myDatePicker);
    dealerviews::remakePickerButtons(top, self<VQBaseAppointController>(), shown.y(), screen.width() - 50,
                                     kPickerActions, upKeepcancelBtn, upKeepconfirmBtn);
}

// The buttons go immediately while the picker moves to a frame starting at the screen's lower
// edge. They are removed even when no picker exists.
void VQBaseAppointController::pickerHide() {
    dealerviews::removePickerButtons(upKeepcancelBtn, upKeepconfirmBtn);
    if (!myDatePicker) return;
    const ui::Rect screen = ui::screen::bounds();
    dealerviews::hidePicker(myDatePicker, {0, screen.height(), screen.width(), 260});
}

// Choosing a day does not change the time row yet. The day goes to the slot page, and the row
// changes only when that page's notification reaches keepupDate(). Cancelling there therefore
// leaves the old text.
void VQBaseAppointController::confirm() {
    if (!myDatePicker) return;
    auto page = std::make_shared<AppointmentTimeViewController>();
    page->setIdentification(kTimeNotification);
    page->setDate(fnd::formatDate(myDatePicker->date(), "yyyy-MM-dd"));
    page->setDlrDic(dlrDic);
    container()->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->pushViewController(page, true);
    pickerHide();
}

void VQBaseAppointController::keepupDate(const fnd::Value& time) {
    // A value that is not a string is ignored and the row keeps its text.
    if (!time.is_string()) return;
    refreshCell(kTimeRow, time.get<std::string>());
}

// ---- the mileage and its prices ----

void VQBaseAppointController::milButtonClick() {
    // The list is created on the first tap and kept for later ones. Its callback holds the page
    // weakly, because the page owns the list and a strong pointer would make a cycle that frees
    // neither.
    if (!mileages_)
        mileages_ = std::make_shared<dealerviews::MileageList>(
            arr, [weak = weakSelf<VQBaseAppointController>()](const std::string& mileage) {
                if (auto page = weak.lock()) page->refreshCell(kMileageRow, mileage);
            });
    mileageList = mileages_->show("mileageList", view());
}

void VQBaseAppointController::priceButtonClick() {
    const std::string mileage = rowText(kMileageRow);
    // The letter is looked up from the row's own text, so the row must hold a label exactly as the
    // mileage table spells it. A prompt or an empty row gives no letter and ends in the alert.
    const auto letter = booking::mileageLetter(mileage);
    if (!letter) {
        widgets::showAlert(std::string(), std::string(booking::kChooseMileage),
                           self<VQBaseAppointController>());
        return;
    }
    auto page = std::make_shared<PriceBoardViewController>();
    page->setDisType(*letter);
    page->setDis(mileage);
    page->setDlrDic(dlrDic);
    container()->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

// ---- the booking ----

booking::Form VQBaseAppointController::form() const {
    // Takes the texts as the rows show them: if no slot was picked, the time is still the prompt
    // booking::kChooseTime, and the checks have to deal with it. Time and mileage keep the Form's
    // defaults when the form has no such row.
    booking::Form f;
    f.kind = appointKind;
    f.name = rowText(0);
    f.plate = rowText(1);
    f.phone = rowText(2);
    f.dealerName = rowText(kDealerRow);
    f.dlrDic = dlrDic;
    if (static_cast<int>(appointItems.size()) > kTimeRow) f.time = rowText(kTimeRow);
    if (static_cast<int>(appointItems.size()) > kMileageRow) f.mileage = rowText(kMileageRow);
    f.remark = remarkTextView ? remarkTextView->text() : std::string();
    return f;
}

void VQBaseAppointController::precontractClick() {
    // Written before the checks, so attempts that are turned down are recorded too.
    writeJournal::writeJournalWithFirstNo(journal::kAppointBook, "");
    const booking::Form f = form();
    auto me = self<VQBaseAppointController>();
    // One problem is reported at a time, and nothing is sent until none is left. The failure
    // itself says whether this page should hear the alert's button.
    if (auto failure = booking::firstFailure(f)) {
        widgets::showAlert(failure->title, failure->message, failure->formIsDelegate ? me : nullptr);
        return;
    }
    if (auto spinner = MYactivity.lock()) spinner->startAnimating();
    // The request keeps the form until its outcome is shown, also when the user has left it (so
    // not dispatchMainForPage, which would drop the outcome of a form no one else holds).
    fnd::dispatchBackground(
        [me, params = booking::submitParams(f, fnd::defaults().stringForKey(member::kVin))]() mutable {
            auto reply = DealerRequests::submitBooking(std::move(params));
            fnd::dispatchMain([me, reply = std::move(reply)] { me->showOutcome(reply); });
        });
}

void VQBaseAppointController::showOutcome(const std::optional<fnd::Value>& reply) {
    if (booking::booked(reply)) {
        auto alert = ui::AlertView::create(std::nullopt, std::string(kSuccessMessage),
                                           self<VQBaseAppointController>(), "确定");
        // The tag tells this alert apart from others that also report to this page, such as the
        // one asking for a mileage.
        alert->setTag(booking::kSuccessTag);
        alert->show();
    } else {
        widgets::showAlert(std::string(kFailureTitle), booking::failureMessage(reply), nullptr);
    }
    // Reached on success and failure alike; an early return above would leave the spinner running.
    if (auto spinner = MYactivity.lock()) spinner->stopAnimating();
}

void VQBaseAppointController::alertView(ui::AlertView& alertView, int buttonIndex) {
    auto nav = dealerviews::afterBookingSuccess(*this, alertView, buttonIndex, fromUpInfo);
    // No navigation stack comes back when there is nothing to list, as when fromUpInfo makes the
    // form pop instead.
    if (!nav) return;
    nav->pushViewController(std::make_shared<VQMyMaintainAppointController>(), true);
}

// ---- the table ----

int VQBaseAppointController::numberOfRows(ui::TableView&, int section) {
    return section == 0 ? static_cast<int>(appointItems.size()) : 0;
}

ui::TableViewCellPtr VQBaseAppointController::cellForRow(ui::TableView&, const ui::IndexPath& ip) {
    // A new cell for each call rather than a reused one, so the arrow or price button of one row
    // can never turn up on another.
    auto cell = VQAppointCell::create();
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    if (ip.row < 0 || ip.row >= static_cast<int>(appointItems.size())) return cell;
    const fnd::Value& row = appointItems[static_cast<size_t>(ip.row)];
    cell->setDataDictionary(row);
    const std::string name = fnd::stringMember(row, "appointName");
    // Rows are recognised by title, not by number, here and in didSelectRow(). A renamed title
    // must come from the same constant, or the row loses its arrow and its tap.
    if (name == kDealerTitle || name == kTimeTitle)
        cell->setAccessoryType(ui::CellAccessory::DisclosureIndicator);
    if (name == kMileageTitle) {
        // A separate button, so that a tap on it opens the price board while a tap elsewhere on
        // the row opens the mileage list.
        auto price = ui::Button::create(ui::Button::Type::Custom, {0, 0, 40, 40});
        price->setName("priceButton");
        price->setImage(ui::Image::named("价"), ui::ControlState::Normal);
        price->setImage(ui::Image::named("价"), ui::ControlState::Highlighted);
        price->addTarget(self<VQBaseAppointController>(), "priceButtonClick",
                         &VQBaseAppointController::priceButtonClick, ui::ControlEvent::TouchUpInside);
        cell->setAccessoryView(price);
    }
    return cell;
}

void VQBaseAppointController::didSelectRow(ui::TableView&, const ui::IndexPath& ip) {
    // Comes before the range check, so a tap on any row closes the keyboard.
    if (remarkTextView) remarkTextView->resignFirstResponder();
    if (ip.row < 0 || ip.row >= static_cast<int>(appointItems.size())) return;
    const std::string name = fnd::stringMember(appointItems[static_cast<size_t>(ip.row)], "appointName");
    if (name == kDealerTitle)
        storeBtnClick();
    else if (name == kTimeTitle)
        show();
    else if (name == kMileageTitle)
        milButtonClick();
}

bool VQBaseAppointController::textViewShouldBeginEditing(ui::TextView&) {
    // The prompt is a view lying inside the text box, so it has to be taken out before typing
    // starts.
    if (remarkField) remarkField->removeFromSuperview();
    return true;
}

void VQBaseAppointController::textViewDidEndEditing(ui::TextView& textView) {
    // The prompt returns only to an empty box; over a written remark it would cover the text.
    if (textView.text().empty() && remarkField) textView.addSubview(remarkField);
}
