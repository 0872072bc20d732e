/*
 * Raises the forced-logout alert and runs what its button triggers. The alert's handler carries a
 * weak pointer and locks it only at the tap.
 */
#include "connection/ForcedLogout.h"

#include "connection/HomePageHook.h"
#include "connection/SessionAlerts.h"
#include "connection/clearLoginState.h"
#include "connection/defaultScoketDelegate.h"
#include "foundation/Log.h"

void runForcedLogout(const std::shared_ptr<defaultScoketDelegate>& page) {
    clearLoginState();
    // The login state is already cleared here, so a page that has since gone skips only the
    // navigation steps.
    if (!page) return;
    if (auto alerts = sessionAlerts()) alerts->returnToRoot(page);
    stopHomePageRefreshIfHome(page);
}

void presentForcedLogout(std::weak_ptr<defaultScoketDelegate> page) {
    auto alerts = sessionAlerts();
    if (!alerts) {
        // Nothing can show it, so nothing asks the user: the session stays as it is.
        fnd::log("forced logout: no session alert presenter, alert dropped");
        return;
    }
    alerts->showAlert(kForcedLogoutTitle, kForcedLogoutButton,
                      [page = std::move(page)] { runForcedLogout(page.lock()); });
}
