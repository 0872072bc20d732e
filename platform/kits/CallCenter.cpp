#include "kits/CallCenter.h"

#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"

namespace kits {

CallStandIn& callStandIn() {
    return fnd::Runtime::current().attached<CallStandIn>();
}

const char* callStateName(CallState s) {
    switch (s) {
        case CallState::Disconnected:
            return "disconnected";
        case CallState::Connected:
            return "connected";
        case CallState::Incoming:
            return "incoming";
        case CallState::Dialing:
            return "dialing";
    }
    return "unknown";
}

std::shared_ptr<CallCenter> CallCenter::make() {
    auto c = std::make_shared<CallCenter>();
    auto& s = callStandIn();
    s.calls.add("CallCenter.make");
    std::lock_guard lock(s.mutex_);
    s.centers_.push_back(c);
    return c;
}

CallCenter::~CallCenter() = default;

void CallCenter::setCallEventHandler(std::function<void(const CallEvent&)> handler) {
    callStandIn().calls.add("CallCenter.setCallEventHandler",
                            fnd::Value::array({static_cast<bool>(handler)}));
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

int CallStandIn::fireCallState(CallState state, const std::string& callId) {
    calls.add("fireCallState", fnd::Value::array({callStateName(state), callId}));
    std::vector<std::weak_ptr<CallCenter>> live;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(centers_, [](const std::weak_ptr<CallCenter>& w) { return w.expired(); });
        live = centers_;
    }
    CallEvent event{callId, state};
    for (const auto& w : live) {
        // The task holds a weak reference, so an observer destroyed before it runs is skipped,
        // though it is still counted in the returned total.
        fnd::dispatchBackground([w, event] {
            auto c = w.lock();
            if (!c) return;
            std::function<void(const CallEvent&)> handler;
            {
                std::lock_guard lock(c->mutex_);
                // Copied under the lock but called after its release, so a handler may install
                // another one without deadlocking on this non-recursive mutex.
                handler = c->handler_;
            }
            if (handler) handler(event);
        });
    }
    return static_cast<int>(live.size());
}

}  // namespace kits
