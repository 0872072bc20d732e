#include "VQ.IOS.SDK/VQAlertRoute.h"

#include <mutex>

namespace {

std::mutex gMutex;
std::vector<VQAlertRecord> gShown;

}  // namespace

void VQAlertRoute::show(VQAlertRecord alert) {
    std::lock_guard lock(gMutex);
    gShown.push_back(std::move(alert));
}

std::vector<VQAlertRecord> VQAlertRoute::shown() {
    std::lock_guard lock(gMutex);
    return gShown;
}

void VQAlertRoute::clearShown() {
    std::lock_guard lock(gMutex);
    gShown.clear();
}
