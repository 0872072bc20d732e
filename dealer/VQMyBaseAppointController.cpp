/*
 * Lists bookings of one kind in a grouped table, one section per booking, and lets the user page
 * on, phone from a row or cancel. Loads go through mybookings into the shared lists, and the table
 * is reloaded after each, since its sections and values are read from lists.tableArr. infoType
 * must be set before viewDidLoad runs, because that method already sends the first request. The
 * pull controls are attached on each appearance and dropped on disappearance. Cancelling works in
 * the background and loads the first page again on success.
 */
#include "dealer/VQMyBaseAppointController.h"

#include "connection/MemberProfileKeys.h"
#include "connection/Messages.h"
#include "dealer/DealerRequests.h"
#include "dealer/DealerViews.h"
#include "dealer/RefreshEnd.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/PageDispatch.h"
#include "ui/Screen.h"
#include "widgets/PhoneDial.h"

namespace {

const ui::Color kBackground = ui::Color::rgb255(244, 249, 253);

DealerRequests::Field storedVin() {
    return fnd::defaults().object(member::kVin);
}

}  // namespace

void VQMyBaseAppointController::viewDidLoad() {
    navigationItem().backBarButtonItem = ui::BarButtonItem::withTitle("");
    view()->setBackgroundColor(kBackground);
    const ui::Rect screen = ui::screen::bounds();
    tableView = ui::TableView::create({0, 0, screen.width(), screen.height() - 120}, ui::TableStyle::Grouped);
    tableView->setName("bookingTable");
    tableView->setBackgroundColor(kBackground);
    auto self = this->self<VQMyBaseAppointController>();
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    view()->addSubview(tableView);
    auto spinner = ui::ActivityIndicator::create();
    const ui::Rect b = tableView->bounds();
    // Centres a 20-point square by taking half its side off each half extent: in a table 320 wide,
    // x is 320 / 2 - 10 = 150.
    spinner->setFrame({b.width() / 2 - 10, b.height() / 2 - 10, 20, 20});
    spinner->setHidesWhenStopped(true);
    tableView->addSubview(spinner);
    spinner->startAnimating();
    // Only a weak reference is kept, as the table holds the spinner as its subview; each later use
    // has to lock it first.
    MYactivity = spinner;
    requestData();
}

void VQMyBaseAppointController::viewWillAppear(bool) {
    addHeader();
    addFooter();
}

// Both pointers are cleared after detaching, so the next viewWillAppear attaches a fresh pair
// instead of adding to the old one.
void VQMyBaseAppointController::viewDidDisappear(bool) {
    for (auto* control : {&header, &footer}) {
        if (*control) (*control)->detach();
        control->reset();
    }
}

// Shared by requestData and the pull-down header, which differ only in what they end afterwards:
// the spinner in the one, the pull control in the other.
void VQMyBaseAppointController::loadFirstPage() {
    mybookings::takeFirstPage(lists, DealerRequests::queryBookings(storedVin(), fnd::Value("")), infoType);
    tableView->reloadData();
}

void VQMyBaseAppointController::requestData() {
    loadFirstPage();
    if (auto spinner = MYactivity.lock()) spinner->stopAnimating();
}

// The end of the pull is queued on the main thread instead of being run inside the control's own
// callback. The control may be dropped by viewDidDisappear in the meantime, so it is held weakly
// and skipped when gone.
void VQMyBaseAppointController::askDone(const std::shared_ptr<ui::PullRefreshView>& control) {
    std::weak_ptr<ui::PullRefreshView> weakControl = control;
    ui::dispatchMainForPage(*this, [weakControl](VQMyBaseAppointController& page) {
        if (auto c = weakControl.lock()) page.doneWithView(*c);
    });
}

void VQMyBaseAppointController::addHeader() {
    // The page owns the header and the header keeps this callback, so a strong pointer here would
    // close a circle and the page would never be freed.
    auto weak = weakSelf<VQMyBaseAppointController>();
    header = ui::PullRefreshView::attachHeader(tableView, [weak](ui::PullRefreshView& control) {
        auto page = weak.lock();
        if (!page) return;
        page->loadFirstPage();
        page->askDone(std::static_pointer_cast<ui::PullRefreshView>(control.shared_from_this()));
    });
    header->setName("refreshHeader");
    header->beginRefreshing();
}

void VQMyBaseAppointController::addFooter() {
    auto weak = weakSelf<VQMyBaseAppointController>();
    footer = ui::PullRefreshView::attachFooter(tableView, [weak](ui::PullRefreshView& control) {
        if (auto page = weak.lock()) page->loadNextPage(control);
    });
    footer->setName("refreshFooter");
}

