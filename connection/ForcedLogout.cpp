#include "connection/ForcedLogout.h"

#include "connection/HomePageHook.h"
#include "connection/clearLoginState.h"
#include "connection/defaultScoketDelegate.h"
#include "ui/AlertView.h"
#include "ui/NavigationStack.h"
#include "ui/Page.h"

void runForcedLogout(const std::shared_ptr<defaultScoketDelegate>& page) {
    clearLoginState();
    if (!page) return;
    if (auto asPage = std::dynamic_pointer_cast<ui::Page>(page)) {
        if (auto stack = asPage->navigationController()) stack->popToRootViewControllerAnimated(true);
    }
    stopHomePageRefreshIfHome(page);
}

void presentForcedLogout(std::weak_ptr<defaultScoketDelegate> page) {
    auto alert = ui::AlertView::create(kForcedLogoutTitle, std::nullopt, nullptr, kForcedLogoutButton);
    alert->setHandler([page = std::move(page)](ui::AlertView&, int) { runForcedLogout(page.lock()); });
    alert->show();
}
