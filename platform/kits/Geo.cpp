/*
 * Converts between degrees and spherical Mercator metres, and measures distances on the globe. Two
 * replaceable hooks, the GPS converter and the distance function, are stored per runtime behind
 * one mutex. The functions that use them fetch a copy through hook() and fall back to built-in
 * behaviour when it is empty.
 */
#include "kits/Geo.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <numbers>

#include "foundation/Codec.h"
#include "foundation/Runtime.h"

namespace kits {
namespace {

constexpr double kEarthRadius = 6378137.0;  // the Mercator sphere
constexpr double kMeanRadius = 6371008.8;

struct GeoHooks {
    std::mutex mutex;
    std::function<Coordinate(Coordinate)> converter;
    std::function<double(MapPoint, MapPoint)> distance;
};
GeoHooks& hooks() {
    return fnd::Runtime::current().attached<GeoHooks>();
}
// A hook as set now; none without a runtime, so the conversions also serve on their own.
template <class F>
F hook(F GeoHooks::*member) {
    // Returns an empty function, which callers read as "use the default". Otherwise the hook is
    // returned by copy, so it runs outside the lock and may itself call the setters.
    if (!fnd::Runtime::installed()) return {};
    auto& h = hooks();
    std::lock_guard lock(h.mutex);
    return h.*member;
}

std::string shortestText(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the end comes from res.ptr. 64 bytes are ample for
    // the shortest form of a double.
    return std::string(buf, res.ptr);
}

double radians(double deg) {
    return deg * std::numbers::pi / 180.0;
}
double degrees(double rad) {
    return rad * 180.0 / std::numbers::pi;
}

}  // namespace

fnd::Value gpsToMapCoordinate(Coordinate gps, int /*sourceType*/) {
    const auto converter = hook(&GeoHooks::converter);
    Coordinate map = converter ? converter(gps) : gps;
    fnd::Value out = fnd::Value::object();
    out["x"] = fnd::base64Encode(shortestText(map.longitude));
    out["y"] = fnd::base64Encode(shortestText(map.latitude));
    return out;
}

void setGpsConverter(std::function<Coordinate(Coordinate)> converter) {
    auto& h = hooks();
    std::lock_guard lock(h.mutex);
    h.converter = std::move(converter);
}

MapPoint coordinateToMapPoint(Coordinate c) {
    // Clamp short of the poles, where the projection is unbounded.
    double lat = std::clamp(c.latitude, -85.05112878, 85.05112878);
    // At the clamped latitude y is about 20037508, the same as x at longitude 180, so the map is
    // square. On the equator tan(pi/4) is 1 and its logarithm gives y = 0.
    return {kEarthRadius * radians(c.longitude),
            kEarthRadius * std::log(std::tan(std::numbers::pi / 4 + radians(lat) / 2))};
}

// Inverts the projection, but a latitude that was clamped comes back as about 85.05, not as its
// original value.
Coordinate mapPointToCoordinate(MapPoint p) {
    return {degrees(2 * std::atan(std::exp(p.y / kEarthRadius)) - std::numbers::pi / 2),
            degrees(p.x / kEarthRadius)};
}

bool isValidCoordinate(Coordinate c) {
    // Comparisons are false for NaN, so a NaN fails too.
    return c.latitude >= -90 && c.latitude <= 90 && c.longitude >= -180 && c.longitude <= 180;
}

double haversineMetres(Coordinate a, Coordinate b) {
    double dLat = radians(b.latitude - a.latitude);
    double dLon = radians(b.longitude - a.longitude);
    // The squared sines make the date line harmless: longitudes 179.5 and -179.5 differ by 359
    // degrees yet count as one degree apart.
    double h = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(radians(a.latitude)) *
                                                             std::cos(radians(b.latitude)) *
                                                             std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push the root just above 1 for opposite points, where asin would give NaN. One
    // degree of latitude comes to about 111195 metres.
    return 2 * kMeanRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

double mapPointDistance(MapPoint a, MapPoint b) {
    const auto distance = hook(&GeoHooks::distance);
    if (distance) return distance(a, b);
    // Unprojected first because Mercator stretches lengths away from the equator, about twofold at
    // latitude 60.
    return haversineMetres(mapPointToCoordinate(a), mapPointToCoordinate(b));
}

void setDistanceOverride(std::function<double(MapPoint, MapPoint)> distance) {
    auto& h = hooks();
    std::lock_guard lock(h.mutex);
    h.distance = std::move(distance);
}

fnd::Value toValue(Coordinate c) {
    // Latitude comes first here, whereas in gpsToMapCoordinate() x is the longitude.
    return fnd::Value::array({c.latitude, c.longitude});
}

}  // namespace kits
