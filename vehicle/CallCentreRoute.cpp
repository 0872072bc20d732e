/*
 * Builds the JSON bodies of the route query and the journal event, and turns the route reply into
 * a kind, a preference and via points. Nothing is kept between calls; a reply moves from Failed to
 * NoPoints to Route as it passes each check.
 */
#include "vehicle/CallCentreRoute.h"

#include "connection/ErrCode.h"
#include "vehicle/Positions.h"

namespace callcentre {

fnd::Value routeRequestBody(fnd::Value requestTemplate, const std::optional<std::string>& userId) {
    if (!requestTemplate.is_object()) requestTemplate = fnd::Value::object();
    if (userId) requestTemplate["userId"] = *userId;
    return requestTemplate;
}

fnd::Value journalEventBody(const std::optional<std::string>& userId) {
    return {{"userId", userId.value_or("")}, {"deviceType", "0"}, {"funcNo", "7"}, {"msgType", "107"}};
}

RouteReply readRouteReply(std::string_view body) {
    const auto json = fnd::parseJson(body);
    RouteReply reply;
    // A body that is not JSON also leaves here as Failed, which is what makes dereferencing json
    // below valid.
    if (errCodeOf(json) != "0") return reply;
    reply.kind = RouteReply::Kind::NoPoints;
    reply.routePlanMod = fnd::intValue(fnd::member(*json, "routePlanMod"));
    const fnd::Value& points = fnd::member(*json, "viaPoints");
    if (!points.is_array()) return reply;
    for (const auto& point : points) {
        if (!point.is_object()) continue;
        reply.viaPoints.push_back(
            positions::read(fnd::member(point, "viaLat"), fnd::member(point, "viaLng")));
    }
    // An array holding no objects at all stays NoPoints.
    if (!reply.viaPoints.empty()) reply.kind = RouteReply::Kind::Route;
    return reply;
}

}  // namespace callcentre
