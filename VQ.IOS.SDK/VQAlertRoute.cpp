#include "VQ.IOS.SDK/VQAlertRoute.h"

#include <mutex>
#include <optional>

#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"

namespace {

std::mutex gMutex;
std::vector<VQAlertRecord> gShown;

ui::AlertViewPtr showOnMain(const VQAlertRecord& alert,
                            const std::shared_ptr<ui::AlertViewDelegate>& delegate) {
    std::optional<std::string> title;
    if (!alert.title.empty()) title = alert.title;
    std::optional<std::string> cancel;
    std::vector<std::string> others = alert.buttons;
    if (alert.firstIsCancel && !others.empty()) {
        cancel = others.front();
        others.erase(others.begin());
    }
    auto view = ui::AlertView::create(std::move(title), alert.message, delegate, std::move(cancel),
                                      std::move(others));
    view->setTag(alert.tag);
    // Only a test's runtime keeps the record; a real run would hold every alert to its end.
    if (fnd::Runtime::installed() && fnd::Runtime::current().isVirtual()) {
        std::lock_guard lock(gMutex);
        gShown.push_back(alert);
    }
    view->show();
    return view;
}

}  // namespace

ui::AlertViewPtr VQAlertRoute::show(VQAlertRecord alert,
                                    const std::shared_ptr<ui::AlertViewDelegate>& delegate) {
    if (fnd::Runtime::installed() && !fnd::isMainThread()) {
        // Views are made on main only; the delegate is held until then, as a shown alert would.
        fnd::dispatchMain([alert = std::move(alert), delegate] { showOnMain(alert, delegate); });
        return nullptr;
    }
    return showOnMain(alert, delegate);
}

std::vector<VQAlertRecord> VQAlertRoute::shown() {
    std::lock_guard lock(gMutex);
    return gShown;
}

void VQAlertRoute::clearShown() {
    std::lock_guard lock(gMutex);
    gShown.clear();
}
