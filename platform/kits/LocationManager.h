#pragma once
// The system location manager, used only for permission: the app-wide authorisation status and
// enabled flag (settable by tests and the host), the requests, accuracy and distance filter.
// It is never started here; positions come from the map kit's LocationService.

#include "kits/Recorder.h"

namespace kits {

enum class LocationAuthorization { NotDetermined = 0, Restricted = 1, Denied = 2, Always = 3, WhenInUse = 4 };

class LocationManager {
  public:
    static constexpr double kAccuracyBest = -1;

    static LocationAuthorization authorizationStatus();
    static bool locationServicesEnabled();

    void requestAlwaysAuthorization();
    void requestWhenInUseAuthorization();
    void setDesiredAccuracy(double metres);
    void setDistanceFilter(double metres);
    double desiredAccuracy() const { return accuracy_; }
    double distanceFilter() const { return distanceFilter_; }

  private:
    double accuracy_ = 100;
    double distanceFilter_ = 0;
};

class LocationPermissionStandIn {
  public:
    CallRecord calls;
    LocationAuthorization status = LocationAuthorization::WhenInUse;
    bool servicesEnabled = true;
};

LocationPermissionStandIn& locationPermissionStandIn();

}  // namespace kits
