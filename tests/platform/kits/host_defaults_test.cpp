#include <gtest/gtest.h>

#include "foundation/Device.h"
#include "kits/CallCenter.h"
#include "kits/HostDefaults.h"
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
        heard.push_back("location " + std::to_string(l.coordinate.latitude));
    }
    void didUpdateUserHeading(const UserLocation&) override { heard.push_back("heading"); }
    void onGetReverseGeoCodeResult(GeoCodeSearch&, const ReverseGeoCodeResult& r, int code) override {
        heard.push_back(r.addressDetail.city + " " + std::to_string(code));
    }
    void onGetDrivingRouteResult(RouteSearch&, const RouteResult& r, int) override {
        heard.push_back("steps " + std::to_string(r.routes.at(0).steps.size()));
    }
    void routePlanDidFinished(const fnd::Value&) override { heard.push_back("plan finished"); }
};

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
    PushChannel::bindChannel([&](const fnd::Value& r, const std::optional<KitError>&) { binding = r; });
    rt.runUntilIdle();
    EXPECT_EQ(page->heard, (std::vector<std::string>{"location 31.230416", "heading", "上海市 0", "steps 3",
                                                     "plan finished"}));
    EXPECT_EQ(binding, defaultPushBinding());
}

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
    ASSERT_EQ(page->heard.size(), 8u);
    EXPECT_EQ(page->heard[6], "location 31.500000");
    EXPECT_EQ(page->heard[7], "heading");
    service->stopUserLocationService();
    rt.advance(3.0);
    EXPECT_EQ(page->heard.size(), 8u);
    // Without the host's defaults the fix comes once.
    resetStandIns();
    mapKitStandIn().setStartFix(UserLocation{{31.2, 121.4}, -1});
    auto quiet = std::make_shared<Page>();
    auto other = LocationService::make();
    other->setReceiver(quiet);
    other->startUserLocationService();
    rt.advance(3.0);
    EXPECT_EQ(quiet->heard, (std::vector<std::string>{"location 31.200000"}));
}

TEST_F(KitsTest, HostDefaultsPlayACallForADialledNumber) {
    installHostDefaults();
    auto center = CallCenter::make();
    std::vector<std::string> states;  // the background queue runs on the test thread here
    center->setCallEventHandler([&](const CallEvent& e) { states.push_back(callStateName(e.state)); });
    ASSERT_TRUE(fnd::urlOpener().open("http://example.com/"));
    ASSERT_TRUE(fnd::urlOpener().open("tel://4001234567"));
    rt.runUntilIdle();
    EXPECT_EQ(states, std::vector<std::string>{"dialing"});
    rt.advance(1.0);
    EXPECT_EQ(states, (std::vector<std::string>{"dialing", "connected"}));
    rt.advance(2.0);
    EXPECT_EQ(states, (std::vector<std::string>{"dialing", "connected", "disconnected"}));
    // Without the host's defaults a dial is only recorded.
    resetStandIns();
    center = CallCenter::make();
    center->setCallEventHandler([&](const CallEvent& e) { states.push_back(callStateName(e.state)); });
    ASSERT_TRUE(fnd::urlOpener().open("tel://4001234567"));
    rt.advance(5.0);
    EXPECT_EQ(states.size(), 3u);
}

}  // namespace
