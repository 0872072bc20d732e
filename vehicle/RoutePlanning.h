#pragma once
// What the route page and the parking guide share about planning a route for the navigation
// kit's guidance: the preference alert and each page's preference per button, the route nodes,
// and how a plan's outcome is shown (the guidance screen, or an alert by the error's code).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/Geo.h"
#include "kits/MapKit.h"
#include "kits/MapView.h"
#include "kits/Navigation.h"
#include "ui/AlertView.h"

namespace routeplanning {

inline constexpr const char* kNoDestination = "请先选择目的地";
inline constexpr const char* kPreferenceTitle = "请选择算路方式";

// Each page passes its own values: "最短距离" is 2 on the route page, 1 on the parking guide.
enum class Planner { RoutePage, ParkingGuide };

// The preference of a button of the preference alert; nothing for "取消" (index 0) or an index
// the alert does not have.
std::optional<int> preferenceFor(Planner planner, int buttonIndex);

struct PlanAlert {
    std::string title;
    std::optional<std::string> message;
};
// The alert of a failed plan's error code (100 to 105); nothing for any other code.
std::optional<PlanAlert> alertForPlanError(int code);

// Start first; x the longitude, y the latitude, coordinate type 1, positions unchanged.
std::vector<kits::RoutePlanNode> nodesFor(const std::vector<kits::Coordinate>& points);

// The alert "请先选择目的地" (one button "确定", no receiver).
void showNoDestination();
// The alert "请选择算路方式" with "取消" and the five preferences, answered to the receiver.
void showPreferenceAlert(const std::shared_ptr<ui::AlertViewDelegate>& receiver);

// A page that plans routes: the outcome opens the guidance screen (type 0, landscape allowed)
// or shows the failure's alert; a cancelled plan is only logged.
class RoutePlanningPage : public kits::RoutePlanReceiver, public kits::NaviUIReceiver {
  public:
    void routePlanDidFinished(const fnd::Value& userInfo) override;
    void routePlanDidFailed(const kits::KitError& error, const fnd::Value& userInfo) override;
    void routePlanDidUserCanceled(const fnd::Value& userInfo) override;

  protected:
    // Plans from `from` to `to` with the button's preference; nothing for "取消".
    void planWithButton(Planner planner, int buttonIndex, kits::Coordinate from, kits::Coordinate to);
    // The page as the kit's receivers (held weakly by the kit).
    virtual std::shared_ptr<RoutePlanningPage> planningSelf() = 0;
};

// A page's release restarts the navigation kit's services, without callbacks.
void restartNavigationServices();

// The user's position on both pages. Without location permission: the alert "定位服务未开启"
// and no service. Otherwise permission is asked for, the service is made on first use with the
// receiver, then stopped and started.
void startLocating(std::shared_ptr<kits::LocationService>& service,
                   const std::shared_ptr<kits::LocationServiceReceiver>& receiver);
// The first fix: the map shows 0.05 by 0.05 degrees around it and stops following the user.
void showFirstFix(kits::MapView& map, kits::Coordinate at);
// The alert of a location service that failed.
void showLocateFailed();

}  // namespace routeplanning
