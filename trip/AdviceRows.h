#pragma once
// The behaviour rows and their advice rows, shared by the four trip pages that show them: how a
// behaviour row is filled, which advice an advice row shows, and the toggle that opens or
// closes one advice row under a behaviour row (one row inserted or deleted, no reload).

#include <memory>
#include <string>
#include <vector>

#include "trip/TravelCells.h"
#include "trip/TravelRules.h"
#include "ui/TableView.h"

namespace trip {

// The advice each behaviour row showed when it was last filled.
struct AdviceTextHolders {
    std::string addLabelStr, turnLabelStr, brakeLabelStr;
    std::string& holderOf(Behaviour b);
};

// Fills behaviour row `row` of `rowIds` from the page's dictionary and stores its advice.
void fillBehaviourRow(const BehaviourPage& page, TravelAnalysisFiveTableViewCell& cell,
                      const std::vector<std::string>& rowIds, int row, const fnd::Value& dic,
                      const std::weak_ptr<TravelAnalysisFiveTableViewCellDelegate>& delegate,
                      AdviceTextHolders& holders);
// The advice an advice row at `row` shows: the holder of the behaviour row above it.
std::string adviceAt(const std::vector<std::string>& rowIds, int row, AdviceTextHolders& holders);

// Opens the advice row under the behaviour row at `ip`, or closes it when it is open. Rows of
// other kinds change nothing.
void cellClick(const BehaviourPage& page, ui::TableView& table, std::vector<std::string>& rowIds,
               const ui::IndexPath& ip);

}  // namespace trip
