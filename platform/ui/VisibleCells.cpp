/*
 * Swaps a view behind a cell through the caller's slot; a null view just empties the slot.
 */
#include "ui/VisibleCells.h"

namespace ui::cells {

void replaceBackground(View& cell, ViewPtr& slot, ViewPtr view) {
    if (slot) slot->removeFromSuperview();
    slot = std::move(view);
    if (slot) cell.insertSubview(slot, 0);
    cell.setNeedsLayout();
}

void replaceSelectedBackground(View& cell, const ViewPtr& background, ViewPtr& slot, ViewPtr view,
                               bool selected) {
    if (slot) slot->removeFromSuperview();
    slot = std::move(view);
    if (slot) {
        // With a background at index 0 this one goes to 1; without one it takes 0 itself.
        cell.insertSubview(slot, background ? 1 : 0);
        slot->setHidden(!selected);
    }
    cell.setNeedsLayout();
}

}  // namespace ui::cells
