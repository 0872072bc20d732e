#include "kits/MapKit.h"

#include <algorithm>

#include "foundation/Runtime.h"

namespace kits {

using fnd::Value;

MapKitStandIn& mapKitStandIn() {
    return fnd::Runtime::current().attached<MapKitStandIn>();
}

fnd::Value toValue(const NearbySearchOption& o) {
    return Value::array({toValue(o.location), o.keyword, o.radius, o.pageIndex, o.pageCapacity});
}

// ---- manager ----

bool MapManager::start(std::weak_ptr<MapGeneralReceiver> receiver) {
    auto& s = mapKitStandIn();
    s.calls.add("MapManager.start");
    // Read now, not when the report is delivered: a state set after start does not change a report
    // already queued.
    int state = s.networkState();
    fnd::dispatchMain([receiver, state] {
        if (auto r = receiver.lock()) r->onGetNetworkState(state);
    });
    return true;
}

// ---- location service ----

std::shared_ptr<LocationService> LocationService::make() {
    return std::make_shared<LocationService>();
}

void LocationService::setReceiver(std::weak_ptr<LocationServiceReceiver> receiver) {
    receiver_ = std::move(receiver);
}

LocationService::~LocationService() {
    if (repeat_) repeat_->invalidate();
}

void LocationService::startUserLocationService() {
    auto& s = mapKitStandIn();
    s.calls.add("LocationService.start");
    // A repeated start is recorded but does nothing more; otherwise the service would be
    // registered twice and get each update twice.
    if (running_) return;
    running_ = true;
    s.serviceStarted(shared_from_this());
    // Without a start fix no repeat timer is made either, so a start fix set later reaches this
    // service only after a stop and a new start.
    if (!s.startFix()) return;
    std::weak_ptr<LocationService> self = weak_from_this();
    fnd::dispatchMain([self] {
        if (auto svc = self.lock()) svc->deliverStartFix();
    });
    // The interval is read once per start; changing it does not affect a service already running.
    // With 1.0 the fix comes once through the main loop and then every second. The timer holds the
    // service weakly and so does not keep it alive.
    if (const double every = s.repeatInterval(); every > 0) {
        repeat_ = fnd::Timer::schedule(every, true, [self](fnd::Timer&) {
            if (auto svc = self.lock()) svc->deliverStartFix();
        });
    }
}

void LocationService::deliverStartFix() {
    // The fix as it is now: the host may have moved the phone since the service started.
    auto fix = mapKitStandIn().startFix();
    if (!fix) return;
    // The receiver may stop the service during this call; deliverHeading then sees that it is not
    // running and sends nothing.
    deliverLocation(*fix);
    // A fix with a heading also reports the heading, as a phone with a compass does.
    if (fix->heading >= 0) deliverHeading(*fix);
}

void LocationService::stopUserLocationService() {
    auto& s = mapKitStandIn();
    s.calls.add("LocationService.stop");
    if (!running_) return;
    running_ = false;
    // Without this the old timer would go on beside the one a later start makes.
    if (repeat_) repeat_->invalidate();
    repeat_.reset();
    s.serviceStopped(this);
    std::weak_ptr<LocationService> self = weak_from_this();
    fnd::dispatchMain([self] {
        if (auto svc = self.lock())
            if (auto r = svc->receiver()) r->didStopLocatingUser();
    });
}

void LocationService::deliverLocation(const UserLocation& l) {
    // Updates are queued on the main loop, so one may arrive after a stop; it is dropped here.
    if (!running_) return;
    // Only the coordinate is taken, so the last known heading stays: after a heading of 90, a
    // location update carrying heading 0 still reports 90.
    location_.coordinate = l.coordinate;
    if (auto r = receiver()) r->didUpdateUserLocation(location_);
}

void LocationService::deliverHeading(const UserLocation& l) {
    if (!running_) return;
    // A heading update replaces the whole fix, the coordinate included.
    location_ = l;
    if (auto r = receiver()) r->didUpdateUserHeading(location_);
}

void LocationService::deliverFailure(const KitError& e) {
    if (!running_) return;
    if (auto r = receiver()) r->didFailToLocateUser(e);
}

// ---- geocoding ----

std::shared_ptr<GeoCodeSearch> GeoCodeSearch::make() {
    return std::make_shared<GeoCodeSearch>();
}

bool GeoCodeSearch::reverseGeoCode(Coordinate point) {
    auto& s = mapKitStandIn();
    s.calls.add("GeoCodeSearch.reverseGeoCode", Value::array({toValue(point)}));
    // The refused call is already in the record, but no result will follow it.
    if (s.refuseGeocode) return false;
    std::weak_ptr<GeoCodeSearch> self = weak_from_this();
    s.geocodes.submit(point, [self](const ReverseGeoCodeAnswer& a) {
        auto search = self.lock();
        if (!search) return;
        if (auto r = search->receiver_.lock()) r->onGetReverseGeoCodeResult(*search, a.result, a.errorCode);
    });
    return true;
}

// ---- route search ----

std::shared_ptr<RouteSearch> RouteSearch::make() {
    return std::make_shared<RouteSearch>();
}

bool RouteSearch::walkingSearch(PlanNode from, PlanNode to) {
    return search(RouteKind::Walking, from, to);
}
bool RouteSearch::drivingSearch(PlanNode from, PlanNode to) {
    return search(RouteKind::Driving, from, to);
}

bool RouteSearch::search(RouteKind kind, PlanNode from, PlanNode to) {
    auto& s = mapKitStandIn();
    s.calls.add(kind == RouteKind::Walking ? "RouteSearch.walkingSearch" : "RouteSearch.drivingSearch",
                Value::array({toValue(from.pt), toValue(to.pt)}));
    if (s.refuseRouteSearch) return false;
    std::weak_ptr<RouteSearch> self = weak_from_this();
    // The answer does not say which kind of route it is for, so the kind travels with the callback
    // to choose the receiver's method.
    s.routes.submit({kind, from, to}, [self, kind](const RouteAnswer& a) {
        auto search = self.lock();
        if (!search) return;
        auto r = search->receiver_.lock();
        if (!r) return;
        if (kind == RouteKind::Walking)
            r->onGetWalkingRouteResult(*search, a.result, a.errorCode);
        else
            r->onGetDrivingRouteResult(*search, a.result, a.errorCode);
    });
    return true;
}

// ---- nearby search ----

std::shared_ptr<PoiSearch> PoiSearch::make() {
    return std::make_shared<PoiSearch>();
}

bool PoiSearch::poiSearchNearBy(const NearbySearchOption& option) {
    auto& s = mapKitStandIn();
    s.calls.add("PoiSearch.poiSearchNearBy", toValue(option));
    if (s.refusePoiSearch) return false;
    std::weak_ptr<PoiSearch> self = weak_from_this();
    s.places.submit(option, [self](const PoiAnswer& a) {
        auto search = self.lock();
        if (!search) return;
        if (auto r = search->receiver_.lock()) r->onGetPoiResult(*search, a.result, a.errorCode);
    });
    return true;
}

// ---- stand-in controls ----

std::vector<std::shared_ptr<LocationService>> MapKitStandIn::runningServices() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<LocationService>> out;
    // The result holds strong references, so the listed services live at least as long as the
    // caller keeps the list.
    for (const auto& w : running_)
        if (auto s = w.lock()) out.push_back(s);
    return out;
}

