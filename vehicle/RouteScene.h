#pragma once
// The route page's views as its scene lays them out: the traffic switch and the suggestion list
// over the map, the search field of the navigation bar, the bottom bar with its two buttons, the
// rows of the suggested places and the map's pins. The page wires the actions and the delegates.

#include <memory>

#include "kits/MapView.h"
#include "ui/Button.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "vehicle/SearchAddModel.h"

namespace routescene {

// The switch at the top right of `root`, showing `offImage`; added to `root`.
std::shared_ptr<ui::Button> trafficSwitch(ui::View& root, const char* offImage);
// Sized to take the room between the bar buttons when it is the title view.
std::shared_ptr<ui::SearchBar> searchField(const char* placeholder);
// The suggestion list over the whole of `root`, hidden; added to `root`.
std::shared_ptr<ui::TableView> suggestionList(ui::View& root,
                                              const std::shared_ptr<ui::TableViewDataSource>& source,
                                              const std::shared_ptr<ui::TableViewDelegate>& delegate);
// The map over the whole of `root`, with `above` brought back over it in that order.
std::shared_ptr<kits::MapView> mapUnder(ui::View& root, const std::vector<ui::ViewPtr>& above);

struct BottomBar {
    std::shared_ptr<ui::View> view;
    std::shared_ptr<ui::Button> call, start;
};
// The bar pinned to the bottom edge of `root`, `height` high, its two buttons side by side.
BottomBar bottomBar(ui::View& root, double height, const char* callTitle, const char* startTitle);

// A suggested place: its name over its subtitle.
ui::TableViewCellPtr placeRow(ui::TableView& table, const char* reuseId, const SearchAddModel& place);
// A purple pin for a plain point, a red one for a chosen place; nothing for any other annotation.
std::shared_ptr<kits::AnnotationView> pinViewFor(const kits::AnnotationPtr& annotation, const char* reuseId);

}  // namespace routescene
