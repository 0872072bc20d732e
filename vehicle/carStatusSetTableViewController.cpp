/*
 * Builds a grouped table of six switches from one static row table, which ties each title to its
 * control, handler, defaults key and journal index. viewDidLoad makes the cells once and keeps
 * them, then upUI sets the switches from the stored values. A flip goes through the row's handler
 * to store(), which saves the new state at once and may write a journal event, so there is no
 * separate save step. The handlers pick their row by a fixed index, so their numbers and the row
 * order must agree.
 */
#include "vehicle/carStatusSetTableViewController.h"

#include "connection/JournalEvents.h"
#include "connection/writeJournal.h"
#include "foundation/UserDefaults.h"
#include "ui/Screen.h"
#include "vehicle/VehicleStatusRules.h"

namespace {

using Action = void (carStatusSetTableViewController::*)(ui::Switch&);

// One entry serves a row from creation to storage. The switch and its handler are pointers to
// members because the table is shared by every page object, while the controls belong to one page.
struct SwitchRow {
    const char* title;
    const char* outlet;
    const char* action;
    const char* key;
    std::weak_ptr<ui::Switch> carStatusSetTableViewController::*member;
    Action handler;
    // The journal events' index (on = 2 × index, off = 2 × index + 1); -1: no events.
    int journalIndex;
};

// The order counts twice: it is the order on screen, and the handlers below use it as kRows[0] to
// kRows[5]. Moving an entry without changing its handler would store the state under another row's
// key.
const SwitchRow kRows[] = {
    {"水温报警", "oilSwitch", "oil:", vehiclestatus::kTemperatureSwitch,
     &carStatusSetTableViewController::oilSwitch, &carStatusSetTableViewController::oil, 0},
    {"手刹报警", "engineSwitch", "engine:", vehiclestatus::kHandBrakeSwitch,
     &carStatusSetTableViewController::engineSwitch, &carStatusSetTableViewController::engine, 1},
    {"车门报警", "dianchiSwitch", "dianchi:", vehiclestatus::kDoorLockSwitch,
     &carStatusSetTableViewController::dianchiSwitch, &carStatusSetTableViewController::dianchi, 2},
    {"车灯报警", "warterSwitch", "warter:", vehiclestatus::kLightsSwitch,
     &carStatusSetTableViewController::warterSwitch, &carStatusSetTableViewController::warter, 3},
    {"电瓶电压", "gufengSwitch", "gufeng:", vehiclestatus::kBatterySwitch,
     &carStatusSetTableViewController::gufengSwitch, &carStatusSetTableViewController::gufeng, -1},
    {"续航里程", "xuhang", "xuhang:", vehiclestatus::kRangeSwitch, &carStatusSetTableViewController::xuhang,
     &carStatusSetTableViewController::xuhangChanged, -1},
};

// Stores the state as a boolean number (no flush: the store saves itself), then writes the
// switch's on or off event.
void store(const SwitchRow& row, const ui::Switch& sender) {
    fnd::defaults().set(row.key, fnd::Value(sender.isOn()));
    // Rows with -1 are stored without an event. For the lights row, index 3, switching on passes 2
    // × 3 + 0 = 6 and switching off passes 7.
    if (row.journalIndex >= 0)
        writeJournal::writeJournalWithFirstNo(
            journal::carStatusSwitch(2 * row.journalIndex + (sender.isOn() ? 0 : 1)), "");
}

}  // namespace

void carStatusSetTableViewController::loadView() {
    auto table = ui::TableView::create(ui::screen::bounds(), ui::TableStyle::Grouped);
    table->setName("tableView");
    setView(table);
}

// Gives null if the page's view is not a table. viewDidLoad uses the result unchecked and so
// relies on loadView having set one.
std::shared_ptr<ui::TableView> carStatusSetTableViewController::tableView() {
    return std::dynamic_pointer_cast<ui::TableView>(view());
}

void carStatusSetTableViewController::viewDidLoad() {
    setTitle(kSceneId);
    setEdgesForExtendedLayout(0);
    setbackbutton();
    writeJournal::writeJournalWithFirstNo(journal::kCarStatusSettings, "");

    auto self = this->self<carStatusSetTableViewController>();
    for (const auto& row : kRows) {
        auto cell = ui::TableViewCell::create(ui::CellStyle::Default, "SWITCH_CELL");
        cell->textLabel()->setText(row.title);
        auto toggle = ui::Switch::create({0, 0, 51, 31});
        toggle->setName(row.outlet);
        // The lambda runs long after this loop has ended, so it captures a pointer to the static
        // entry, which stays valid for the life of the program.
        const SwitchRow* r = &row;
        toggle->addTarget(
            self, row.action,
            [r](carStatusSetTableViewController& page, ui::Control& c) {
                (page.*(r->handler))(static_cast<ui::Switch&>(c));
            },
            ui::ControlEvent::ValueChanged);
        cell->setAccessoryView(toggle);
        // The outlet is weak: the cell holds the switch as its accessory view, and cells_ holds
        // the cell.
        this->*row.member = toggle;
        cells_.push_back(cell);
    }
    auto table = tableView();
    table->setBackgroundColor(ui::Color::rgb255(244, 249, 253));
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    // Comes last because it reaches the switches through the outlets filled in the loop above.
    upUI();
}

void carStatusSetTableViewController::upUI() {
    for (const auto& row : kRows) {
        if (auto toggle = (this->*row.member).lock()) toggle->setOn(vehiclestatus::switchIsOn(row.key));
    }
}

void carStatusSetTableViewController::oil(ui::Switch& sender) {
    store(kRows[0], sender);
}
void carStatusSetTableViewController::engine(ui::Switch& sender) {
    store(kRows[1], sender);
}
void carStatusSetTableViewController::dianchi(ui::Switch& sender) {
    store(kRows[2], sender);
}
void carStatusSetTableViewController::warter(ui::Switch& sender) {
    store(kRows[3], sender);
}
void carStatusSetTableViewController::gufeng(ui::Switch& sender) {
    store(kRows[4], sender);
}
void carStatusSetTableViewController::xuhangChanged(ui::Switch& sender) {
    store(kRows[5], sender);
}

int carStatusSetTableViewController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(cells_.size());
}

ui::TableViewCellPtr carStatusSetTableViewController::cellForRow(ui::TableView&, const ui::IndexPath& ip) {
    // The row number is the index in cells_, in kRows order. Cells are handed out as built and not
    // recycled, so a switch keeps its state while scrolled out of sight.
    if (ip.row < 0 || ip.row >= static_cast<int>(cells_.size())) return nullptr;
    return cells_[ip.row];
}

void carStatusSetTableViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, true);
}
