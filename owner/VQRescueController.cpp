/*
 * Shows a table with a single row and dials the number behind it. The page is the table's source
 * and delegate: a tap goes through didSelectRow to the journal and then to dial, and the first
 * button of an alert leads to the same dial. The row and the dialled address both read the hotline
 * setting at the moment of use, so no copy of the number is kept here.
 */
#include "owner/VQRescueController.h"

#include "connection/JournalEvents.h"
#include "connection/writeJournal.h"
#include "foundation/Deployment.h"
#include "foundation/Device.h"
#include "foundation/Format.h"
#include "owner/OwnerColors.h"
#include "owner/RescueRules.h"
#include "owner/RescueViewController.h"
#include "owner/VQRescueCellView.h"
#include "ui/Color.h"
#include "ui/Screen.h"

void VQRescueController::viewDidLoad() {
    setTitle(rescue::kTitle);
    writeJournal::writeJournalWithFirstNo(journal::kRescueLoaded, "");
    setEdgesForExtendedLayout(ui::RectEdge::None);
    view()->setBackgroundColor(owner::kBackground);
    const auto screen = ui::screen::bounds();
    table = ui::TableView::create({0, 0, screen.width(), screen.height() - 50}, ui::TableStyle::Grouped);
    table->setName("table");
    auto self = this->self<VQRescueController>();
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table->setBackgroundColor(owner::kBackground);
    // Matches the cell's frame: 5 points above it, 75 for the frame and 5 below.
    table->setRowHeight(85);
    table->setSeparatorStyle(ui::SeparatorStyle::None);
    view()->addSubview(table);
    setbackbutton();
}

void VQRescueController::backTolast() {
    // The journal entry is written before the base class takes over the way back.
    writeJournal::writeJournalWithFirstNo(journal::kRescueBack, "");
    VQPage::backTolast();
}

ui::TableViewCellPtr VQRescueController::cellForRow(ui::TableView&, const ui::IndexPath&) {
    // A new cell is made on each call, with no reuse, as the table has one row. setDataDictionary
    // needs the cell's labels, so setUp must have run by the time make returns.
    auto cell = ui::make<VQRescueCellView>(ui::CellStyle::Default, rescue::kCellId);
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    const auto row = rescue::hotlineRow(fnd::setting(kHotlineSetting));
    cell->setDataDictionary(fnd::Value{{"name", row.name}, {"phone", row.phone}});
    return cell;
}

ui::ViewPtr VQRescueController::viewForHeader(ui::TableView&, int) {
    return rescueSectionHeader(rescue::kHotlineHeader);
}

void VQRescueController::didSelectRow(ui::TableView&, const ui::IndexPath&) {
    writeJournal::writeJournalWithFirstNo(journal::kRescueRow, "");
    dial();
}

void VQRescueController::alertView(ui::AlertView&, int buttonIndex) {
    // Button 0 dials; another index does nothing.
    if (buttonIndex == 0) dial();
}

void VQRescueController::dial() {
    fnd::urlOpener().open(fnd::format("tel://%@", fnd::setting(kHotlineSetting)));
}
