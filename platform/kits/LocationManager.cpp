#include "kits/LocationManager.h"

namespace kits {

LocationPermissionStandIn& locationPermissionStandIn() {
    static LocationPermissionStandIn standIn;
    return standIn;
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

void LocationManager::setDesiredAccuracy(double metres) {
    accuracy_ = metres;
    locationPermissionStandIn().calls.add("setDesiredAccuracy", fnd::Value::array({metres}));
}

void LocationManager::setDistanceFilter(double metres) {
    distanceFilter_ = metres;
    locationPermissionStandIn().calls.add("setDistanceFilter", fnd::Value::array({metres}));
}

void LocationPermissionStandIn::reset() {
    calls.clear();
    status = LocationAuthorization::WhenInUse;
    servicesEnabled = true;
}

}  // namespace kits
