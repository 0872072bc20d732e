/*
 * Lists the stored car's bookings under two tabs, upkeep ("1") and repair ("2"), one box a row,
 * and lets the user dial the dealer, cancel a booking or open the booking form. The mybookings
 * functions fill lists from the service's replies, and the rows are drawn from lists.tableArr, so
 * a change of its rows must be followed by a table reload. A pull loads at once and ends its
 * control on a later main-thread turn; finish carries the end of the list from loadMore to that
 * turn. infoType holds the chosen kind for later loads.
 */
#include "dealer/UpkeepRepairInfoViewController.h"

#include "connection/MemberProfileKeys.h"
#include "connection/Messages.h"
#include "dealer/DealerRequests.h"
#include "dealer/DealerViews.h"
#include "dealer/OlderBookingBox.h"
#include "dealer/RefreshEnd.h"
#include "dealer/UpkeepRepairViewController.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Gestures.h"
#include "ui/Layer.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "ui/SceneRegistry.h"
#include "ui/Screen.h"
#include "widgets/Alerts.h"
#include "widgets/PhoneDial.h"

namespace {

constexpr const char* kUpkeepTab = "保养预约信息";
constexpr const char* kRepairTab = "维修预约信息";
constexpr const char* kBookButton = "预约";
constexpr double kTabWidth = 160.5, kTabHeight = 44, kTabTop = 64;
constexpr double kChosenShade = 0.6, kOtherShade = 0.3;

const ui::Color kBorderBlue = ui::Color::rgb255(0, 122, 255);
const ui::Color kValueGrey = ui::Color::rgb255(93, 93, 93);

// Read afresh for each request, so a car stored later is used by the next load.
DealerRequests::Field storedVin() {
    return fnd::defaults().object(member::kVin);
}

void bordered(const ui::ViewPtr& view) {
    view->layer()->setBorderWidth(1);
    view->layer()->setBorderColor(kBorderBlue);
    view->layer()->setCornerRadius(5);
}

ui::LabelPtr boxLabel(const ui::ViewPtr& box, const ui::Rect& frame, const std::string& text) {
    auto label = ui::Label::create(frame);
    label->setFont(ui::Font::system(olderbookings::kFontSize));
    label->setText(text);
    box->addSubview(label);
    return label;
}

}  // namespace

UpkeepRepairInfoViewController::UpkeepRepairInfoViewController()
    : cellnameArr1(olderbookings::kCaptions.begin(), olderbookings::kCaptions.end()) {
    lists.keepOddRows = true;
}

// Must be called before viewWillAppear, which leaves out the booking button when the flag is set.
// Other identifiers change nothing, and the flag is not cleared again here.
void UpkeepRepairInfoViewController::setIdentifier(const std::string& identifier) {
    if (identifier == kFromKeepVC) fromkeepVC_ = true;
}

// ---- building ----

void UpkeepRepairInfoViewController::viewDidLoad() {
    dealerviews::addBackdrop(
        view(), ui::screen::bounds().height() < 568 ? "personcenterbg4.png" : "personcenterbg.png");
    auto me = self<UpkeepRepairInfoViewController>();
    auto tab = [&](const char* title, double x, double shade, void (UpkeepRepairInfoViewController::*fn)(),
                   const char* action) {
        auto button = ui::Button::create(ui::Button::Type::Custom, {x, kTabTop, kTabWidth, kTabHeight});
        button->setName(action);
        button->setTitle(std::string(title));
        button->setTitleColor(ui::Color::whiteColor());
        button->setBackgroundColor(ui::Color::blackColor().withAlpha(shade));
        button->addTarget(me, action, fn, ui::ControlEvent::TouchUpInside);
        view()->addSubview(button);
        return button;
    };
    // The second tab starts at the first one's right edge: together they span 321 points.
    upkeepbt = tab(kUpkeepTab, 0, kChosenShade, &UpkeepRepairInfoViewController::goKeep, "goKeep");
    repairbt = tab(kRepairTab, kTabWidth, kOtherShade, &UpkeepRepairInfoViewController::goRepair, "goRepair");

    const double tabsBottom = kTabTop + kTabHeight;
    // The table starts at 113, 5 points under the tabs, and ends 45 points above the view's
    // bottom: in a view 568 high it is 410 high and ends at 523.
    table = ui::TableView::create({0, tabsBottom + 5, 320, view()->bounds().height() - 50 - tabsBottom},
                                  ui::TableStyle::Plain);
    table->setName("table");
    table->setSeparatorStyle(ui::SeparatorStyle::None);
    table->setBackgroundColor(ui::Color::clearColor());
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    // addHeader starts a refresh, and refresh reloads the table, so the table, its data source and
    // its delegate are set up before it.
    addHeader();
    addFooter();
    view()->addSubview(table);
    indicatorStart();
}

