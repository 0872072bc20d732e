#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "foundation/RunLoop.h"
#include "kits/LocationManager.h"
#include "kits/MapKit.h"
#include "platform/kits/KitsFixture.h"

namespace {

using namespace kits;
using kitstest::KitsTest;

// A page that uses the location service, the geocoder, route search and two nearby searches,
// and writes down what reaches it and whether it came on the main thread.
struct Page : MapGeneralReceiver,
              LocationServiceReceiver,
              GeoCodeSearchReceiver,
              RouteSearchReceiver,
              PoiSearchReceiver,
              std::enable_shared_from_this<Page> {
    std::vector<std::string> heard;
    bool allOnMain = true;
    std::shared_ptr<PoiSearch> parks, oil;
    void note(std::string s) {
        // Once a single callback has come off the main thread this stays false, so one check at
        // the end covers them all.
        allOnMain = allOnMain && fnd::isMainThread();
        heard.push_back(std::move(s));
    }
    void onGetNetworkState(int s) override { note("network " + std::to_string(s)); }
    void didUpdateUserLocation(const UserLocation& l) override {
        note("location " + std::to_string(l.coordinate.latitude));
    }
    void didUpdateUserHeading(const UserLocation& l) override {
        note("heading " + std::to_string(l.heading));
    }
    void didFailToLocateUser(const KitError& e) override { note("fail " + std::to_string(e.code)); }
    void didStopLocatingUser() override { note("stopped"); }
    void onGetReverseGeoCodeResult(GeoCodeSearch&, const ReverseGeoCodeResult& r, int code) override {
        note("geocode " + r.addressDetail.city + " " + std::to_string(code));
    }
    void onGetWalkingRouteResult(RouteSearch&, const RouteResult& r, int code) override {
        note("walking " + std::to_string(r.routes.size()) + " " + std::to_string(code));
    }
    void onGetDrivingRouteResult(RouteSearch&, const RouteResult& r, int code) override {
        note("driving " + std::to_string(r.routes.size()) + " " + std::to_string(code));
    }
    // Both searches share this receiver, so the answer is told apart by the address of the search
    // object. "other" would appear if the callback named a search the page does not hold.
    void onGetPoiResult(PoiSearch& s, const PoiResult& r, int) override {
        note(std::string(&s == parks.get() ? "parks "
                         : &s == oil.get() ? "oil "
                                           : "other ") +
             (r.poiInfoList.empty() ? "" : r.poiInfoList[0].name));
    }
};

// Deliveries made while the service runs are queued, so the list is still empty straight after
// them. The network state is set before the manager starts and is the first thing heard.
TEST_F(KitsTest, LocationAndManagerAnswersComeOnMainAfterTheCallReturns) {
    auto page = std::make_shared<Page>();
    mapKitStandIn().setNetworkState(2);
    MapManager manager;
    EXPECT_TRUE(manager.start(page));
    auto service = LocationService::make();
    service->setReceiver(page);
    service->startUserLocationService();
    // Before the first fix the position reads 0,0.
    EXPECT_EQ(service->userLocation().coordinate, (Coordinate{0, 0}));

    mapKitStandIn().deliverLocation({{31.5, 121.25}, -1});
    mapKitStandIn().deliverHeading({{31.5, 121.25}, 90});
    mapKitStandIn().deliverLocationFailure({7, "no fix"});
    EXPECT_TRUE(page->heard.empty());
    rt.runUntilIdle();
    service->stopUserLocationService();
    mapKitStandIn().deliverLocation({{1, 1}, -1});  // stopped: nothing more arrives
    rt.runUntilIdle();

    EXPECT_EQ(page->heard, (std::vector<std::string>{"network 2", "location 31.500000", "heading 90.000000",
                                                     "fail 7", "stopped"}));
    EXPECT_TRUE(page->allOnMain);
    // Stopping keeps the last fix, and the one delivered after the stop, 1,1, does not replace it.
    EXPECT_EQ(service->userLocation().coordinate, (Coordinate{31.5, 121.25}));
    EXPECT_EQ(
        mapKitStandIn().calls.ops(),
        (std::vector<std::string>{"MapManager.start", "LocationService.start", "LocationService.stop"}));
}

// The requests are made as geocode, walking, parks, fuel but answered as fuel, parks, geocode,
// walking. The page hears them in the order of the answers.
TEST_F(KitsTest, SearchesAreRecordedAndAnsweredPerSearchObjectOrRefused) {
    auto page = std::make_shared<Page>();
    auto geo = GeoCodeSearch::make();
    geo->setReceiver(page);
    auto routes = RouteSearch::make();
    routes->setReceiver(page);
    page->parks = PoiSearch::make();
    page->oil = PoiSearch::make();
    page->parks->setReceiver(page);
    page->oil->setReceiver(page);

    EXPECT_TRUE(geo->reverseGeoCode({31.2, 121.4}));
    EXPECT_TRUE(routes->walkingSearch({{31.2, 121.4}}, {{31.21, 121.41}}));
    EXPECT_TRUE(page->parks->poiSearchNearBy({{31.2, 121.4}, "停车场", 5000}));
    EXPECT_TRUE(page->oil->poiSearchNearBy({{31.2, 121.4}, "加油站", 5000}));
    auto& s = mapKitStandIn();
    ASSERT_EQ(s.places.pendingCount(), 2u);
    // The option was built from a position, a keyword and a radius only, so 10 is the default page
    // size. The count asserted just before makes index 0 valid.
    EXPECT_EQ(s.places.pending()[0].pageCapacity, 10);

    // Answered out of order: the fuel search first, picked by its keyword.
    EXPECT_TRUE(s.places.answer({{{{"中石化", "路1号", {31.21, 121.41}}}}, 0},
                                [](const NearbySearchOption& o) { return o.keyword == "加油站"; }));
    // With no condition given, this takes the request still waiting, which is the parks search.
    EXPECT_TRUE(s.places.answer({{{{"P1", "路2号", {31.22, 121.42}}}}, 0}));
    EXPECT_TRUE(s.geocodes.answer({{"某路1号", {"上海市", "上海市", "黄浦区", "", ""}, {}}, 0}));
    // Two empty routes are enough, as the page notes only their number: "walking 2 0".
    EXPECT_TRUE(s.routes.answer({{{Route{}, Route{}}}, 0}));
    EXPECT_FALSE(s.routes.answer({}));  // nothing waits any more
    rt.runUntilIdle();
    EXPECT_EQ(page->heard,
              (std::vector<std::string>{"oil 中石化", "parks P1", "geocode 上海市 0", "walking 2 0"}));

    // Refused requests answer false and nothing follows; a cleared receiver loses its answer.
    s.refuseRouteSearch = true;
    EXPECT_FALSE(routes->drivingSearch({{0, 0}}, {{1, 1}}));
    geo->setReceiver({});
    // Clearing the receiver does not refuse the request. It is accepted and answered, but the list
    // stays at four entries.
    EXPECT_TRUE(geo->reverseGeoCode({1, 2}));
    s.geocodes.answer({{}, 4});
    rt.runUntilIdle();
    EXPECT_EQ(page->heard.size(), 4u);
    // A refused search still leaves its record, so a test can see that the page tried.
    EXPECT_EQ(s.calls.named("RouteSearch.drivingSearch").size(), 1u);
    EXPECT_EQ(s.calls.named("PoiSearch.poiSearchNearBy")[1].args[1], "加油站");
}

// Decodes base64 for the checks below; the input must be valid. EVP_DecodeBlock returns three
// bytes for every four characters and counts padding as zero bytes. The ten characters of
// "121.473701" encode to sixteen, which decode to twelve bytes, and the loop drops the two
// trailing zeros. Decimal texts never end in a zero byte, so nothing real is lost.
std::string unbase64(const std::string& t) {
    std::string out(t.size(), '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()));
    out.resize(static_cast<size_t>(n));
    while (!out.empty() && out.back() == '\0') out.pop_back();
    return out;
}

TEST_F(KitsTest, GpsConversionGivesBase64DecimalTextsAndDistanceIsHaversineUnlessOverridden) {
    // x carries the longitude and y the latitude, the reverse of the order in Coordinate.
    auto v = gpsToMapCoordinate({31.230416, 121.473701}, 0);
    EXPECT_EQ(unbase64(v["x"].get<std::string>()), "121.473701");
    EXPECT_EQ(unbase64(v["y"].get<std::string>()), "31.230416");
    setGpsConverter([](Coordinate c) { return Coordinate{c.latitude + 1, c.longitude + 2}; });
    // The converter replaced above turns longitude 120 into 122, and a whole number is written
    // without decimals.
    EXPECT_EQ(unbase64(gpsToMapCoordinate({30, 120})["x"].get<std::string>()), "122");

    // One degree of latitude on the mean sphere is 111195 m; map points go there and back.
    auto a = coordinateToMapPoint({31, 121}), b = coordinateToMapPoint({32, 121});
    EXPECT_NEAR(mapPointDistance(a, b), 111195.1, 0.5);
    EXPECT_NEAR(mapPointToCoordinate(a).latitude, 31, 1e-9);
    // The override ignores its points, and its fraction must come back unrounded.
    setDistanceOverride([](MapPoint, MapPoint) { return 999.6; });
    EXPECT_EQ(mapPointDistance(a, b), 999.6);
}

// The status and the services switch are plain fields that the test sets and LocationManager reads
// back. Requests and settings made through the manager land in one call record, which keeps their
// order.
TEST_F(KitsTest, LocationPermissionRecordsRequestsInOrderAndTheStatusIsSettable) {
    auto& p = locationPermissionStandIn();
    p.status = LocationAuthorization::Denied;
    p.servicesEnabled = false;
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorization::Denied);
    EXPECT_FALSE(LocationManager::locationServicesEnabled());
    LocationManager m;
    m.requestAlwaysAuthorization();
    m.requestWhenInUseAuthorization();
    m.setDesiredAccuracy(LocationManager::kAccuracyBest);
    m.setDistanceFilter(10);
    EXPECT_EQ(p.calls.ops(),
              (std::vector<std::string>{"requestAlwaysAuthorization", "requestWhenInUseAuthorization",
                                        "setDesiredAccuracy", "setDistanceFilter"}));
    EXPECT_EQ(p.calls.named("setDistanceFilter")[0].args[0], 10.0);
}

}  // namespace
