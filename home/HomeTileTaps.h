#pragma once
// What a tap on a menu tile does: the answer of home::decideTap carried out (its journal event,
// the page it opens, or the alert or member login it asks for).

#include <functional>
#include <string>

#include "home/BJGridItem.h"
#include "home/HomeRules.h"
#include "ui/Page.h"

namespace home {

struct TileTapActions {
    std::function<void(const ui::PagePtr&)> push;  // hides the tab bar while pushed
    std::function<ui::PagePtr(const std::string&)> scene;
};

// `count` counts the add tile, which is the last one. The gates are read at the tap.
void tapTile(const BJGridItem& item, long count, const TileTapActions& actions);

// The gates the home page and its tiles share.
bool loggedIn();
// Only a "dcmNo" that is the empty text means no unit; a missing profile or key does not.
bool unitUnbound();
void showUnboundAlert();

}  // namespace home
