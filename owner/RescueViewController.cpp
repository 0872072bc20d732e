/*
 * Fills a two-section table with rescue phone numbers and dials the number of a tapped row.
 * viewDidLoad builds the table empty and starts a spinner; viewDidAppear then calls loadList,
 * which takes the reply from the user defaults or from the service and splits it into insurerArr
 * and tableArr. The table callbacks read those two arrays through recordAt. Row texts and the
 * number to dial both come from rescue::rowFor, worked out again on each use, so a tap follows the
 * same rule as the text on screen.
 */
#include "owner/RescueViewController.h"

#include "connection/DeploymentKeys.h"
#include "connection/JournalEvents.h"
#include "connection/MemberProfileKeys.h"
#include "connection/Messages.h"
#include "connection/MyHttpRequest.h"
#include "connection/writeJournal.h"
#include "foundation/Deployment.h"
#include "foundation/UserDefaults.h"
#include "owner/OwnerColors.h"
#include "owner/RescueRules.h"
#include "owner/VQRescueCellView.h"
#include "ui/Color.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"
#include "ui/Screen.h"
#include "widgets/Buttons.h"
#include "widgets/PhoneDial.h"
#include "widgets/VQIdentifiedPage.h"

namespace {

constexpr const char* kDealerQueryClass = "CarStoreQueryViewController";

// Keeps a missing VIN apart from an empty one. A missing key gives nothing, so loadList has no
// cache key and sends "#"; a stored empty text still counts as a VIN and is cached under
// "_rescue".
std::optional<std::string> storedVin() {
    auto& store = fnd::defaults();
    if (!store.has(member::kVin)) return std::nullopt;
    return store.stringForKey(member::kVin);
}

}  // namespace

// The 40 point height matches what heightForHeader returns; change both together.
ui::ViewPtr rescueSectionHeader(const std::string& text) {
    auto header = ui::View::create({0, 0, ui::screen::bounds().width(), 40});
    auto label = ui::Label::create({20, 5, 300, 30});
    label->setName("header");
    label->setTextColor(ui::Color::blackColor());
    label->setFont(ui::Font::named(rescue::kHeaderFont, rescue::kHeaderFontSize));
    label->setText(text);
    header->addSubview(label);
    return header;
}

void RescueViewController::viewDidLoad() {
    setTitle(rescue::kTitle);
    writeJournal::writeJournalWithFirstNo(journal::kRescueLoaded, "");
    setEdgesForExtendedLayout(ui::RectEdge::None);
    const auto& root = view();
    root->setBackgroundColor(owner::kBackground);
    search();

    // The search button covers y 10 to 50, so the table starts below it at 60. On a screen 568
    // high the table is 468 high and ends at 528.
    const auto screen = ui::screen::bounds();
    table = ui::TableView::create({0, 60, screen.width(), screen.height() - 100}, ui::TableStyle::Grouped);
    table->setName("table");
    auto self = this->self<RescueViewController>();
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table->setBackgroundColor(owner::kBackground);
    table->setRowHeight(85);
    table->setSeparatorStyle(ui::SeparatorStyle::None);
    root->addSubview(table);
    // Both sections have no rows until loadList has a reply to show.
    tableArr.clear();
    insurerArr.clear();
    indicator();
    setbackbutton();
}

void RescueViewController::indicator() {
    auto spinner = ui::ActivityIndicator::create();
    spinner->setName("indicator");
    const auto bounds = view()->bounds();
    spinner->setFrame({bounds.width() / 2 - 10, bounds.height() / 2 - 10, 20, 20});
    spinner->setHidesWhenStopped(true);
    view()->addSubview(spinner);
    spinner->startAnimating();
    // The view tree owns the spinner; the page keeps a weak reference, so loadList must lock it
    // before use.
    indicatorView = spinner;
}

ui::ButtonPtr RescueViewController::search() {
    auto button = widgets::addButton(view(), "search", {15, 10, ui::screen::bounds().width() - 30, 40},
                                     rescue::kDealerQuery, owner::kWideButton);
    auto self = this->self<RescueViewController>();
    button->addTarget(
        self, "carStoreCheck", [](RescueViewController& page) { page.carStoreCheck(); },
        ui::ControlEvent::TouchUpInside);
    return button;
}

