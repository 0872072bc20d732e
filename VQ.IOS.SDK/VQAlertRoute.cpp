#include "VQ.IOS.SDK/VQAlertRoute.h"

#include <mutex>

#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"

namespace {

std::mutex gMutex;
std::vector<VQAlertRecord> gShown;

// The presenter hangs on the runtime, so each test's runtime starts without one.
struct PresenterSlot {
    std::mutex mutex;
    std::shared_ptr<VQAlertPresenter> presenter;
};

void showOnMain(const VQAlertRecord& alert, std::shared_ptr<VQAlertPresenter> presenter) {
    if (!presenter) presenter = VQAlertRoute::presenter();
    if (!presenter) {
        if (fnd::Runtime::installed())
            fnd::sdkLog("VQAlertRoute", "show", "没有显示提示的界面,提示未显示:" + alert.message);
        return;
    }
    // Only a test's runtime keeps the record; a real run would hold every alert to its end.
    if (fnd::Runtime::installed() && fnd::Runtime::current().isVirtual()) {
        std::lock_guard lock(gMutex);
        gShown.push_back(alert);
    }
    presenter->present(alert);
}

}  // namespace

void VQAlertRoute::show(VQAlertRecord alert) {
    show(std::move(alert), nullptr);
}

void VQAlertRoute::show(VQAlertRecord alert, std::shared_ptr<VQAlertPresenter> presenter) {
    if (fnd::Runtime::installed() && !fnd::isMainThread()) {
        // Views are made on main only; the presenter, and what it holds, waits until then.
        fnd::dispatchMain(
            [alert = std::move(alert), presenter = std::move(presenter)] { showOnMain(alert, presenter); });
        return;
    }
    showOnMain(alert, std::move(presenter));
}

void VQAlertRoute::setPresenter(std::shared_ptr<VQAlertPresenter> presenter) {
    auto& slot = fnd::Runtime::current().attached<PresenterSlot>();
    std::lock_guard lock(slot.mutex);
    slot.presenter = std::move(presenter);
}

std::shared_ptr<VQAlertPresenter> VQAlertRoute::presenter() {
    if (!fnd::Runtime::installed()) return nullptr;
    auto& slot = fnd::Runtime::current().attached<PresenterSlot>();
    std::lock_guard lock(slot.mutex);
    return slot.presenter;
}

std::vector<VQAlertRecord> VQAlertRoute::shown() {
    std::lock_guard lock(gMutex);
    return gShown;
}

void VQAlertRoute::clearShown() {
    std::lock_guard lock(gMutex);
    gShown.clear();
}
