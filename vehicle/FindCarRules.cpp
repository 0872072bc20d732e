/*
 * Turns a vehicle reply into the car's raw position, reads the map kit's converted coordinate, and
 * derives the distance text and route kind. The text and the route kind share one limit, so metres
 * and walking switch to kilometres and driving together.
 */
#include "vehicle/FindCarRules.h"

#include "foundation/Format.h"
#include "vehicle/Base64Text.h"
#include "vehicle/Positions.h"

namespace findcar {

namespace {
constexpr double kWalkingLimit = 1000.0;

std::optional<std::string> textMember(const fnd::Value& v, const char* key) {
    const auto& m = fnd::member(v, key);
    if (!m.is_string()) return std::nullopt;
    return m.get<std::string>();
}
}  // namespace

std::optional<CarFix> carFixOf(const fnd::Bytes& body) {
    auto reply = fnd::parseJson(body);
    if (!reply || !reply->is_object()) return std::nullopt;
    const auto& code = fnd::member(*reply, "errCode");
    // A numeric 0 is refused; only the text "0" counts.
    if (!code.is_string() || code.get<std::string>() != "0") return std::nullopt;
    const auto at = positions::read(fnd::member(*reply, "lat"), fnd::member(*reply, "lng"));
    return CarFix{at.latitude, at.longitude};
}

kits::Coordinate mapCoordinateOf(const fnd::Value& converted) {
    // Latitude comes first in Coordinate, hence y before x.
    return {base64text::numberFromBase64String(textMember(converted, "y")),
            base64text::numberFromBase64String(textMember(converted, "x"))};
}

double distanceBetween(kits::Coordinate a, kits::Coordinate b) {
    return kits::mapPointDistance(kits::coordinateToMapPoint(a), kits::coordinateToMapPoint(b));
}

std::string distanceText(double metres) {
    // The limit is tested before rounding: 999.6 shows "1000m" and still walks, while 1000 shows
    // "1.0km".
    if (metres < kWalkingLimit) return fnd::format("%.0fm", fnd::roundHalfAway(metres));
    return fnd::format("%.1fkm", metres / 1000.0);
}

kits::RouteKind routeKindFor(double metres) {
    return metres < kWalkingLimit ? kits::RouteKind::Walking : kits::RouteKind::Driving;
}

}  // namespace findcar
