/*
 * Runs coordinates from replies and the location service through one check that replaces an
 * invalid pair as a whole: latitude 95 with longitude 10 keeps neither value.
 */
#include "vehicle/Positions.h"

namespace positions {

kits::Coordinate orNone(kits::Coordinate c) {
    return kits::isValidCoordinate(c) ? c : kits::Coordinate{};
}

kits::UserLocation orNone(kits::UserLocation l) {
    l.coordinate = orNone(l.coordinate);
    return l;
}

kits::Coordinate read(const fnd::Value& lat, const fnd::Value& lng) {
    return orNone(kits::Coordinate{fnd::doubleValue(lat), fnd::doubleValue(lng)});
}

kits::Coordinate userFix(const std::shared_ptr<kits::LocationService>& service) {
    return service ? orNone(service->userLocation().coordinate) : kits::Coordinate{};
}

}  // namespace positions
