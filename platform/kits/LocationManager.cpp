#include "kits/LocationManager.h"

#include "foundation/Runtime.h"

namespace kits {

LocationPermissionStandIn& locationPermissionStandIn() {
    return fnd::Runtime::current().attached<LocationPermissionStandIn>();
}

LocationAuthorization LocationManager::authorizationStatus() {
    return locationPermissionStandIn().status;
}
bool LocationManager::locationServicesEnabled() {
    return locationPermissionStandIn().servicesEnabled;
}

void LocationManager::requestAlwaysAuthorization() {
    locationPermissionStandIn().calls.add("requestAlwaysAuthorization");
}

void LocationManager::requestWhenInUseAuthorization() {
    locationPermissionStandIn().calls.add("requestWhenInUseAuthorization");
}

// The value is kept in this manager, while the record of calls is shared by all managers of the
// runtime.
void LocationManager::setDesiredAccuracy(double metres) {
    accuracy_ = metres;
    locationPermissionStandIn().calls.add("setDesiredAccuracy", fnd::Value::array({metres}));
}

void LocationManager::setDistanceFilter(double metres) {
    distanceFilter_ = metres;
    locationPermissionStandIn().calls.add("setDistanceFilter", fnd::Value::array({metres}));
}

}  // namespace kits
