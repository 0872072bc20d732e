#pragma once
// The dealer query page's views as its scene lays them out: the search strip, the city button,
// the heading, the dealer list, the brand control of the navigation bar, the rows of the hotline
// and brand lists and the texts of a dealer row. The page wires the actions and keeps the views.

#include <memory>
#include <string>

#include "dealer/VQ4SShopCell.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ListPopover.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"

namespace queryscene {

// The grey strip under the navigation bar and the search bar on it; both added to `root`.
std::shared_ptr<ui::SearchBar> searchStrip(const ui::ViewPtr& root,
                                           const std::shared_ptr<ui::SearchBarDelegate>& delegate);
// The city button at the right end of the strip; added to `root`.
ui::ButtonPtr cityButton(const ui::ViewPtr& root);
// The bold heading under the strip; added to `root`.
ui::LabelPtr headingLabel(const ui::ViewPtr& root);
// The dealer list under the heading down to the screen's foot; added to `root`.
std::shared_ptr<ui::TableView> dealerTable(const ui::ViewPtr& root,
                                           const std::shared_ptr<ui::TableViewDataSource>& source,
                                           const std::shared_ptr<ui::TableViewDelegate>& delegate);

// The right bar item's view: the brand's text and the arrow button beside it.
struct BrandControl {
    ui::ViewPtr holder;
    ui::LabelPtr label;
    ui::ButtonPtr button;
};
BrandControl brandControl(const std::string& text);

// The round image of a hotline row, picked or not.
ui::ImagePtr hotlineImage(bool picked);
// A hotline row: its name over the number it shows, the image marked for `picked`.
ui::TableViewCellPtr hotlineRow(ui::ListPopover& list, const std::string& name, const std::string& number,
                                bool picked);
// A brand row.
ui::TableViewCellPtr brandRow(ui::ListPopover& list, const std::string& text);

// The value of `row` in `list`; null for a row past its end or for a list that is none.
const fnd::Value& rowValue(const fnd::Value& list, int row);

// Shows a dealer record in its row: name, address, the sales (or in rescue mode the rescue)
// hotline, and the quick-adjustment mark where the dealer has it.
void showDealer(VQ4SShopCell& cell, const fnd::Value& record, bool rescue);

}  // namespace queryscene
