/*
 * Stands in for a push service: each static call goes into a shared call record and nothing is
 * sent over a network. The record, the scheduled notifications, the remote handler and the bind
 * requests live in one PushStandIn attached to the current Runtime. Bind completions and remote
 * payloads reach their callbacks through the main loop, not inside the call that caused them.
 */
#include "kits/PushChannel.h"

#include "foundation/Runtime.h"

namespace kits {

using fnd::Value;

PushStandIn& pushStandIn() {
    return fnd::Runtime::current().attached<PushStandIn>();
}

fnd::Value defaultPushBinding() {
    return Value::object({{"channel_id", "4715203398216650231"},
                          {"user_id", "1093382746501288410"},
                          {"request_id", "2318807461"}});
}

void PushChannel::registerChannel(const fnd::Value& launchOptions, const std::string& apiKey, int pushMode,
                                  const std::string& firstAction, const std::string& secondAction,
                                  const std::string& category, bool isDebug) {
    // The API key is a deployment setting; the record keeps it so tests can see the right one
    // was passed, but it is never logged.
    pushStandIn().calls.add("registerChannel",
                            Value::array({launchOptions.is_null() ? Value() : launchOptions, apiKey, pushMode,
                                          firstAction, secondAction, category, isDebug}));
}

void PushChannel::handleNotification(const fnd::Value& payload) {
    pushStandIn().calls.add("handleNotification", Value::array({payload}));
}

void PushChannel::registerDeviceToken(const std::string& tokenBytes) {
    // The token is copied by its whole range into a binary value, so zero bytes and bytes that are
    // not text stay in the record.
    pushStandIn().calls.add("registerDeviceToken",
                            Value::array({Value::binary({tokenBytes.begin(), tokenBytes.end()})}));
}

void PushChannel::showLocalNotificationAtFront(const fnd::Value& notification,
                                               const std::string& identifierKey) {
    pushStandIn().calls.add("showLocalNotificationAtFront", Value::array({notification, identifierKey}));
}

void PushChannel::scheduleLocalNotification(const LocalNotification& n) {
    auto& s = pushStandIn();
    s.calls.add("scheduleLocalNotification",
                Value::array({n.fireAfter, n.body, n.badge, n.actions, n.userInfo}));
    // The mutex covers the list only; the call record locks itself, so the add above needs no lock
    // here.
    std::lock_guard lock(s.mutex_);
    s.scheduled_.push_back(n);
}

void PushChannel::bindChannel(BindCompletion completion) {
    auto& s = pushStandIn();
    s.calls.add("bindChannel");
    // The request carries no information, hence the constant 0. Without a responder's answer it
    // stays pending until a test answers it, and an empty completion still uses up its answer.
    s.binds.submit(0, [completion = std::move(completion)](const PushStandIn::BindAnswer& a) {
        if (completion) completion(a.result, a.error);
    });
}

void PushStandIn::setRemoteNotificationHandler(std::function<void(const fnd::Value&)> handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

bool PushStandIn::deliverRemoteNotification(const fnd::Value& payload) {
    std::function<void(const fnd::Value&)> handler;
    {
        std::lock_guard lock(mutex_);
        // The copy taken here is the one delivered, so replacing the handler before the main loop
        // runs does not redirect this payload.
        handler = handler_;
    }
    if (!handler) return false;
    fnd::dispatchMain([handler, payload] { handler(payload); });
    return true;
}

std::vector<LocalNotification> PushStandIn::scheduled() const {
    std::lock_guard lock(mutex_);
    return scheduled_;
}

}  // namespace kits
