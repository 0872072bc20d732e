/*
 * Fills a grouped table with one fixed cell per reminder, each carrying a switch, and saves a
 * switch's state as soon as it is flipped. The cells are built once in viewDidLoad and kept in
 * cells_, so rows are served by index and not dequeued. A change runs from the switch through its
 * own handler to store, which writes the defaults and then the journal. The reminder list,
 * kOutlets and the numbers the handlers pass to store are joined by index alone and have to stay
 * in the same order.
 */
#include "owner/WarnningSetTableViewController.h"

#include "connection/JournalEvents.h"
#include "connection/writeJournal.h"
#include "foundation/UserDefaults.h"
#include "owner/OwnerColors.h"
#include "owner/SettingsRules.h"
#include "ui/Screen.h"

namespace {

using WS = WarnningSetTableViewController;
using Action = void (WS::*)(ui::Switch&);

// Ties a switch's outlet to its action name and handler. In the last entry the outlet is spelt
// differently from the other two, so one cannot be derived from the other.
struct Outlet {
    std::weak_ptr<ui::Switch> WS::*member;
    const char* action;
    Action handler;
};
// In the order of settings::kReminders.
const Outlet kOutlets[settings::kReminderCount] = {
    {&WS::updateVersion, "updateVersion:", &WS::updateVersionChanged},
    {&WS::activityNotification, "activityNotification:", &WS::activityNotificationChanged},
    {&WS::voilationNotification, "voilationNotification:", &WS::voilationNotificationChanged},
    {&WS::flowwarnningNotification, "flowwarnningNotifacition:", &WS::flowwarnningNotifacition},
};

}  // namespace

void WarnningSetTableViewController::loadView() {
    auto table = ui::TableView::create(ui::screen::bounds(), ui::TableStyle::Grouped);
    table->setName("tableView");
    setView(table);
}

std::shared_ptr<ui::TableView> WarnningSetTableViewController::tableView() {
    return std::dynamic_pointer_cast<ui::TableView>(view());
}

void WarnningSetTableViewController::viewDidLoad() {
    setTitle(settings::kRemindersScene);
    writeJournal::writeJournalWithFirstNo(journal::kWarningSettings, "");
    setbackbutton();
    auto self = this->self<WarnningSetTableViewController>();
    for (int i = 0; i < settings::kReminderCount; ++i) {
        const auto& reminder = settings::kReminders[i];
        auto cell = ui::TableViewCell::create(ui::CellStyle::Default, "SWITCH_CELL");
        cell->textLabel()->setText(reminder.caption);
        auto toggle = ui::Switch::create({0, 0, 51, 31});
        toggle->setName(reminder.outlet);
        // Points into the static table, so the callback below can keep it after the loop has
        // ended; the cast there holds because the callback is attached to a switch.
        const Outlet* outlet = &kOutlets[i];
        toggle->addTarget(
            self, outlet->action,
            [outlet](WS& page, ui::Control& c) { (page.*(outlet->handler))(static_cast<ui::Switch&>(c)); },
            ui::ControlEvent::ValueChanged);
        toggle->setOn(settings::reminderIsOn(fnd::defaults().object(reminder.key).value_or(fnd::Value())));
        cell->setAccessoryView(toggle);
        // The outlet is weak; the switch lives on as the accessory of a cell that cells_ owns.
        this->*outlet->member = toggle;
        cells_.push_back(cell);
    }
    tableView()->setBackgroundColor(owner::kBackground);
    // Set only after the loop, so the table finds cells_ complete when it first asks for rows.
    tableView()->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView()->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
}

void WarnningSetTableViewController::backTolast() {
    // Logged before the base class carries out the step back.
    writeJournal::writeJournalWithFirstNo(journal::kWarningSettingsBack, "");
    VQPage::backTolast();
}

// The index is used unchecked, so callers have to pass a valid position in settings::kReminders.
void WarnningSetTableViewController::store(int index, const ui::Switch& sender) {
    fnd::defaults().set(settings::kReminders[index].key, fnd::Value(sender.isOn() ? 1 : 0));
    fnd::defaults().synchronize();
    // The event depends on the new state as well as on the reminder.
    writeJournal::writeJournalWithFirstNo(settings::reminderEvent(index, sender.isOn()), "");
}

void WarnningSetTableViewController::updateVersionChanged(ui::Switch& sender) {
    store(0, sender);
}
void WarnningSetTableViewController::activityNotificationChanged(ui::Switch& sender) {
    store(1, sender);
}
void WarnningSetTableViewController::voilationNotificationChanged(ui::Switch& sender) {
    store(2, sender);
}
void WarnningSetTableViewController::flowwarnningNotifacition(ui::Switch& sender) {
    store(3, sender);
}

ui::TableViewCellPtr WarnningSetTableViewController::cellForRow(ui::TableView&, const ui::IndexPath& ip) {
    // The section is ignored, and a row outside cells_ yields null.
    if (ip.row < 0 || ip.row >= static_cast<int>(cells_.size())) return nullptr;
    return cells_[ip.row];
}

void WarnningSetTableViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    // Clears the highlight at once, as tapping a row does nothing else; only its switch acts.
    table.deselectRow(ip, true);
}