void MapKitStandIn::serviceStarted(const std::shared_ptr<LocationService>& s) {
    std::lock_guard lock(mutex_);
    running_.push_back(s);
}

void MapKitStandIn::serviceStopped(const LocationService* s) {
    std::lock_guard lock(mutex_);
    // Also clears entries of services destroyed while running, since the destructor stops the
    // timer but does not unregister.
    std::erase_if(running_, [s](const std::weak_ptr<LocationService>& w) {
        auto p = w.lock();
        return !p || p.get() == s;
    });
}

namespace {
// Works on a snapshot of the running services, taken under the lock and used after it is released.
// Each update is posted separately: a service destroyed before its turn is skipped, and one
// started after this call does not get the update.
template <class F>
void toRunning(const MapKitStandIn& standIn, F f) {
    for (auto& svc : standIn.runningServices()) {
        std::weak_ptr<LocationService> w = svc;
        fnd::dispatchMain([w, f] {
            if (auto s = w.lock()) f(*s);
        });
    }
}
}  // namespace

void MapKitStandIn::deliverLocation(const UserLocation& l) {
    toRunning(*this, [l](LocationService& s) { s.deliverLocation(l); });
}
void MapKitStandIn::deliverHeading(const UserLocation& l) {
    toRunning(*this, [l](LocationService& s) { s.deliverHeading(l); });
}
void MapKitStandIn::deliverLocationFailure(const KitError& e) {
    toRunning(*this, [e](LocationService& s) { s.deliverFailure(e); });
}

}  // namespace kits
