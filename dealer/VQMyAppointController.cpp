/*
 * Shows a two-row menu and pushes the page behind the tapped row. Labels come from a fixed table
 * and taps are matched by row number, so the table, the row count and the branches of the tap
 * handler must stay in step. Each of the two rows writes its own journal event before anything
 * opens, and the second then stops at an alert if the stored member flag is 0.
 */
#include "dealer/VQMyAppointController.h"

#include "connection/JournalEvents.h"
#include "connection/MemberProfileKeys.h"
#include "connection/writeJournal.h"
#include "dealer/VQMyMaintainAppointController.h"
#include "foundation/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/Color.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"
#include "ui/Screen.h"

namespace {

const char* const kRows[] = {"保养/维修预约", "代办预约"};

}  // namespace

void VQMyAppointController::viewDidLoad() {
    setTitle(kSceneId);
    writeJournal::writeJournalWithFirstNo(journal::kMyAppoint, "");
    navigationItem().backBarButtonItem = ui::BarButtonItem::withTitle("");
    const ui::Color background = ui::Color::rgb255(244, 249, 253);
    view()->setBackgroundColor(background);
    tableView = ui::TableView::create(ui::screen::bounds(), ui::TableStyle::Grouped);
    tableView->setName("appointTable");
    tableView->setBackgroundColor(background);
    auto self = this->self<VQMyAppointController>();
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    view()->addSubview(tableView);
    setbackbutton();
}

ui::TableViewCellPtr VQMyAppointController::cellForRow(ui::TableView&, const ui::IndexPath& ip) {
    auto cell = ui::TableViewCell::create(ui::CellStyle::Default, "appointCell");
    cell->setAccessoryType(ui::CellAccessory::DisclosureIndicator);
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    cell->imageView()->setImage(ui::Image::named("文件夹"));
    // The bound 2 is the size of kRows; a row outside it keeps its icon and arrow but gets no
    // text.
    if (ip.row >= 0 && ip.row < 2) cell->textLabel()->setText(kRows[ip.row]);
    return cell;
}

void VQMyAppointController::didSelectRow(ui::TableView&, const ui::IndexPath& ip) {
    setHidesBottomBarWhenPushed(true);
    auto nav = navigationController();
    if (ip.row == 0) {
        writeJournal::writeJournalWithFirstNo(journal::kMyAppointRow0, "");
        if (nav) nav->pushViewController(std::make_shared<VQMyMaintainAppointController>(), true);
    } else if (ip.row == 1) {
        writeJournal::writeJournalWithFirstNo(journal::kMyAppointRow1, "");
        if (fnd::defaults().integerForKey(member::kIsMember) == 0) {
            ui::AlertView::create(std::string(kMemberOnly), std::nullopt, nullptr, "确定")->show();
            return;
        }
        // The page is made by class name through the registry, so this code needs no include for
        // it. A null page or a missing navigation controller means nothing is pushed.
        auto page = ui::SceneRegistry::createPage("VQMyScheduleController");
        if (nav && page) nav->pushViewController(page, true);
    }
}
