/*
 * Carries a page from the preference alert to the guidance screen. The alert's button index is
 * turned into a kit preference, the plan is started with the page as receiver, and the kit's
 * callbacks then open the guidance screen, show an alert or write a log line. The free functions
 * beside it handle the user's position: starting the location service, framing the first fix and
 * reporting a failure.
 */
#include "vehicle/RoutePlanning.h"

#include <array>

#include "foundation/Log.h"
#include "kits/LocationManager.h"
#include "widgets/Alerts.h"

namespace routeplanning {

namespace {
constexpr const char* kCancel = "取消";
constexpr const char* kLocateFailed = "定位失败，请检查网络或者服务是否开启";
constexpr const char* kLocationOff = "定位服务未开启";
constexpr double kFirstFixSpan = 0.05;
constexpr std::array<const char*, 5> kPreferenceButtons = {"推荐", "最短时间", "最少收费", "最短距离",
                                                           "躲避拥堵"};
// Per button index 1 to 5.
constexpr std::array<int, 5> kRoutePagePreferences = {1, 2, 4, 2, 2};
// Differs from the route page's table in the fourth entry alone. The entries follow the order of
// the button titles, so a change to the titles has to be made in both tables.
constexpr std::array<int, 5> kParkingGuidePreferences = {1, 2, 4, 1, 2};
}  // namespace

std::optional<int> preferenceFor(Planner planner, int buttonIndex) {
    // Keeps the table index in range: index 0 is the cancel button, so button 3 reads table[2],
    // which is 4 for both planners.
    if (buttonIndex < 1 || buttonIndex > static_cast<int>(kPreferenceButtons.size())) return std::nullopt;
    const auto& table = planner == Planner::RoutePage ? kRoutePagePreferences : kParkingGuidePreferences;
    return table[buttonIndex - 1];
}

// An empty result makes routePlanDidFailed stay silent, so a new code needs a case here before the
// user sees anything of it.
std::optional<PlanAlert> alertForPlanError(int code) {
    switch (code) {
        case 100:
            return PlanAlert{"获取地理位置失败", std::nullopt};
        case 101:
            return PlanAlert{"无法发起算路", "请检查网络是否畅通"};
        case 102:
            return PlanAlert{"定位服务未开启", std::nullopt};
        case 103:
            return PlanAlert{"起点与终点距离太近", std::nullopt};
        case 104:
            return PlanAlert{"目的地输入有误", std::nullopt};
        case 105:
            return PlanAlert{"两次算数时间间隔太短", "请稍后再试"};
        default:
            return std::nullopt;
    }
}

std::vector<kits::RoutePlanNode> nodesFor(const std::vector<kits::Coordinate>& points) {
    std::vector<kits::RoutePlanNode> nodes;
    // The order turns round here: a coordinate has its latitude first, a node its longitude.
    for (const auto& p : points) nodes.push_back({{p.longitude, p.latitude, 1}});
    return nodes;
}

void showNoDestination() {
    widgets::showAlert(std::string(kNoDestination), std::nullopt);
}

void showPreferenceAlert(const std::shared_ptr<ui::AlertViewDelegate>& receiver) {
    ui::AlertView::create(std::string(kPreferenceTitle), std::nullopt, receiver, kCancel,
                          std::vector<std::string>(kPreferenceButtons.begin(), kPreferenceButtons.end()))
        ->show();
}

void RoutePlanningPage::planWithButton(Planner planner, int buttonIndex, kits::Coordinate from,
                                       kits::Coordinate to) {
    const auto preference = preferenceFor(planner, buttonIndex);
    // Cancel and unknown indexes end here, before the kit is asked for anything.
    if (!preference) return;
    kits::NavigationService::shared().startNaviRoutePlan(
        *preference, nodesFor({from, to}), std::static_pointer_cast<kits::RoutePlanReceiver>(planningSelf()));
}

void RoutePlanningPage::routePlanDidFinished(const fnd::Value&) {
    kits::NavigationService::shared().showNaviUI(
        0, std::static_pointer_cast<kits::NaviUIReceiver>(planningSelf()), true);
}

void RoutePlanningPage::routePlanDidFailed(const kits::KitError& error, const fnd::Value&) {
    if (auto alert = alertForPlanError(error.code)) widgets::showAlert(alert->title, alert->message);
}

void RoutePlanningPage::routePlanDidUserCanceled(const fnd::Value&) {
    fnd::log("算路取消");
}

void restartNavigationServices() {
    auto& kit = kits::NavigationService::shared();
    kit.stopServices();
    kit.startServicesAsync(nullptr, nullptr);
}

// The service is taken by reference, so the one made on first use stays with the page and is used
// again on later calls.
void startLocating(std::shared_ptr<kits::LocationService>& service,
                   const std::shared_ptr<kits::LocationServiceReceiver>& receiver) {
    const auto status = kits::LocationManager::authorizationStatus();
    if (status == kits::LocationAuthorization::Restricted || status == kits::LocationAuthorization::Denied) {
        widgets::showAlert(std::string(kLocationOff), std::nullopt);
        // Leaves the caller's pointer as it was, which is null if no service was made before.
        return;
    }
    kits::LocationManager manager;
    manager.requestAlwaysAuthorization();
    manager.requestWhenInUseAuthorization();
    if (!service) service = kits::LocationService::make();
    // Set before the start, so that the first update already has a receiver, and set again on
    // later calls, so a reused service reports to the current one.
    service->setReceiver(receiver);
    service->stopUserLocationService();
    service->startUserLocationService();
}

void showFirstFix(kits::MapView& map, kits::Coordinate at) {
    // The span is the full width and height: at latitude 30 the map reaches from 29.975 to 30.025.
    map.setRegion({at, {kFirstFixSpan, kFirstFixSpan}}, true);
    // The user's mark is off while the tracking mode changes and comes back once following has
    // stopped.
    map.setShowsUserLocation(false);
    map.setUserTrackingMode(kits::MapView::TrackingNone);
    map.setShowsUserLocation(true);
}

void showLocateFailed() {
    widgets::showAlert(std::string(kLocateFailed), std::nullopt);
}

}  // namespace routeplanning
