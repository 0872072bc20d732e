#include <gtest/gtest.h>

#include "foundation/Codec.h"
#include "foundation/Device.h"
#include "kits/CallCenter.h"
#include "kits/Camera.h"
#include "kits/HostDefaults.h"
#include "kits/ImagePicker.h"
#include "kits/MapKit.h"
#include "kits/Navigation.h"
#include "kits/PushChannel.h"
#include "platform/kits/KitsFixture.h"

namespace {

using namespace kits;
using kitstest::KitsTest;

struct Page : LocationServiceReceiver, GeoCodeSearchReceiver, RouteSearchReceiver, RoutePlanReceiver {
    std::vector<std::string> heard;
    void didUpdateUserLocation(const UserLocation& l) override {
        // std::to_string prints six decimals, which is why the expected texts read 31.230416 and
        // 31.500000.
        heard.push_back("location " + std::to_string(l.coordinate.latitude));
    }
    void didUpdateUserHeading(const UserLocation&) override { heard.push_back("heading"); }
    void onGetReverseGeoCodeResult(GeoCodeSearch&, const ReverseGeoCodeResult& r, int code) override {
        heard.push_back(r.addressDetail.city + " " + std::to_string(code));
    }
    void onGetDrivingRouteResult(RouteSearch&, const RouteResult& r, int) override {
        // at(0) throws when the answer holds no route, where [0] would be undefined.
        heard.push_back("steps " + std::to_string(r.routes.at(0).steps.size()));
    }
    void routePlanDidFinished(const fnd::Value&) override { heard.push_back("plan finished"); }
};

// The requests are all made before the loop runs, and the expected list follows the order in which
// they were made.
TEST_F(KitsTest, HostDefaultsAnswerTheStartUpAndThePagesWithoutATest) {
    installHostDefaults();
    auto page = std::make_shared<Page>();
    auto service = LocationService::make();
    service->setReceiver(page);
    service->startUserLocationService();
    auto geo = GeoCodeSearch::make();
    geo->setReceiver(page);
    geo->reverseGeoCode(hostDefaultPosition());
    auto routes = RouteSearch::make();
    routes->setReceiver(page);
    routes->drivingSearch({hostDefaultPosition()}, {{31.3, 121.5}});
    NavigationService::shared().startNaviRoutePlan(1, {}, page);
    fnd::Value binding;
    // The callback writes to a local by reference, so the loop has to run before this test
    // returns. If no answer came, binding would keep its initial value and the last comparison
    // would fail.
    PushChannel::bindChannel([&](const fnd::Value& r, const std::optional<KitError>&) { binding = r; });
    rt.runUntilIdle();
    EXPECT_EQ(page->heard, (std::vector<std::string>{"location 31.230416", "heading", "上海市 0", "steps 3",
                                                     "plan finished"}));
    EXPECT_EQ(binding, defaultPushBinding());
}

// A fix and a heading make two entries per round: 2 at the start, 2 + 2 * 2 = 6 after two seconds,
// 8 after a third, and still 8 once the service is stopped.
TEST_F(KitsTest, HostDefaultsRepeatTheFixAndHeadingEverySecondWhileTheServiceRuns) {
    installHostDefaults();
    auto page = std::make_shared<Page>();
    auto service = LocationService::make();
    service->setReceiver(page);
    service->startUserLocationService();
    rt.runUntilIdle();
    EXPECT_EQ(page->heard.size(), 2u);
    rt.advance(2.0);
    EXPECT_EQ(page->heard.size(), 6u);
    // The phone moved: the next updates come from there.
    mapKitStandIn().setStartFix(UserLocation{{31.5, 121.5}, 0});
    rt.advance(1.0);
    // Stops the test here if entries are missing, since indexes 6 and 7 are read next.
    ASSERT_EQ(page->heard.size(), 8u);
    EXPECT_EQ(page->heard[6], "location 31.500000");
    EXPECT_EQ(page->heard[7], "heading");
    service->stopUserLocationService();
    rt.advance(3.0);
    EXPECT_EQ(page->heard.size(), 8u);
}

TEST_F(KitsTest, WithoutTheHostDefaultsTheFixComesOnceAndADialIsOnlyRecorded) {
    mapKitStandIn().setStartFix(UserLocation{{31.2, 121.4}, -1});
    auto quiet = std::make_shared<Page>();
    auto other = LocationService::make();
    other->setReceiver(quiet);
    other->startUserLocationService();
    rt.advance(3.0);
    EXPECT_EQ(quiet->heard, (std::vector<std::string>{"location 31.200000"}));
    auto center = CallCenter::make();
    int heard = 0;
    center->setCallEventHandler([&](const CallEvent&) { ++heard; });
    ASSERT_TRUE(fnd::urlOpener().open("tel://4001234567"));
    // Five seconds outlast the whole call that the defaults play in the next test, which has ended
    // by three, so a played call would have been heard.
    rt.advance(5.0);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(callStandIn().calls.count("fireCallState"), 0u);
}

TEST_F(KitsTest, HostDefaultsPlayACallForADialledNumber) {
    installHostDefaults();
    auto center = CallCenter::make();
    std::vector<std::string> states;  // the background queue runs on the test thread here
    center->setCallEventHandler([&](const CallEvent& e) { states.push_back(callStateName(e.state)); });
    // An address that is not a tel one opens too but plays no call: the list checked below holds a
    // single "dialing".
    ASSERT_TRUE(fnd::urlOpener().open("http://example.com/"));
    ASSERT_TRUE(fnd::urlOpener().open("tel://4001234567"));
    rt.runUntilIdle();
    EXPECT_EQ(states, std::vector<std::string>{"dialing"});
    rt.advance(1.0);
    EXPECT_EQ(states, (std::vector<std::string>{"dialing", "connected"}));
    rt.advance(2.0);
    EXPECT_EQ(states, (std::vector<std::string>{"dialing", "connected", "disconnected"}));
}

// The stand-ins are the runtime's: what one run sets, answers or records, the next never sees.
TEST(StandIns, EachRuntimeStartsThemEmpty) {
    {
        // The inner scope ends this runtime before the second is made. Everything set in between
        // differs from the starting state checked below, so a leftover would show.
        vtest::TestRuntime first;
        installHostDefaults();
        cameraStandIn().status = CameraAuthorization::Denied;
        navigationStandIn().startSucceeds = false;
        PhotoAlbum::saveImage(ui::Image::make("photo", {4, 4}));
        recordPresentation({"share", "shareSheet", nullptr, nullptr, true});
        setGpsConverter([](Coordinate c) { return Coordinate{c.latitude + 1, c.longitude}; });
        CaptureDevice::authorizationStatus();
    }
    vtest::TestRuntime second;
    EXPECT_FALSE(mapKitStandIn().startFix());
    EXPECT_EQ(mapKitStandIn().repeatInterval(), 0);
    EXPECT_EQ(cameraStandIn().status, CameraAuthorization::Authorized);
    EXPECT_TRUE(cameraStandIn().calls.all().empty());
    EXPECT_TRUE(navigationStandIn().startSucceeds);
    EXPECT_TRUE(PhotoAlbum::saved().empty());
    EXPECT_TRUE(presentations().empty());
    // The first runtime's converter added 1 to the latitude, so if it had survived, y would encode
    // 32.5.
    EXPECT_EQ(gpsToMapCoordinate({31.5, 121.5})["y"], fnd::base64Encode("31.5"));
    // No responder: a route search waits for the test's answer.
    ASSERT_TRUE(RouteSearch::make()->drivingSearch({{31.2, 121.4}}, {{31.3, 121.5}}));
    EXPECT_EQ(mapKitStandIn().routes.pendingCount(), 1u);
}

}  // namespace
