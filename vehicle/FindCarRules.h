#pragma once
// What the find-car page makes of its inputs, without views: the car's position in a
// vehicle-data reply, the map coordinate of the kit's converted texts, and the distance text
// and route kind between the user and the car.

#include <optional>
#include <string>

#include "foundation/Value.h"
#include "kits/Geo.h"
#include "kits/MapKit.h"

namespace findcar {

// The reply's raw position. Nothing when the body is not JSON or its "errCode" is not the
// text "0". "lat" and "lng" are read leniently: numbers or decimal texts, anything else 0; a
// pair that is no place on earth (1e30, infinite) is (0, 0), no position.
struct CarFix {
    double lat = 0;
    double lng = 0;
};
std::optional<CarFix> carFixOf(const fnd::Bytes& body);

// The map coordinate of the kit's conversion ({"x": longitude, "y": latitude}, Base64 texts);
// a text the decoder refuses reads as 0.
kits::Coordinate mapCoordinateOf(const fnd::Value& converted);

// Metres between two map coordinates through the kit's map points.
double distanceBetween(kits::Coordinate a, kits::Coordinate b);
// Below 1000 m whole metres rounded halves away ("999m", "1000m"); otherwise kilometres with
// one decimal ("1.0km").
std::string distanceText(double metres);
// Walking below 1000 m, driving otherwise.
kits::RouteKind routeKindFor(double metres);

}  // namespace findcar
