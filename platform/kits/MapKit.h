#pragma once
// The map kit's services without a view: the manager with its network-state report, the
// user-location service, reverse geocoding, route search and nearby place search. Every answer
// comes on the main loop; a test or the host gives the answers through mapKitStandIn().

#include <memory>
#include <string>
#include <vector>

#include "foundation/RunLoop.h"
#include "kits/Geo.h"
#include "kits/Recorder.h"

namespace kits {

// ---- manager ----
class MapGeneralReceiver {
  public:
    virtual ~MapGeneralReceiver() = default;
    virtual void onGetNetworkState(int /*state*/) {}
};

class MapManager {
  public:
    // Starts the kit; the network-state report follows on the main loop. True when accepted.
    bool start(std::weak_ptr<MapGeneralReceiver> receiver);
};

// ---- user location ----
struct UserLocation {
    Coordinate coordinate;
    double heading = -1;  // degrees from north; negative when unknown
    bool operator==(const UserLocation&) const = default;
};

class LocationServiceReceiver {
  public:
    virtual ~LocationServiceReceiver() = default;
    virtual void didUpdateUserLocation(const UserLocation&) {}
    virtual void didUpdateUserHeading(const UserLocation&) {}
    virtual void didFailToLocateUser(const KitError&) {}
    virtual void didStopLocatingUser() {}
};

class LocationService : public std::enable_shared_from_this<LocationService> {
  public:
    static std::shared_ptr<LocationService> make();
    ~LocationService();
    void setReceiver(std::weak_ptr<LocationServiceReceiver> receiver);
    std::shared_ptr<LocationServiceReceiver> receiver() const { return receiver_.lock(); }
    void startUserLocationService();
    void stopUserLocationService();
    bool isRunning() const { return running_; }
    // The last fix this service got; (0, 0) before the first.
    const UserLocation& userLocation() const { return location_; }

    // The stand-in delivers through these (on the main loop).
    void deliverLocation(const UserLocation& l);
    void deliverHeading(const UserLocation& l);
    void deliverFailure(const KitError& e);

  private:
    void deliverStartFix();

    std::weak_ptr<LocationServiceReceiver> receiver_;
    bool running_ = false;
    UserLocation location_;
    fnd::TimerPtr repeat_;
};

// ---- reverse geocoding ----
struct AddressDetail {
    std::string province, city, district, streetName, streetNumber;
};
struct ReverseGeoCodeResult {
    std::string address;
    AddressDetail addressDetail;
    Coordinate location;
};
struct ReverseGeoCodeAnswer {
    ReverseGeoCodeResult result;
    int errorCode = 0;  // 0 = ok
};

class GeoCodeSearch;
class GeoCodeSearchReceiver {
  public:
    virtual ~GeoCodeSearchReceiver() = default;
    virtual void onGetReverseGeoCodeResult(GeoCodeSearch&, const ReverseGeoCodeResult&, int /*errorCode*/) {}
};

class GeoCodeSearch : public std::enable_shared_from_this<GeoCodeSearch> {
  public:
    static std::shared_ptr<GeoCodeSearch> make();
    void setReceiver(std::weak_ptr<GeoCodeSearchReceiver> receiver) { receiver_ = std::move(receiver); }
    // Accepted (true) or refused; the result follows on the main loop.
    bool reverseGeoCode(Coordinate point);

  private:
    std::weak_ptr<GeoCodeSearchReceiver> receiver_;
};

// ---- route search ----
struct PlanNode {
    Coordinate pt;
};
struct RouteNode {
    Coordinate location;
};
struct RouteStep {
    RouteNode entrance, exit;
    std::string instruction;
};
struct Route {
    std::vector<RouteStep> steps;
};
struct RouteResult {
    std::vector<Route> routes;
};
struct RouteAnswer {
    RouteResult result;
    int errorCode = 0;  // 0 = ok
};
enum class RouteKind { Walking, Driving };
struct RouteRequest {
    RouteKind kind;
    PlanNode from, to;
};

class RouteSearch;
class RouteSearchReceiver {
  public:
    virtual ~RouteSearchReceiver() = default;
    virtual void onGetWalkingRouteResult(RouteSearch&, const RouteResult&, int /*errorCode*/) {}
    virtual void onGetDrivingRouteResult(RouteSearch&, const RouteResult&, int /*errorCode*/) {}
};

class RouteSearch : public std::enable_shared_from_this<RouteSearch> {
  public:
    static std::shared_ptr<RouteSearch> make();
    void setReceiver(std::weak_ptr<RouteSearchReceiver> receiver) { receiver_ = std::move(receiver); }
    bool walkingSearch(PlanNode from, PlanNode to);
    bool drivingSearch(PlanNode from, PlanNode to);

