/*
 * Fills the bundled request template with the unit from the stored profile, or removes that key
 * when there is none.
 */
#include "connection/VehicleDataRequest.h"

#include "connection/ProfileFile.h"
#include "foundation/Bundle.h"
#include "foundation/Runtime.h"

namespace vehicledata {

fnd::Value queryVehicleDataParameters() {
    fnd::Value params =
        fnd::Runtime::current().bundle().plistTemplate(kTemplate).value_or(fnd::Value::object());
    // A template that parsed to something other than an object could not take keys, so an empty
    // object replaces it.
    if (!params.is_object()) params = fnd::Value::object();
    const auto profile = ProfileFile::read();
    const fnd::Value unit = profile ? fnd::member(*profile, kUnitKey) : fnd::Value();
    if (unit.is_null()) {
        params.erase(kUnitKey);
    } else {
        params[kUnitKey] = unit;
    }
    return params;
}

}  // namespace vehicledata
