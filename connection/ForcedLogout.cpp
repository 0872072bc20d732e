#include "connection/ForcedLogout.h"

#include <mutex>

#include "connection/HomePageHook.h"
#include "connection/clearLoginState.h"
#include "foundation/Log.h"

namespace {

struct Shown {
    ForcedLogoutAlert alert;
    std::function<void()> onTap;
};

std::vector<Shown>& shown() {
    static std::vector<Shown> list;
    return list;
}

// Returns the page's navigation stack to its root page, animated.
void popToRoot(const std::shared_ptr<defaultScoketDelegate>& /*page*/) {
    // Pages and navigation stacks join with the UI toolkit's controllers; until then there is
    // no stack to pop.
}

}  // namespace

void runForcedLogout(const std::shared_ptr<defaultScoketDelegate>& page) {
    clearLoginState();
    if (!page) return;
    popToRoot(page);
    stopHomePageRefreshIfHome(page);
}

void presentForcedLogout(std::weak_ptr<defaultScoketDelegate> page) {
    fnd::log(std::string("alert: ") + kForcedLogoutTitle);
    Shown entry;
    entry.alert = ForcedLogoutAlert{kForcedLogoutTitle, "", {kForcedLogoutButton}, false};
    entry.onTap = [page = std::move(page)] { runForcedLogout(page.lock()); };
    shown().push_back(std::move(entry));
}

std::vector<ForcedLogoutAlert> shownForcedLogoutAlerts() {
    std::vector<ForcedLogoutAlert> out;
    for (const auto& s : shown()) out.push_back(s.alert);
    return out;
}

bool tapForcedLogoutAlert(size_t index) {
    if (index >= shown().size() || shown()[index].alert.answered) return false;
    shown()[index].alert.answered = true;
    auto onTap = std::move(shown()[index].onTap);
    onTap();
    return true;
}