void VQMyBaseAppointController::loadNextPage(ui::PullRefreshView& control) {
    // The last id is read from the lists as they stand, so this has to come before takeNextPage
    // changes them.
    auto reply = DealerRequests::queryBookings(storedVin(), fnd::Value(mybookings::lastId(lists)));
    // finish is set before askDone queues doneWithView, so the end of this same pull already sees
    // it.
    if (mybookings::takeNextPage(lists, reply, infoType)) finish = true;
    tableView->reloadData();
    askDone(std::static_pointer_cast<ui::PullRefreshView>(control.shared_from_this()));
}

void VQMyBaseAppointController::doneWithView(ui::PullRefreshView& control) {
    dealerrefresh::doneWithView(control, finish);
}

ui::TableViewCellPtr VQMyBaseAppointController::cellForRow(ui::TableView&, const ui::IndexPath& ip) {
    ui::TableViewCellPtr cell = ui::make<dealerviews::BookingValueCell>("bookingCell");
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    if (ip.row < 0 || ip.row >= static_cast<int>(mybookings::kLabels.size())) return cell;
    cell->textLabel()->setText(mybookings::kLabels[static_cast<size_t>(ip.row)]);
    // A section past the end of the bookings still gets its label, but its value stays blank.
    if (ip.section >= 0 && ip.section < static_cast<int>(lists.tableArr.size()))
        cell->detailTextLabel()->setText(
            mybookings::shownValue(lists.tableArr[static_cast<size_t>(ip.section)], ip.row));
    cell->detailTextLabel()->setTextAlignment(ui::TextAlignment::Left);
    cell->detailTextLabel()->setTextColor(ui::Color::blackColor());
    if (ip.row == mybookings::kPhoneRow) cell->setAccessoryType(ui::CellAccessory::DisclosureIndicator);
    return cell;
}

ui::ViewPtr VQMyBaseAppointController::viewForFooter(ui::TableView&, int section) {
    const double width = ui::screen::bounds().width();
    auto bar = ui::View::create({0, 0, width, 50});
    bar->setBackgroundColor(kBackground);
    if (section < 0 || section >= static_cast<int>(lists.tableArr.size())) return bar;
    const fnd::Value& booking = lists.tableArr[static_cast<size_t>(section)];
    auto cancel = ui::Button::create(ui::Button::Type::System, {15, 5, width - 30, 40});
    cancel->setName("cancelButton");
    cancel->setTitle(std::string(kCancelTitle));
    cancel->setTitleColor(ui::Color::whiteColor());
    // One test decides both the colour and the touch: a booking that cannot be cancelled shows a
    // grey button that takes no taps.
    const bool active = mybookings::cancelActive(booking);
    cancel->setBackgroundColor(active ? ui::Color::rgb255(0, 174, 239) : ui::Color::lightGrayColor());
    cancel->setUserInteractionEnabled(active);
    // The tap block carries the order code and not the section number. If a reload has moved the
    // sections since, the button still cancels the booking it was drawn for.
    const std::string code = mybookings::shownValue(booking, 5);
    auto self = this->self<VQMyBaseAppointController>();
    cancel->addTarget(
        self, "cancelBtnClick:", [code](VQMyBaseAppointController& page) { page.cancelBtnClick(code); },
        ui::ControlEvent::TouchUpInside);
    bar->addSubview(cancel);
    return bar;
}

void VQMyBaseAppointController::didSelectRow(ui::TableView&, const ui::IndexPath& ip) {
    if (ip.row == mybookings::kPhoneRow) phoneNumberTaped(ip.section);
}

void VQMyBaseAppointController::phoneNumberTaped(int section) {
    // The section is checked against the bookings held now, before it is used as an index.
    if (section < 0 || section >= static_cast<int>(lists.tableArr.size())) return;
    const std::string number =
        mybookings::shownValue(lists.tableArr[static_cast<size_t>(section)], mybookings::kPhoneRow);
    (void)phonedial::dial(number);
}

void VQMyBaseAppointController::cancelBtnClick(const std::string& orderCode) {
    if (auto spinner = MYactivity.lock()) spinner->startAnimating();
    auto self = this->self<VQMyBaseAppointController>();
    fnd::dispatchBackground([self, orderCode] {
        auto reply = DealerRequests::cancelBooking(fnd::Value(orderCode));
        // Hand-written: the page is held on purpose, so the alert and the reload still happen.
        fnd::dispatchMain([self, reply = std::move(reply)] {
            // The order of the tests matters: the reply is looked into only once it is known to
            // exist and to be an object.
            const bool done =
                reply && reply->is_object() && fnd::member(*reply, "error") == msg::kHttpSuccess;
            // There are three outcomes: the success text, the error text taken from the reply, or
            // no message at all when no reply came.
            std::optional<std::string> message;
            if (done)
                message = kCancelled;
            else if (reply)
                message = DealerRequests::errorMessageOf(reply);
            ui::AlertView::create(std::nullopt, message, nullptr, "确定")->show();
            // requestData stops the spinner itself; the line after it is there for the failed
            // case, where nothing is loaded.
            if (done) self->requestData();
            if (auto spinner = self->MYactivity.lock()) spinner->stopAnimating();
        });
    });
}