// Centred across the view with its top edge on the middle line. It goes in after the table and is
// brought to the front so that the rows do not cover it; viewDidAppear stops it.
void UpkeepRepairInfoViewController::indicatorStart() {
    indicator = ui::ActivityIndicator::create();
    indicator->setName("indicator");
    const ui::Point centre = view()->center();
    indicator->setFrame({centre.x - 10, centre.y, 20, 20});
    indicator->setColor(ui::Color::blueColor());
    indicator->setHidesWhenStopped(true);
    view()->addSubview(indicator);
    view()->bringSubviewToFront(indicator);
    indicator->startAnimating();
}

void UpkeepRepairInfoViewController::viewWillAppear(bool) {
    auto nav = navigationController();
    if (nav) nav->setToolbarHidden(true);
    if (fromkeepVC_) return;
    auto button = ui::Button::create(ui::Button::Type::Custom, {0, 0, 40, 24});
    button->setName("preBtn");
    bordered(button);
    button->setTitle(std::string(kBookButton));
    button->setTitleColor(ui::Color::redColor());
    button->setTitleColor(ui::Color::redColor().withAlpha(0.4), ui::ControlState::Highlighted);
    button->addTarget(self<UpkeepRepairInfoViewController>(), "preBtnClick",
                      &UpkeepRepairInfoViewController::preBtnClick, ui::ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(button));
}

// Loads the first page on each appearance, so bookings made or changed on another page show up on
// return. The request hands back its reply directly, so the indicator stops only after the rows
// are in.
void UpkeepRepairInfoViewController::viewDidAppear(bool) {
    requestData();
    if (indicator) indicator->stopAnimating();
}

void UpkeepRepairInfoViewController::viewDidDisappear(bool) {
    for (auto* control : {&_header, &_footer}) {
        if (*control) (*control)->detach();
        control->reset();
    }
}

// ---- loading ----

void UpkeepRepairInfoViewController::loadFirstPage() {
    // The chosen kind goes in with the reply, so that the new rows fit the tab that is shown as
    // chosen.
    mybookings::takeFirstPage(lists, DealerRequests::queryBookings(storedVin(), fnd::Value("")), infoType);
    table->reloadData();
}

void UpkeepRepairInfoViewController::requestData() {
    loadFirstPage();
}

void UpkeepRepairInfoViewController::addHeader() {
    // The page owns the control and the control owns this callback, so a strong pointer here would
    // keep both alive for good.
    std::weak_ptr<UpkeepRepairInfoViewController> weak = self<UpkeepRepairInfoViewController>();
    _header = ui::PullRefreshView::attachHeader(table, [weak](ui::PullRefreshView& header) {
        if (auto page = weak.lock()) page->refresh(header);
    });
    _header->setName("_header");
    _header->setStateCallback([](ui::PullRefreshView&, ui::PullRefreshView::State state) {
        fnd::log("older bookings header state " + std::to_string(static_cast<int>(state)));
    });
    _header->setEndCallback([](ui::PullRefreshView&) { fnd::log("older bookings header ended"); });
    _header->beginRefreshing();
}

void UpkeepRepairInfoViewController::addFooter() {
    std::weak_ptr<UpkeepRepairInfoViewController> weak = self<UpkeepRepairInfoViewController>();
    _footer = ui::PullRefreshView::attachFooter(table, [weak](ui::PullRefreshView& footer) {
        if (auto page = weak.lock()) page->loadMore(footer);
    });
    _footer->setName("_footer");
}

// Runs doneWithView on a later turn, after the pull callback has returned. The shared pointer
// keeps the control alive until then, even if viewDidDisappear drops the page's own pointer first.
void UpkeepRepairInfoViewController::askDone(ui::PullRefreshView& control) {
    auto shared = std::static_pointer_cast<ui::PullRefreshView>(control.shared_from_this());
    ui::dispatchMainForPage(*this,
                            [shared](UpkeepRepairInfoViewController& page) { page.doneWithView(*shared); });
}