  private:
    bool search(RouteKind kind, PlanNode from, PlanNode to);
    std::weak_ptr<RouteSearchReceiver> receiver_;
};

// ---- nearby place search ----
struct NearbySearchOption {
    Coordinate location;
    std::string keyword;
    int radius = 0;  // metres
    int pageIndex = 0;
    int pageCapacity = 10;  // the kit's default page size
};
struct PoiInfo {
    std::string name, address;
    Coordinate pt;
};
struct PoiResult {
    std::vector<PoiInfo> poiInfoList;
};
struct PoiAnswer {
    PoiResult result;
    int errorCode = 0;
};

class PoiSearch;
class PoiSearchReceiver {
  public:
    virtual ~PoiSearchReceiver() = default;
    virtual void onGetPoiResult(PoiSearch&, const PoiResult&, int /*errorCode*/) {}
};

class PoiSearch : public std::enable_shared_from_this<PoiSearch> {
  public:
    static std::shared_ptr<PoiSearch> make();
    void setReceiver(std::weak_ptr<PoiSearchReceiver> receiver) { receiver_ = std::move(receiver); }
    bool poiSearchNearBy(const NearbySearchOption& option);

  private:
    std::weak_ptr<PoiSearchReceiver> receiver_;
};

// ---- the stand-in's controls ----
class MapKitStandIn {
  public:
    CallRecord calls;

    // Network state the manager reports after start (0 = connected).
    void setNetworkState(int state) { networkState_ = state; }
    int networkState() const { return networkState_; }

    // Location: every running service gets the update on the main loop.
    void deliverLocation(const UserLocation& location);
    void deliverHeading(const UserLocation& location);
    void deliverLocationFailure(const KitError& error);
    // A fix the services get as soon as they start (the host's fixed position), followed by a
    // heading update when it has a heading; none by default.
    void setStartFix(std::optional<UserLocation> fix) {
        std::lock_guard lock(mutex_);
        startFix_ = fix;
    }
    std::optional<UserLocation> startFix() const {
        std::lock_guard lock(mutex_);
        return startFix_;
    }
    // While a service runs, the start fix (as it is then) comes again every `seconds`, as a
    // phone keeps reporting its position and compass; 0 (the default) sends it once.
    void setRepeatInterval(double seconds) {
        std::lock_guard lock(mutex_);
        repeatInterval_ = seconds;
    }
    double repeatInterval() const {
        std::lock_guard lock(mutex_);
        return repeatInterval_;
    }
    std::vector<std::shared_ptr<LocationService>> runningServices() const;

    // Requests refused (the call answers false, nothing follows) while set.
    bool refuseGeocode = false, refuseRouteSearch = false, refusePoiSearch = false;

    AnswerDesk<Coordinate, ReverseGeoCodeAnswer> geocodes;
    AnswerDesk<RouteRequest, RouteAnswer> routes;
    AnswerDesk<NearbySearchOption, PoiAnswer> places;

    // Internal: services register while running.
    void serviceStarted(const std::shared_ptr<LocationService>& s);
    void serviceStopped(const LocationService* s);

  private:
    mutable std::mutex mutex_;
    int networkState_ = 0;
    std::optional<UserLocation> startFix_;
    double repeatInterval_ = 0;
    std::vector<std::weak_ptr<LocationService>> running_;
};

MapKitStandIn& mapKitStandIn();

fnd::Value toValue(const NearbySearchOption& o);

}  // namespace kits
