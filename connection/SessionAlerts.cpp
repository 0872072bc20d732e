/*
 * Keeps the presenter in a slot attached to the current runtime, with a mutex so it can be set and
 * fetched from different threads.
 */
#include "connection/SessionAlerts.h"

#include <mutex>

#include "foundation/Runtime.h"

namespace {

struct SessionAlertsSlot {
    std::mutex mutex;
    std::shared_ptr<SessionAlerts> alerts;
};

}  // namespace

void setSessionAlerts(std::shared_ptr<SessionAlerts> alerts) {
    auto& slot = fnd::Runtime::current().attached<SessionAlertsSlot>();
    std::lock_guard lock(slot.mutex);
    slot.alerts = std::move(alerts);
}

std::shared_ptr<SessionAlerts> sessionAlerts() {
    // Without a runtime there is no slot to look in, so the answer is null.
    if (!fnd::Runtime::installed()) return nullptr;
    auto& slot = fnd::Runtime::current().attached<SessionAlertsSlot>();
    std::lock_guard lock(slot.mutex);
    // The returned copy keeps the presenter alive for its caller even if it is replaced right
    // afterwards.
    return slot.alerts;
}