// Gives up without a push when the scene can't be created or the page is in no navigation stack.
// The identifier is set before the push, so the query page has it by the time it is shown.
void RescueViewController::carStoreCheck() {
    writeJournal::writeJournalWithFirstNo(journal::kRescueDealerCheck, "");
    auto page = ui::SceneRegistry::createPage(kDealerQueryClass);
    auto nav = navigationController();
    if (!page || !nav) return;
    setPageIdentifier(page, rescue::kDealerQueryIdentifier);
    page->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(page, true);
}

// Runs on each appearance, so coming back from the dealer query loads again: from the cache if a
// reply is stored for the VIN, otherwise with a new request.
void RescueViewController::viewDidAppear(bool) {
    loadList();
}

// The request hands its reply back as a return value, so everything below works on the finished
// answer. A reply that can't be shown leaves the arrays, and so the rows already on screen, as
// they were.
void RescueViewController::loadList() {
    auto& store = fnd::defaults();
    const auto vin = storedVin();
    const auto key = rescue::cacheKey(vin);
    std::optional<fnd::Value> reply;
    bool cached = false;
    if (key) {
        reply = store.object(*key);
        cached = reply.has_value();
    }
    if (!cached) {
        fnd::Value params = rescue::requestParams(vin);
        reply = MyHttpRequest::MyHttpRequestServiceCode(params, msg::queryRescuePhones);
    }
    // isShown must come first: it rules out a missing reply, and the lines below dereference it.
    if (rescue::isShown(reply)) {
        // Only a good list is kept for good: an error or an empty answer is asked again next time.
        if (!cached && key && rescue::isStored(reply)) {
            store.set(*key, *reply);
            store.synchronize();
        }
        auto sections = rescue::split(fnd::member(*reply, "result"));
        insurerArr = std::move(sections.insurerArr);
        tableArr = std::move(sections.tableArr);
        if (table) table->reloadData();
    }
    // Outside the condition, so the spinner also stops when nothing could be shown.
    if (auto spinner = indicatorView.lock()) spinner->stopAnimating();
}

void RescueViewController::backTolast() {
    writeJournal::writeJournalWithFirstNo(journal::kRescueBack, "");
    VQPage::backTolast();
}

int RescueViewController::numberOfRows(ui::TableView&, int section) {
    return static_cast<int>(section == 0 ? insurerArr.size() : tableArr.size());
}

// Returns null for a row outside its list: with three records, rows 0 to 2 give a record and row 3
// gives null. The pointer leads into insurerArr or tableArr and is valid only until loadList
// replaces them, so don't keep it.
const fnd::Value* RescueViewController::recordAt(const ui::IndexPath& ip) const {
    const auto& list = ip.section == 0 ? insurerArr : tableArr;
    if (ip.row < 0 || static_cast<size_t>(ip.row) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(ip.row)];
}

ui::TableViewCellPtr RescueViewController::cellForRow(ui::TableView& tableView, const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<VQRescueCellView>(tableView.dequeueReusableCell(rescue::kCellId));
    if (!cell) cell = ui::make<VQRescueCellView>(ui::CellStyle::Default, rescue::kCellId);
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clearColor());
    if (const auto* record = recordAt(ip)) {
        const auto row = rescue::rowFor(*record, fnd::setting(deployment::kServiceHotline));
        // Set on each pass because a reused cell still carries the texts of its former row.
        cell->name->setText(row.name);
        cell->phone->setText(row.phone);
    }
    return cell;
}

ui::ViewPtr RescueViewController::viewForHeader(ui::TableView&, int section) {
    return rescueSectionHeader(section == 0 ? rescue::kHotlineHeader : rescue::kInsurerHeader);
}

// The tap is journalled before the checks, so rows without a number are recorded too. For such a
// row phoneNo becomes empty, which clears the number of an earlier tap, and no call is made.
void RescueViewController::didSelectRow(ui::TableView&, const ui::IndexPath& ip) {
    writeJournal::writeJournalWithFirstNo(journal::kRescueRow, "");
    const auto* record = recordAt(ip);
    if (!record) return;
    const auto row = rescue::rowFor(*record, fnd::setting(deployment::kServiceHotline));
    phoneNo = row.dial.value_or("");
    if (row.dial) (void)phonedial::dial(*row.dial);
}

void RescueViewController::alertView(ui::AlertView&, int buttonIndex) {
    if (buttonIndex == 0) (void)phonedial::dial(phoneNo);
}
