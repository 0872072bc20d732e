#pragma once
// The turn-by-turn navigation kit: its services (init, stop, asynchronous start), route plans
// through a node list with a preference, the plan's outcome, and the guidance screen.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kits/Geo.h"
#include "kits/Recorder.h"

namespace kits {

struct NaviPosition {
    double x = 0;  // longitude
    double y = 0;  // latitude
    int eType = 1;
    bool operator==(const NaviPosition&) const = default;
};
struct RoutePlanNode {
    NaviPosition pos;
    bool operator==(const RoutePlanNode&) const = default;
};

class RoutePlanReceiver {
  public:
    virtual ~RoutePlanReceiver() = default;
    virtual void routePlanDidFinished(const fnd::Value& /*userInfo*/) {}
    virtual void routePlanDidFailed(const KitError& /*error*/, const fnd::Value& /*userInfo*/) {}
    virtual void routePlanDidUserCanceled(const fnd::Value& /*userInfo*/) {}
};

class NaviUIReceiver {
  public:
    virtual ~NaviUIReceiver() = default;
    virtual void onExitNaviUI(const fnd::Value& /*extraInfo*/) {}
};

struct RoutePlan {
    int preference = 0;
    std::vector<RoutePlanNode> nodes;
    fnd::Value userInfo;
};

// How a plan ends.
struct RoutePlanOutcome {
    enum class Kind { Finished, Failed, Cancelled };
    Kind kind = Kind::Finished;
    int errorCode = 0;  // for Failed
    static RoutePlanOutcome finished() { return {Kind::Finished, 0}; }
    static RoutePlanOutcome failed(int code) { return {Kind::Failed, code}; }
    static RoutePlanOutcome cancelled() { return {Kind::Cancelled, 0}; }
};

class NavigationService {
  public:
    static NavigationService& shared();

    void initServices();
    void stopServices();
    // Starts the services on the main loop; either callback may be empty.
    void startServicesAsync(std::function<void()> success, std::function<void()> fail);
    bool servicesRunning() const { return running_; }

    // The route-plan service.
    void startNaviRoutePlan(int preference, std::vector<RoutePlanNode> nodes,
                            std::weak_ptr<RoutePlanReceiver> receiver, fnd::Value userInfo = nullptr);
    // The UI service: opens the guidance screen for the last planned route.
    void showNaviUI(int type, std::weak_ptr<NaviUIReceiver> receiver, bool isNeedLandscape);

  private:
    bool running_ = false;
};

class NavigationStandIn {
  public:
    CallRecord calls;
    AnswerDesk<RoutePlan, RoutePlanOutcome> plans;
    // Whether startServicesAsync succeeds.
    bool startSucceeds = true;
    int startCount() const { return static_cast<int>(calls.count("startServicesAsync")); }
    int stopCount() const { return static_cast<int>(calls.count("stopServices")); }
    std::vector<RoutePlan> recordedPlans() const;

  private:
    friend class NavigationService;
    mutable std::mutex mutex_;
    std::vector<RoutePlan> recorded_;
};

NavigationStandIn& navigationStandIn();

fnd::Value toValue(const RoutePlanNode& n);

}  // namespace kits
