/*
 * Keeps one process-wide callback slot, which registering replaces and the refresh stop calls.
 */
#include "connection/HomePageHook.h"

namespace {

HomePageRefreshStopper& registered() {
    static HomePageRefreshStopper stopper;
    return stopper;
}

}  // namespace

void setHomePageRefreshStopper(HomePageRefreshStopper stopper) {
    registered() = std::move(stopper);
}

bool stopHomePageRefreshIfHome(const std::shared_ptr<defaultScoketDelegate>& page) {
    // Calling an empty std::function would throw.
    if (!page || !registered()) return false;
    return registered()(page);
}
