/*
 * Shows the agency bookings as framed boxes and keeps them current through a pull-down header and
 * a pull-up footer. `tableArr` is the state they share: a refresh replaces it, the footer appends
 * to it and the row methods read it, so a change to it has to be followed by `reloadData`. The
 * table is built before the two controls attach to it, and attaching the header starts the first
 * refresh. `refresh` gets its reply later in `showRefreshed`, while `loadMore` waits for its own.
 * `fromChargeVC` decides whether the band's button goes back or forward.
 */
#include "dealer/ChargeInfoViewController.h"

#include <algorithm>

#include "dealer/AgencyRules.h"
#include "dealer/ChargeRules.h"
#include "dealer/ChargeViewController.h"
#include "dealer/DealerRequests.h"
#include "dealer/DealerViews.h"
#include "dealer/RefreshEnd.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Layer.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "ui/Screen.h"
#include "widgets/Labels.h"

namespace {

using Paging = DealerRequests::AgentPaging;

constexpr double kTop = 64, kBandHeight = 40, kTabBar = 49;
// The box leaves 15 points on both sides: 15 + 290 + 15 = 320. Its value column starts at 115 and
// is `charge::kValueWidth` wide, 115 + 175 = 290, so a wider value would be clipped at the box's
// edge.
constexpr double kWidth = 320, kBoxX = 15, kBoxY = 5, kBoxWidth = 290;
constexpr double kCaptionWidth = 110, kValueX = 115;
const ui::Color kBand = ui::Color::rgb255(231, 160, 175, 0.6);
const ui::Color kValueGrey = ui::Color::rgb255(93, 93, 93);

}  // namespace

// `cellForRow` reads `cellnameArr` at the fixed indices 0 to 6, so the list must keep seven
// captions in the order of the values.
ChargeInfoViewController::ChargeInfoViewController()
    : cellnameArr(charge::kCaptions.begin(), charge::kCaptions.end()) {}

// ---- building ----

void ChargeInfoViewController::viewDidLoad() {
    if (auto nav = navigationController()) nav->setToolbarHidden(true);
    const ui::Rect bounds = view()->bounds();
    dealerviews::addBackdrop(view(), ui::screen::isShort() ? "personcenterbg4.png" : "personcenterbg.png");

    auto band = ui::Label::create({0, kTop, kWidth, kBandHeight});
    band->setName("band");
    band->setBackgroundColor(kBand);
    view()->addSubview(band);

    // Added after the band so that it lies above it: y 68 to 100 within the band's 64 to 104.
    bookButton = ui::Button::create(ui::Button::Type::Custom, {bounds.width() - 89, 68, 74, 32});
    bookButton->setName("preBtn");
    bookButton->setImage(ui::Image::named("uk_btn.png"), ui::ControlState::Normal);
    bookButton->addTarget(self<ChargeInfoViewController>(), "preBtnClick",
                          &ChargeInfoViewController::preBtnClick, ui::ControlEvent::TouchUpInside);
    view()->addSubview(bookButton);

    // Takes the height that the top area, the band and the tab bar leave: on a 568-point view 568
    // - 40 - 64 - 49 = 415 points, from y 104 down.
    table =
        ui::TableView::create({0, kTop + kBandHeight, kWidth, bounds.height() - kBandHeight - kTop - kTabBar},
                              ui::TableStyle::Plain);
    table->setName("table");
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self<ChargeInfoViewController>()));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self<ChargeInfoViewController>()));
    table->setSeparatorStyle(ui::SeparatorStyle::None);
    table->setBackgroundColor(ui::Color::clearColor());
    view()->addSubview(table);

    addHeader();
    addFooter();
    indicatorStart();
}

void ChargeInfoViewController::indicatorStart() {
    indicator = dealerviews::addSpinner(view());
}

// ---- the rows ----

