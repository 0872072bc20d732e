#pragma once
// The forced logout stops the home page's pull-to-refresh indicator when the request came from
// the home page itself. connection/ knows no pages, so the home module registers the check.

#include <functional>
#include <memory>

class defaultScoketDelegate;

// Returns true when `page` is exactly the home page class (not a subclass) and it has stopped
// the refresh indicator of its tile scroll view.
using HomePageRefreshStopper = std::function<bool(const std::shared_ptr<defaultScoketDelegate>& page)>;

// Replaces the registered check; an empty function removes it.
void setHomePageRefreshStopper(HomePageRefreshStopper stopper);
// Runs the registered check; false when none is registered or the page is not the home page.
bool stopHomePageRefreshIfHome(const std::shared_ptr<defaultScoketDelegate>& page);