void UpkeepRepairInfoViewController::refresh(ui::PullRefreshView& header) {
    loadFirstPage();
    askDone(header);
}

void UpkeepRepairInfoViewController::loadMore(ui::PullRefreshView& footer) {
    // Read before takeNextPage changes lists: the next page is asked for by the last booking held
    // so far.
    const fnd::Value lastId(mybookings::lastId(lists));
    // A true result marks the end of the list; doneWithView then shows the all-loaded text instead
    // of the arrow.
    if (mybookings::takeNextPage(lists, DealerRequests::queryBookings(storedVin(), lastId), infoType))
        finish = true;
    table->reloadData();
    askDone(footer);
}

// finish goes by reference and is cleared there, so one end of the list shows the text for one
// pull.
void UpkeepRepairInfoViewController::doneWithView(ui::PullRefreshView& control) {
    dealerrefresh::doneWithView(control, finish);
}

// ---- the tabs ----

void UpkeepRepairInfoViewController::chooseTab(const std::string& kind) {
    // Anything other than "1" counts as repair. infoType is set for later loads, while chooseKind
    // works on what lists already holds, so changing the tab sends no request.
    const bool upkeep = kind == "1";
    upkeepbt->setBackgroundColor(ui::Color::blackColor().withAlpha(upkeep ? kChosenShade : kOtherShade));
    repairbt->setBackgroundColor(ui::Color::blackColor().withAlpha(upkeep ? kOtherShade : kChosenShade));
    infoType = kind;
    mybookings::chooseKind(lists, infoType);
    table->reloadData();
}

void UpkeepRepairInfoViewController::goKeep() {
    chooseTab("1");
}

void UpkeepRepairInfoViewController::goRepair() {
    chooseTab("2");
}

// ---- the boxes ----

std::optional<double> UpkeepRepairInfoViewController::heightForRow(ui::TableView&, const ui::IndexPath& ip) {
    if (ip.row < 0 || ip.row >= static_cast<int>(lists.tableArr.size())) return std::nullopt;
    const auto& booking = lists.tableArr[static_cast<size_t>(ip.row)];
    // Goes through the same remarkSize and boxFrames as cellForRow, so the row is as high as the
    // box drawn in it needs; change the two together.
    return olderbookings::boxFrames(olderbookings::remarkSize(fnd::stringMember(booking, "FAULT_DESC")))
        .rowHeight;
}

