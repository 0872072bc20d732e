#include "kits/Navigation.h"

#include "foundation/Runtime.h"

namespace kits {

using fnd::Value;

NavigationStandIn& navigationStandIn() {
    return fnd::Runtime::current().attached<NavigationStandIn>();
}

NavigationService& NavigationService::shared() {
    return fnd::Runtime::current().attached<NavigationService>();
}

fnd::Value toValue(const RoutePlanNode& n) {
    return Value::array({n.pos.x, n.pos.y, n.pos.eType});
}

void NavigationService::initServices() {
    navigationStandIn().calls.add("initServices");
}

void NavigationService::stopServices() {
    navigationStandIn().calls.add("stopServices");
    running_ = false;
}

void NavigationService::startServicesAsync(std::function<void()> success, std::function<void()> fail) {
    auto& s = navigationStandIn();
    s.calls.add("startServicesAsync", Value::array({static_cast<bool>(success), static_cast<bool>(fail)}));
    // Read at call time, so changing startSucceeds after this call does not alter a start already
    // queued.
    bool ok = s.startSucceeds;
    // The service is the runtime's: the block finds it again rather than hold on to it.
    fnd::dispatchMain([ok, success = std::move(success), fail = std::move(fail)] {
        // Set before the callbacks, so a success block already finds the service running.
        shared().running_ = ok;
        if (ok && success) success();
        if (!ok && fail) fail();
    });
}

void NavigationService::startNaviRoutePlan(int preference, std::vector<RoutePlanNode> nodes,
                                           std::weak_ptr<RoutePlanReceiver> receiver, fnd::Value userInfo) {
    auto& s = navigationStandIn();
    Value nodeList = Value::array();
    // Must come before the nodes are moved into the plan below, or the recorded list would be
    // empty.
    for (const auto& n : nodes) nodeList.push_back(toValue(n));
    s.calls.add("startNaviRoutePlan", Value::array({preference, nodeList, userInfo}));
    RoutePlan plan{preference, std::move(nodes), userInfo};
    {
        std::lock_guard lock(s.mutex_);
        // Stores a copy, since the plan itself is moved into submit next.
        s.recorded_.push_back(plan);
    }
    s.plans.submit(std::move(plan), [receiver, userInfo](const RoutePlanOutcome& o) {
        // Held only weakly until the outcome arrives: a receiver that is gone by then hears
        // nothing, and one still alive is kept so through its callback.
        auto r = receiver.lock();
        if (!r) return;
        switch (o.kind) {
            case RoutePlanOutcome::Kind::Finished:
                r->routePlanDidFinished(userInfo);
                break;
            case RoutePlanOutcome::Kind::Failed:
                r->routePlanDidFailed(KitError{o.errorCode, "route plan failed"}, userInfo);
                break;
            case RoutePlanOutcome::Kind::Cancelled:
                r->routePlanDidUserCanceled(userInfo);
                break;
        }
    });
}

namespace {
// Until the toolkit can present kit pages, opening the guidance screen is recorded.
void presentGuidanceScreen(int type, bool landscape, const void* receiver) {
    recordPresentation({"navigation", "guidance", Value::object({{"type", type}, {"landscape", landscape}}),
                        receiver, true});
}
}  // namespace

void NavigationService::showNaviUI(int type, std::weak_ptr<NaviUIReceiver> receiver, bool isNeedLandscape) {
    navigationStandIn().calls.add("showNaviUI", Value::array({type, isNeedLandscape}));
    // An expired or empty receiver is passed on as null.
    presentGuidanceScreen(type, isNeedLandscape, receiver.lock().get());
}

std::vector<RoutePlan> NavigationStandIn::recordedPlans() const {
    // Held until the returned copy is made, so a concurrent push cannot disturb it.
    std::lock_guard lock(mutex_);
    return recorded_;
}

}  // namespace kits
