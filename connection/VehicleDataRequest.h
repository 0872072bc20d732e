#pragma once
// The parameters of the vehicle-data query (`msg::queryVehicleData`), shared by every page that asks for the
// car's latest report: the request template "base" with the bound unit's "dcmNo" from the profile.

#include "foundation/Value.h"

namespace vehicledata {

inline constexpr const char* kTemplate = "base";
inline constexpr const char* kUnitKey = "dcmNo";

// A fresh copy of the template each call. Without a profile, or a profile without "dcmNo", the
// key is left out, so a stale template value never names somebody else's unit.
fnd::Value queryVehicleDataParameters();

}  // namespace vehicledata