ui::TableViewCellPtr UpkeepRepairInfoViewController::cellForRow(ui::TableView&, const ui::IndexPath& ip) {
    // A new row every time: the buttons and taps carry their own booking's values.
    auto cell = ui::TableViewCell::create(ui::CellStyle::Default, "bookingBox");
    cell->setBackgroundColor(ui::Color::clearColor());
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    // A row past the end of the list gets this clear, empty cell instead of a box.
    if (ip.row < 0 || ip.row >= static_cast<int>(lists.tableArr.size())) return cell;
    const fnd::Value& booking = lists.tableArr[static_cast<size_t>(ip.row)];
    using namespace olderbookings;
    const std::string remark = valueText(booking, kRemarkIndex);
    const ui::Size measured = remarkSize(remark);
    const BoxFrames frames = boxFrames(measured);
    // Taken from the frame, where the height is capped at 300, so that the captions and values
    // keep in step with the remark as drawn.
    const double h = frames.remark.height();

    auto box = ui::View::create(frames.container);
    box->setName("bookingBox");
    box->setBackgroundColor(ui::Color::whiteColor());
    bordered(box);
    box->setClipsToBounds(true);
    box->setUserInteractionEnabled(true);
    cell->contentView()->addSubview(box);

    for (int i = 0; i < static_cast<int>(kCaptions.size()); ++i) {
        auto caption = boxLabel(box, captionFrame(i, h), kCaptions[static_cast<size_t>(i)]);
        caption->setTextAlignment(ui::TextAlignment::Right);
    }
    std::array<ui::LabelPtr, kCaptions.size()> values;
    for (int i = 0; i < static_cast<int>(kCaptions.size()); ++i) {
        // valueFrame covers indexes 0 to 6 and 8; the remark's frame depends on its measured size
        // and comes from boxFrames.
        const ui::Rect frame = i == kRemarkIndex ? frames.remark : valueFrame(i, h);
        auto value = boxLabel(box, frame, valueText(booking, i));
        value->setTextColor(kValueGrey);
        values[static_cast<size_t>(i)] = value;
    }
    // These members point into the row built last, as each new row overwrites them. For a given
    // booking, use the row's own labels or lists.
    troubleLabel = values[kRemarkIndex];
    troubleLabel->setNumberOfLines(0);
    // Must wrap at characters, as remarkSize measured it, or the text could need another height
    // than the frame has.
    troubleLabel->setLineBreakMode(ui::LineBreak::CharWrap);
    troubleLabel->setAdjustsFontSizeToFitWidth(true);
    nameLabel = values[0];
    typeLabel = values[1];
    carLabel = values[2];
    dlrLabel = values[3];
    carPhoneLabel = values[kPhoneIndex];
    stateLabel = values[5];
    listLabel = values[6];
    distanceLabel = values[kTimeIndex];

    // The phone value takes taps and shows the phone picture after the number.
    const std::string number = carPhoneLabel->text();
    carPhoneLabel->setName("carPhoneLabel");
    carPhoneLabel->setUserInteractionEnabled(true);
    auto phonePicture = ui::ImageView::create(phonePictureFrame(number));
    phonePicture->setImage(ui::Image::named("carstore_phone.png"));
    carPhoneLabel->addSubview(phonePicture);
    auto tap = ui::TapGestureRecognizer::create();
    // The payload carries the number as shown, so each row dials its own number and not that of
    // carPhoneLabel, which the next row replaces.
    tap->setPayload(number);
    tap->addTarget(self<UpkeepRepairInfoViewController>(),
                   "phoneNumberTaped:", [](UpkeepRepairInfoViewController& page, ui::GestureRecognizer& g) {
                       page.phoneNumberTaped(fnd::textOf(g.payload()));
                   });
    carPhoneLabel->addGestureRecognizer(tap);

    if (hasCancel(booking)) {
        for (const ui::Rect& frame : {frames.leftPicture, frames.rightPicture}) {
            auto picture = ui::ImageView::create(frame);
            picture->setImage(ui::Image::named("cancelimg.png"));
            box->addSubview(picture);
        }
        cancelBtn = ui::Button::create(ui::Button::Type::Custom, frames.cancelButton);
        cancelBtn->setName("cancelBtn");
        cancelBtn->setImage(ui::Image::named("cancel.png"));
        // Index 6 is the booking number. The lambda keeps a copy, because booking refers into
        // lists.tableArr, which a later load can change before the tap.
        const std::string code = valueText(booking, 6);
        cancelBtn->addTarget(
            self<UpkeepRepairInfoViewController>(),
            "cancelBtnClick:", [code](UpkeepRepairInfoViewController& page) { page.cancelBtnClick(code); },
            ui::ControlEvent::TouchUpInside);
        box->addSubview(cancelBtn);
    }
    return cell;
}

// ---- taps ----

void UpkeepRepairInfoViewController::phoneNumberTaped(const std::string& number) {
    (void)phonedial::dial(number);
}

// Synchronous on the main thread; the service's reason for a refusal is not shown.
void UpkeepRepairInfoViewController::cancelBtnClick(const std::string& orderCode) {
    const auto reply = DealerRequests::cancelBooking(fnd::Value(orderCode));
    // No reply, a reply that is not an object and a code other than kHttpSuccess all count as
    // failure.
    const bool done = reply && reply->is_object() && fnd::member(*reply, "error") == msg::kHttpSuccess;
    widgets::showAlert(std::nullopt, std::string(done ? kCancelled : kCancelFailed), nullptr);
    if (done) {
        requestData();
        if (indicator) indicator->stopAnimating();
    }
    // Runs after a failure too, so the list is asked for again whatever became of the request.
    viewDidAppear(false);
}

void UpkeepRepairInfoViewController::preBtnClick() {
    auto form = ui::SceneRegistry::createPage(UpkeepRepairViewController::kClassName);
    auto nav = navigationController();
    if (!form || !nav) return;
    setPageIdentifier(form, UpkeepRepairViewController::kFromUpInfo);
    // Set on this page's item: as in UIKit, the pushed page shows the back button of the page
    // below it.
    navigationItem().backBarButtonItem = ui::BarButtonItem::withTitle("返回");
    nav->navigationBar()->setTintColor(ui::Color::blackColor());
    nav->pushViewController(form, true);
}
