#pragma once
// The positions the vehicle pages read, from replies and from the location kit. A pair that is
// no place on earth (not finite, beyond 90 degrees of latitude or 180 of longitude) is no
// position: it reads as (0, 0), which every page already treats as "no position yet".

#include <memory>

#include "foundation/Value.h"
#include "kits/Geo.h"
#include "kits/MapKit.h"

namespace positions {

// The coordinate itself, or (0, 0) when it is no place on earth.
kits::Coordinate orNone(kits::Coordinate c);
// A location update with its coordinate so read; the heading stays.
kits::UserLocation orNone(kits::UserLocation l);
// A latitude and longitude read leniently (numbers or decimal texts, anything else 0).
kits::Coordinate read(const fnd::Value& lat, const fnd::Value& lng);
// The service's last fix so read; (0, 0) without a service.
kits::Coordinate userFix(const std::shared_ptr<kits::LocationService>& service);

}  // namespace positions