ui::TableViewCellPtr ChargeInfoViewController::cellForRow(ui::TableView&, const ui::IndexPath& ip) {
    // Every row is built anew: the boxes differ in height.
    auto cell = ui::TableViewCell::create(ui::CellStyle::Default, "cell");
    cell->setBackgroundColor(ui::Color::clearColor());
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    const size_t row = static_cast<size_t>(ip.row);
    // A row past the data gets a bare cell instead of an index beyond the array.
    if (row >= tableArr.size()) return cell;
    const fnd::Value& booking = tableArr[row];
    const ui::Size remark = charge::remarkSize(fnd::member(booking, "REMARK"));

    auto box = ui::View::create({kBoxX, kBoxY, kBoxWidth, charge::boxHeight(booking)});
    box->setName("box");
    box->setBackgroundColor(ui::Color::whiteColor());
    box->layer()->setBorderWidth(1);
    box->layer()->setBorderColor(ui::Color::blueColor());
    box->layer()->setCornerRadius(5);
    box->setClipsToBounds(true);
    cell->contentView()->addSubview(box);

    const double line = charge::kLineHeight;
    // Six captions sit on the 25-point grid. The sixth, at 125, belongs to the remark, whose text
    // starts at 128; the seventh has to wait for the remark's height.
    for (size_t i = 0; i < 6; ++i)
        widgets::addLabel(box, {0, line * static_cast<double>(i), kCaptionWidth, line}, cellnameArr[i],
                          ui::Font::system(charge::kFontSize), ui::TextAlignment::Right);
    // Names each value label after its booking key, so that a label can be told by the field it
    // shows.
    auto value = [&](size_t key, const ui::Rect& frame, const std::string& text) {
        auto label =
            widgets::addLabel(box, frame, text, ui::Font::system(charge::kFontSize), ui::TextAlignment::Left);
        label->setName(agency::kBookingKeys[key]);
        label->setTextColor(kValueGrey);
        return label;
    };
    auto field = [&](size_t key) { return fnd::textOf(fnd::member(booking, agency::kBookingKeys[key])); };
    stateLabel = value(0, {kValueX, 0, charge::kValueWidth, line}, field(0));
    typeLabel = value(1, {kValueX, line, charge::kValueWidth, line}, field(1));
    storeLabel = value(2, {kValueX, 2 * line, charge::kValueWidth, line}, field(2));
    busfeeLabel = value(3, {kValueX, 3 * line, charge::kValueWidth, line}, field(3));
    chargeLabel = value(4, {kValueX, 4 * line, charge::kValueWidth, line}, field(4));
    // The frame uses the same `remarkSize` that `boxHeight` adds. The font and the wrapping set
    // here must stay those it measures with, or the text would no longer fit its box.
    remaskLabel = value(5, {kValueX, charge::kRemarkTop, remark.width, remark.height}, field(5));
    remaskLabel->setNumberOfLines(0);
    remaskLabel->setLineBreakMode(ui::LineBreak::CharWrap);
    // With a remark 40 points tall the date line starts at 128 + 40 = 168 and ends at 193, which
    // is the box's height.
    const double dateTop = charge::kRemarkTop + remark.height;
    dateLabel = value(6, {kValueX, dateTop, charge::kValueWidth, line},
                      charge::shownDate(fnd::member(booking, "EXPECT_FINISH_DATE")));
    dateLabel->setNumberOfLines(0);
    widgets::addLabel(box, {0, dateTop, kCaptionWidth, line}, cellnameArr[6],
                      ui::Font::system(charge::kFontSize), ui::TextAlignment::Right);
    return cell;
}

// Has to agree with the box that `cellForRow` draws: the 7 points beyond the box are the 5 above
// it (`kBoxY`) and 2 below. A row past the data is measured as an empty value.
std::optional<double> ChargeInfoViewController::heightForRow(ui::TableView&, const ui::IndexPath& ip) {
    const size_t row = static_cast<size_t>(ip.row);
    return charge::rowHeight(row < tableArr.size() ? tableArr[row] : fnd::Value());
}

// ---- the booking button ----

void ChargeInfoViewController::preBtnClick() {
    // Goes back if the booking page pushed this list, so the two pages don't pile up on the stack.
    // Otherwise it pushes a new booking page, whose `fromChargeInfo` makes it pop back here after
    // an order.
    auto nav = navigationController();
    if (!nav) return;
    if (fromChargeVC) {
        fromChargeVC = false;
        nav->popViewControllerAnimated(true);
        return;
    }
    auto page = std::make_shared<ChargeViewController>();
    page->fromChargeInfo = true;
    navigationItem().backBarButtonItem = ui::BarButtonItem::withTitle(charge::kBackTitle);
    nav->navigationBar()->setTintColor(ui::Color::blackColor());
    nav->pushViewController(page, true);
}

// ---- loading ----

