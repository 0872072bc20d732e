/*
 * Shows agency bookings held in one array, tableArr, with a table section per element and a row
 * per label. Three paths change the array: requestData replaces it as the page opens, a pull down
 * replaces it through showRefreshed, and loadMore appends to it. Each reloads the table
 * afterwards, because the section count is read from the array. The table is the page's own view,
 * made in loadView, and tableView() only casts that view back.
 */
#include "dealer/VQMyScheduleController.h"

#include "dealer/AgencyRules.h"
#include "dealer/DealerRequests.h"
#include "dealer/DealerViews.h"
#include "dealer/RefreshEnd.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "ui/Color.h"
#include "ui/PageDispatch.h"
#include "ui/Screen.h"
#include "widgets/PhoneDial.h"

namespace {

const ui::Color kBackground = ui::Color::rgb255(244, 249, 253);
constexpr const char* kCellId = "agencyBookingCell";
using Paging = DealerRequests::AgentPaging;

}  // namespace

// The two lists run in parallel: entry n of the first labels row n and entry n of the second is
// the key of its value. A change to the order or length of one must be made in the other.
VQMyScheduleController::VQMyScheduleController()
    : appointItems(agency::kBookingLabels.begin(), agency::kBookingLabels.end()),
      appointContentKeys(agency::kBookingKeys.begin(), agency::kBookingKeys.end()) {}

void VQMyScheduleController::loadView() {
    auto table = ui::TableView::create(ui::screen::bounds(), ui::TableStyle::Grouped);
    table->setName("tableView");
    setView(table);
}

std::shared_ptr<ui::TableView> VQMyScheduleController::tableView() {
    return std::dynamic_pointer_cast<ui::TableView>(view());
}

void VQMyScheduleController::viewDidLoad() {
    setTitle(agency::kBookingsTitle);
    navigationItem().backBarButtonItem = ui::BarButtonItem::withTitle("");
    auto self = this->self<VQMyScheduleController>();
    auto table = tableView();
    table->setBackgroundColor(kBackground);
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    // The spinner has to be in place before requestData, which loads on the calling thread and
    // stops it at the end.
    MYactivity = dealerviews::addSpinner(view());
    requestData();
    addHeader();
    addFooter();
    setbackbutton();
}

void VQMyScheduleController::requestData() {
    const auto reply = DealerRequests::queryAgentBookings(dealerrefresh::agencyCard(), Paging::FirstLoad);
    dealerrefresh::logAgencyReply(reply);
    // A reply without rows becomes an empty array, so the table then shows no sections.
    tableArr = agency::bookingRows(reply).value_or(fnd::Value::array());
    tableView()->reloadData();
    if (auto spinner = MYactivity.lock()) spinner->stopAnimating();
}

ui::TableViewCellPtr VQMyScheduleController::cellForRow(ui::TableView& table, const ui::IndexPath& ip) {
    // A reused cell still holds the text of another booking, so both labels are set every time,
    // with an empty string where there is no value.
    auto cell = table.dequeueReusableCell(kCellId);
    if (!cell) cell = ui::make<dealerviews::BookingValueCell>(kCellId);
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    // A negative index becomes a huge unsigned number and fails the size tests below, so it needs
    // no check of its own.
    const size_t row = static_cast<size_t>(ip.row);
    const size_t section = static_cast<size_t>(ip.section);
    cell->textLabel()->setText(row < appointItems.size() ? appointItems[row] : std::string());
    auto detail = cell->detailTextLabel();
    detail->setTextAlignment(ui::TextAlignment::Left);
    detail->setTextColor(ui::Color::blackColor());
    detail->setText(section < tableArr.size() && row < appointContentKeys.size()
                        ? fnd::stringMember(tableArr[section], appointContentKeys[row])
                        : std::string());
    return cell;
}

void VQMyScheduleController::indicatorStart() {
    indicator = ui::ActivityIndicator::create();
    indicator->setColor(ui::Color::blueColor());
    indicator->setCenter(view()->center());
    view()->addSubview(indicator);
    indicator->startAnimating();
}

void VQMyScheduleController::phoneNumberTaped(const std::string& number) {
    (void)phonedial::dial(number);
}

void VQMyScheduleController::addFooter() {
    // The footer belongs to the page and keeps this callback, so the page is captured weakly to
    // avoid a circle of owners.
    auto weak = weakSelf<VQMyScheduleController>();
    _footer = ui::PullRefreshView::attachFooter(tableView(), [weak](ui::PullRefreshView& footer) {
        if (auto page = weak.lock()) page->loadMore(footer);
    });
    _footer->setName("_footer");
}

void VQMyScheduleController::addHeader() {
    auto weak = weakSelf<VQMyScheduleController>();
    _header = ui::PullRefreshView::attachHeader(tableView(), [weak](ui::PullRefreshView& header) {
        if (auto page = weak.lock()) page->refresh(header);
    });
    _header->setName("_header");
    // The callback only logs. It is set before beginRefreshing so that it is already listening
    // when the first refresh starts.
    _header->setStateCallback([](ui::PullRefreshView&, ui::PullRefreshView::State state) {
        fnd::log("agency bookings header state " + std::to_string(static_cast<int>(state)));
    });
    _header->beginRefreshing();
}

// The request goes to the background; the indicator ends on the next turn, before the reply.
void VQMyScheduleController::refresh(ui::PullRefreshView& header) {
    dealerrefresh::refreshAgencyList(self<VQMyScheduleController>(), header,
                                     &VQMyScheduleController::showRefreshed);
}

void VQMyScheduleController::showRefreshed(const std::optional<fnd::Value>& reply) {
    dealerrefresh::logAgencyReply(reply);
    auto rows = dealerrefresh::agencyRefreshRows(reply, view());
    // Without rows the bookings on screen stay as they are, whereas requestData empties the table
    // in that case.
    if (!rows) return;
    tableArr = std::move(*rows);
    tableView()->reloadData();
}

void VQMyScheduleController::loadMore(ui::PullRefreshView& footer) {
    const auto reply = DealerRequests::queryAgentBookings(dealerrefresh::agencyCard(), Paging::LoadMore,
                                                          agency::lastIdOf(tableArr));
    dealerrefresh::logAgencyReply(reply);
    // A list is appended and a text answer marks the end of paging; any other kind changes
    // nothing. With 10 bookings shown and 5 in the reply, the table goes to 15 sections.
    if (DealerRequests::resultKind(reply) == DealerRequests::ResultKind::List) {
        const auto rows = agency::bookingRows(reply);
        // Dereferenced on the strength of the List test above: bookingRows must give a value for a
        // reply of that kind.
        for (const auto& row : *rows) tableArr.push_back(row);
        tableView()->reloadData();
    } else if (DealerRequests::resultKind(reply) == DealerRequests::ResultKind::Text) {
        finish = true;
    }
    // The queued block shares ownership of the control, so it still exists when the block runs,
    // even if viewDidDisappear has reset _footer by then.
    auto control = std::static_pointer_cast<ui::PullRefreshView>(footer.shared_from_this());
    ui::dispatchMainForPage(*this, [control](VQMyScheduleController& p) { p.doneWithView(*control); });
}

void VQMyScheduleController::doneWithView(ui::PullRefreshView& control) {
    dealerrefresh::doneWithView(control, finish);
}

void VQMyScheduleController::viewDidDisappear(bool animated) {
    VQPage::viewDidDisappear(animated);
    // Each control is detached from the table first, as the pointer needed for that is gone after
    // the reset.
    for (auto* control : {&_header, &_footer}) {
        if (*control) (*control)->detach();
        control->reset();
    }
}
