#include "kits/HostDefaults.h"

#include <cmath>
#include <numbers>

#include "foundation/Device.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "kits/CallCenter.h"
#include "kits/Camera.h"
#include "kits/LocationManager.h"
#include "kits/MapKit.h"
#include "kits/Navigation.h"
#include "kits/PushChannel.h"
#include "kits/WebPages.h"

namespace kits {
namespace {

// A point `metres` from `c` at a bearing (degrees clockwise from north).
Coordinate toward(Coordinate c, double metres, double bearing) {
    double a = bearing * std::numbers::pi / 180;
    double north = metres * std::cos(a) / 111320.0, east = metres * std::sin(a) / 111320.0;
    return {c.latitude + north, c.longitude + east / std::cos(c.latitude * std::numbers::pi / 180)};
}

// Each search word's places lie on a bearing of their own (one of four, from the word's bytes),
// so car parks and fuel stations near the same spot do not stand on one another's pins.
double bearingOf(const std::string& keyword) {
    unsigned sum = 0;
    for (unsigned char ch : keyword) sum += ch;
    return 45 + 90.0 * (sum % 4);
}

Coordinate between(Coordinate a, Coordinate b, double t) {
    return {a.latitude + (b.latitude - a.latitude) * t, a.longitude + (b.longitude - a.longitude) * t};
}

// A dialled number plays one call on the call stand-in, as a person who calls and hangs up.
void playDialledCall(const std::string& url) {
    if (url.rfind("tel:", 0) != 0) return;
    callStandIn().fireCallState(CallState::Dialing, url);
    fnd::dispatchAfter(1, [url] { callStandIn().fireCallState(CallState::Connected, url); });
    fnd::dispatchAfter(3, [url] { callStandIn().fireCallState(CallState::Disconnected, url); });
}

}  // namespace

Coordinate hostDefaultPosition() {
    return {31.230416, 121.473701};
}

void installHostDefaults() {
    auto& map = mapKitStandIn();
    map.setNetworkState(0);
    map.setStartFix(UserLocation{hostDefaultPosition(), 0});
    // Pages that need the user and something fetched later (the car) see both in time.
    map.setRepeatInterval(1.0);
    map.geocodes.setResponder([](const Coordinate& c) -> std::optional<ReverseGeoCodeAnswer> {
        ReverseGeoCodeAnswer a;
        a.result.address = "上海市黄浦区人民大道200号";
        a.result.addressDetail = {"上海市", "上海市", "黄浦区", "人民大道", "200号"};
        a.result.location = c;
        return a;
    });
    map.routes.setResponder([](const RouteRequest& r) -> std::optional<RouteAnswer> {
        RouteAnswer a;
        Route route;
        Coordinate p1 = between(r.from.pt, r.to.pt, 1.0 / 3), p2 = between(r.from.pt, r.to.pt, 2.0 / 3);
        route.steps = {{{r.from.pt}, {p1}, "沿人民大道向东行驶"},
                       {{p1}, {p2}, "右转进入西藏中路"},
                       {{p2}, {r.to.pt}, "到达终点"}};
        a.result.routes.push_back(route);
        return a;
    });
    map.places.setResponder([](const NearbySearchOption& o) -> std::optional<PoiAnswer> {
        PoiAnswer a;
        const char* areas[] = {"人民广场", "南京东路", "外滩"};
        const double metres[] = {300, 800, 1500};
        for (int i = 0; i < 3; ++i)
            a.result.poiInfoList.push_back({o.keyword + "(" + areas[i] + ")",
                                            std::string("上海市黄浦区") + areas[i],
                                            toward(o.location, metres[i], bearingOf(o.keyword))});
        return a;
    });
    navigationStandIn().startSucceeds = true;
    navigationStandIn().plans.setResponder(
        [](const RoutePlan&) -> std::optional<RoutePlanOutcome> { return RoutePlanOutcome::finished(); });
    locationPermissionStandIn().status = LocationAuthorization::WhenInUse;
    locationPermissionStandIn().servicesEnabled = true;
    cameraStandIn().status = CameraAuthorization::Authorized;
    if (fnd::Runtime::installed()) fnd::urlOpener().setHandler(playDialledCall);
    pushStandIn().binds.setResponder([](const int&) -> std::optional<PushStandIn::BindAnswer> {
        return PushStandIn::BindAnswer{defaultPushBinding(), std::nullopt};
    });
    installWebEngine();
}

}  // namespace kits
