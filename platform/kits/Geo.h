#pragma once
// Coordinates of the map kit and its three functions: GPS-to-map conversion, coordinate to map
// point, and the distance between two map points.

#include <functional>

#include "foundation/Value.h"

namespace kits {

// Degrees. The map's own coordinate system unless said otherwise.
struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Coordinate&) const = default;
};

struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
    bool operator==(const CoordinateSpan&) const = default;
};

struct CoordinateRegion {
    Coordinate center;
    CoordinateSpan span;
    bool operator==(const CoordinateRegion&) const = default;
};

// A point on the flat (spherical Mercator) map, in metres at the equator.
struct MapPoint {
    double x = 0;
    double y = 0;
    bool operator==(const MapPoint&) const = default;
};

enum class CoordinateSource { Gps = 0 };

// A place on earth: both finite, the latitude within [-90, 90], the longitude within
// [-180, 180]. Anything else is no position at all, whatever a reply says.
bool isValidCoordinate(Coordinate c);

// {"x": Base64 of the longitude text, "y": Base64 of the latitude text} in map coordinates.
// The texts are the shortest decimal form that reads back to the same double. By default the
// stand-in's map uses GPS coordinates unchanged; setGpsConverter installs another conversion.
fnd::Value gpsToMapCoordinate(Coordinate gps, int sourceType = 0);
void setGpsConverter(std::function<Coordinate(Coordinate)> converter);

MapPoint coordinateToMapPoint(Coordinate c);
Coordinate mapPointToCoordinate(MapPoint p);
// Metres between two map points: great-circle (haversine, mean earth radius 6371008.8 m) by
// default; setDistanceOverride replaces it (an empty function restores the default).
double mapPointDistance(MapPoint a, MapPoint b);
void setDistanceOverride(std::function<double(MapPoint, MapPoint)> distance);
double haversineMetres(Coordinate a, Coordinate b);

fnd::Value toValue(Coordinate c);

}  // namespace kits
