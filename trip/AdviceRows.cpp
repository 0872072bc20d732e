/*
 * Keeps a page's list of row identifiers and its table in step while advice rows open and close.
 * Filling a behaviour row rates it and leaves the advice text in the holders; the advice row below
 * reads it from there, so the behaviour row has to be filled first. cellClick makes the same
 * one-row change to the list and then to the table.
 */
#include "trip/AdviceRows.h"

#include "connection/writeJournal.h"
#include "ui/Image.h"

namespace trip {

// Braking leaves the switch for the final return, so every path yields a reference. The reference
// points into this object and lives no longer than it does.
std::string& AdviceTextHolders::holderOf(Behaviour b) {
    switch (b) {
        case Behaviour::Acceleration:
            return addLabelStr;
        case Behaviour::Turns:
            return turnLabelStr;
        case Behaviour::Braking:
            break;
    }
    return brakeLabelStr;
}

void fillBehaviourRow(const BehaviourPage& page, TravelAnalysisFiveTableViewCell& cell,
                      const std::vector<std::string>& rowIds, int row, const fnd::Value& dic,
                      const std::weak_ptr<TravelAnalysisFiveTableViewCellDelegate>& delegate,
                      AdviceTextHolders& holders) {
    const auto behaviour = behaviourAt(rowIds, row);
    // A row that is no behaviour row leaves the cell, its delegate and the holders untouched.
    if (!behaviour) return;
    const auto& info = infoOf(*behaviour);
    cell.delegate = delegate;
    if (auto l = cell.label1.lock()) l->setText(info.name);
    if (auto image = cell.cellImage.lock()) image->setImage(ui::Image::named(info.icon));
    const auto rating = rateDrivingBehaviour(*behaviour, textAt(dic, page.countKey(*behaviour)),
                                             textAt(dic, page.mileageKey), page.reading);
    if (auto l = cell.label2.lock()) l->setText(rating.countText);
    if (auto l = cell.label3.lock()) {
        l->setText(rating.verdict);
        l->setTextColor(rating.colour);
    }
    // Stored even if the cell's labels are gone, since the advice row depends on it.
    holders.holderOf(*behaviour) = rating.advice;
}

std::string adviceAt(const std::vector<std::string>& rowIds, int row, AdviceTextHolders& holders) {
    const auto above = behaviourAt(rowIds, row - 1);
    return above ? holders.holderOf(*above) : std::string();
}

namespace {

// The behaviour row's cell on screen, when it is one.
std::shared_ptr<TravelAnalysisFiveTableViewCell> behaviourCell(const BehaviourPage& page,
                                                               ui::TableView& table,
                                                               const ui::IndexPath& ip) {
    auto cell = table.cellForRow(ip);
    // On pages that tell rows apart by tag, the right class is not enough; the tag must match too.
    if (!cell || (page.rowsByTag && cell->tag() != kBehaviourRowTag)) return nullptr;
    return std::dynamic_pointer_cast<TravelAnalysisFiveTableViewCell>(cell);
}

}  // namespace

// With three closed behaviour rows B B B, a tap on row 0 gives B A B B, and a second tap removes
// index 1 again.
void cellClick(const BehaviourPage& page, ui::TableView& table, std::vector<std::string>& rowIds,
               const ui::IndexPath& ip) {
    const int r = ip.row;
    if (r < 0 || r >= static_cast<int>(rowIds.size()) || rowIds[r] != kBehaviourRowId) return;
    const ui::IndexPath below{ip.section, r + 1};
    if (r + 1 < static_cast<int>(rowIds.size()) && rowIds[r + 1] == page.adviceRowId) {
        rowIds.erase(rowIds.begin() + r + 1);
        table.deleteRows({below}, ui::RowAnimation::Bottom);
        if (page.swapsArrow)
            if (auto cell = behaviourCell(page, table, ip)) cell->setButtonImage(kArrowDown);
        return;
    }
    // The list changes before the table is told, because the table's row count is taken from it.
    rowIds.insert(rowIds.begin() + r + 1, page.adviceRowId);
    table.insertRows({below}, ui::RowAnimation::Top);
    // The new row went in below, so ip still names the tapped row.
    auto cell = behaviourCell(page, table, ip);
    if (!cell) return;
    if (page.swapsArrow) cell->setButtonImage(kArrowUp);
    auto name = cell->label1.lock();
    if (!name) return;
    // Matches by the name on the cell because open advice rows shift row numbers. The index found
    // also selects the journal code, so journalCodes must keep the order of behaviours(). Closing
    // a row returns earlier and writes nothing.
    for (size_t i = 0; i < behaviours().size(); ++i)
        if (name->text() == behaviours()[i].name)
            writeJournal::writeJournalWithFirstNo(page.journalCodes[i], "");
}

}  // namespace trip