void ChargeInfoViewController::addHeader() {
    // The page holds the header and the header holds this closure, so a strong pointer here would
    // keep the page alive in a circle.
    std::weak_ptr<ChargeInfoViewController> weak = self<ChargeInfoViewController>();
    header = ui::PullRefreshView::attachHeader(table, [weak](ui::PullRefreshView& control) {
        if (auto page = weak.lock()) page->refresh(control);
    });
    header->setName("header");
    header->setEndCallback([](ui::PullRefreshView&) { fnd::log("agency list: header ended"); });
    header->setStateCallback([](ui::PullRefreshView&, ui::PullRefreshView::State state) {
        fnd::log("agency list: header state " + std::to_string(static_cast<int>(state)));
    });
    // Comes last so that the callbacks are in place when the first refresh starts.
    header->beginRefreshing();
}

void ChargeInfoViewController::addFooter() {
    std::weak_ptr<ChargeInfoViewController> weak = self<ChargeInfoViewController>();
    footer = ui::PullRefreshView::attachFooter(table, [weak](ui::PullRefreshView& control) {
        if (auto page = weak.lock()) page->loadMore(control);
    });
    footer->setName("footer");
}

void ChargeInfoViewController::doneOnNextTurn(ui::PullRefreshView& control) {
    // The shared copy keeps the control alive until the queued call runs, even if `detachControls`
    // has dropped the page's own pointer by then.
    auto kept = std::static_pointer_cast<ui::PullRefreshView>(control.shared_from_this());
    ui::dispatchMainForPage(*this, [kept](ChargeInfoViewController& page) { page.doneWithView(*kept); });
}

// The request goes to the background; the header closes on the next turn, before the reply.
void ChargeInfoViewController::refresh(ui::PullRefreshView& control) {
    dealerrefresh::refreshAgencyList(self<ChargeInfoViewController>(), control,
                                     &ChargeInfoViewController::showRefreshed);
}

void ChargeInfoViewController::showRefreshed(const std::optional<fnd::Value>& reply) {
    dealerrefresh::logAgencyReply(reply);
    // Stops before the reply is judged, so a failed refresh doesn't leave the spinner turning.
    if (indicator) indicator->stopAnimating();
    auto rows = dealerrefresh::agencyRefreshRows(reply, view());
    // Without rows to show, the bookings already on screen stay.
    if (!rows) return;
    tableArr = std::move(*rows);
    table->reloadData();
}

// On the main thread. Every end, a reply or none, lets the footer go on the next turn.
void ChargeInfoViewController::loadMore(ui::PullRefreshView& control) {
    // The id of the last held booking is the paging key, so new rows must go to the end of
    // `tableArr`: eight held and eight received make sixteen, and the next pull asks from the
    // sixteenth.
    const auto reply = DealerRequests::queryAgentBookings(dealerrefresh::agencyCard(), Paging::LoadMore,
                                                          agency::lastIdOf(tableArr));
    dealerrefresh::logAgencyReply(reply);
    if (reply) {
        // A reply without rows sets `finish`, which `doneWithView` hands on with the footer. No
        // reply at all leaves both `finish` and the rows as they were.
        if (const auto rows = agency::bookingRows(reply)) {
            for (const auto& row : *rows) tableArr.push_back(row);
            table->reloadData();
        } else {
            finish = true;
        }
    }
    doneOnNextTurn(control);
}

void ChargeInfoViewController::doneWithView(ui::PullRefreshView& control) {
    dealerrefresh::doneWithView(control, finish);
}

void ChargeInfoViewController::requestData() {
    const auto reply = DealerRequests::queryAgentBookings(dealerrefresh::agencyCard(), Paging::FirstLoad);
    dealerrefresh::logAgencyReply(reply);
    tableArr = agency::bookingRows(reply).value_or(fnd::Value::array());
    table->reloadData();
}

// ---- leaving ----

// The controls go with the page, not with each disappearance: a list shown again after the
// booking page returns to it must still refresh.
void ChargeInfoViewController::viewDidDisappear(bool animated) {
    Page::viewDidDisappear(animated);
    auto nav = navigationController();
    if (nav) {
        // A page covered by another is still on the stack and keeps its controls. A popped page
        // isn't found there and goes on to the detaching, as does one without a navigation
        // controller.
        const auto& pages = nav->viewControllers();
        if (std::find(pages.begin(), pages.end(), shared_from_this()) != pages.end()) return;
    }
    detachControls();
}

void ChargeInfoViewController::detachControls() {
    // The loop takes the members' addresses so that `reset` empties the members themselves; a
    // second call then finds null pointers and does nothing.
    for (auto* control : {&header, &footer}) {
        if (*control) (*control)->detach();
        control->reset();
    }
}
