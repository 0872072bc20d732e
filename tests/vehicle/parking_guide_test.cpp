// The parking guide against the map and navigation stand-ins: the two nearby searches on the
// first fix, the pins of both kinds, the destination from a tapped pin, and the plan with this
// page's preferences and its outcome.

#include <gtest/gtest.h>

#include "FindCarFixture.h"
#include "kits/Navigation.h"
#include "vehicle/MyBMKAnnotation.h"
#include "vehicle/parkingViewController.h"

namespace {

using vehicletest::FindCarTest;

class ParkingGuideTest : public FindCarTest {
  protected:
    static kits::PoiAnswer places(std::vector<kits::PoiInfo> list) {
        kits::PoiAnswer a;
        a.result.poiInfoList = std::move(list);
        return a;
    }
    static std::vector<std::shared_ptr<MyBMKAnnotation>> pins(kits::MapView& map) {
        std::vector<std::shared_ptr<MyBMKAnnotation>> out;
        for (const auto& a : map.annotations())
            if (auto p = std::dynamic_pointer_cast<MyBMKAnnotation>(a)) out.push_back(p);
        return out;
    }
};

const kits::Coordinate kUser = kits::hostDefaultPosition();
const kits::PoiInfo kShared{"人民广场地下停车库", "上海市黄浦区人民大道", {31.2325, 121.4750}};

TEST_F(ParkingGuideTest, TheFirstFixSearchesTwiceAndEachKindGetsItsPins) {
    auto page = open<parkingViewController>(parkingViewController::kSceneId);
    EXPECT_FALSE(stack->isToolbarHidden());
    auto map = page->mapView.lock();
    ASSERT_TRUE(map);

    // A fix at latitude 0, or at no place on earth, only reaches the map.
    userAt({0, 0}, false);
    userAt({1e30, 1e30}, true);
    userAt({31.23, -181}, false);
    EXPECT_EQ(kits::mapKitStandIn().places.pendingCount(), 0u);
    EXPECT_TRUE(page->locationService->isRunning());

    userAt(kUser, false);
    const auto searched = kits::mapKitStandIn().places.pending();
    ASSERT_EQ(searched.size(), 2u);
    EXPECT_EQ(searched[0].keyword, "停车场");
    EXPECT_EQ(searched[1].keyword, "加油站");
    for (const auto& s : searched) {
        EXPECT_EQ(s.location, kUser);
        EXPECT_EQ(s.radius, 5000);
    }
    EXPECT_FALSE(page->locationService->isRunning());
    EXPECT_EQ(map->region(), (kits::CoordinateRegion{kUser, {0.05, 0.05}}));
    userAt(kUser, false);
    EXPECT_EQ(kits::mapKitStandIn().places.pendingCount(), 2u);

    // The fuel search answers first; the same place found by both searches gets two pins.
    auto& desk = kits::mapKitStandIn().places;
    ASSERT_TRUE(desk.answer(places({kShared}),
                            [](const kits::NearbySearchOption& o) { return o.keyword == "加油站"; }));
    ASSERT_TRUE(
        desk.answer(places({kShared, {"南京东路停车场", "上海市黄浦区南京东路", {31.2380, 121.4800}}})));
    driver.settle();
    const auto found = pins(*map);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->identity, "OIL");
    EXPECT_EQ(found[1]->identity, "");
    EXPECT_EQ(found[0]->location, kShared.pt);
    EXPECT_EQ(found[1]->subtitle, "上海市黄浦区人民大道");
    auto colour = [&](const std::shared_ptr<MyBMKAnnotation>& p) {
        auto view = std::dynamic_pointer_cast<kits::PinAnnotationView>(map->viewForAnnotation(p));
        return view ? view->pinColor() : -1;
    };
    EXPECT_EQ(colour(found[0]), 1);
    EXPECT_EQ(colour(found[1]), 0);
    EXPECT_EQ(colour(found[2]), 0);
}

TEST_F(ParkingGuideTest, ATappedPinIsTheDestinationAndThePlanUsesThisPagesPreferences) {
    auto page = open<parkingViewController>(parkingViewController::kSceneId);
    auto map = page->mapView.lock();
    userAt(kUser, false);
    ASSERT_TRUE(kits::mapKitStandIn().places.answer(places({kShared})));
    driver.settle();

    // Without a destination: the alert and no journal code.
    ASSERT_TRUE(driver.pressBarButton("开始导航"));
    EXPECT_EQ(alerts().back(), "请先选择目的地|");
    ASSERT_TRUE(driver.answerAlert(0));
    for (const auto& code : journalEvents()) EXPECT_NE(code, "ac0702");

    // The user's own marker leaves the destination unchanged.
    map->tapAnnotation(map->userLocationAnnotation());
    driver.settle();
    EXPECT_EQ(page->destination, (kits::Coordinate{}));
    ASSERT_TRUE(map->tapAnnotation(pins(*map).at(0)));
    driver.settle();
    EXPECT_EQ(page->destination, kShared.pt);

    ASSERT_TRUE(driver.pressBarButton("开始导航"));
    const auto alert = driver.alertLog().back();
    EXPECT_EQ(alert.title, "请选择算路方式");
    EXPECT_EQ(alert.buttons,
              (std::vector<std::string>{"取消", "推荐", "最短时间", "最少收费", "最短距离", "躲避拥堵"}));
    EXPECT_EQ(journalEvents().back(), "ac0702");
    ASSERT_TRUE(driver.answerAlert("最短距离"));
    driver.settle();
    const auto plans = kits::navigationStandIn().recordedPlans();
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].preference, 1);
    EXPECT_EQ(plans[0].nodes, routeplanning::nodesFor({kUser, kShared.pt}));

    // A failure shows its alert; a finished plan opens the guidance.
    ASSERT_TRUE(kits::navigationStandIn().plans.answer(kits::RoutePlanOutcome::failed(101)));
    driver.settle();
    EXPECT_EQ(alerts().back(), "无法发起算路|请检查网络是否畅通");
    ASSERT_TRUE(driver.answerAlert(0));
    ASSERT_TRUE(driver.pressBarButton("开始导航"));
    ASSERT_TRUE(driver.answerAlert("取消"));
    EXPECT_EQ(kits::navigationStandIn().recordedPlans().size(), 1u);
    ASSERT_TRUE(driver.pressBarButton("开始导航"));
    ASSERT_TRUE(driver.answerAlert("推荐"));
    ASSERT_TRUE(kits::navigationStandIn().plans.answer(kits::RoutePlanOutcome::finished()));
    driver.settle();
    EXPECT_EQ(kits::navigationStandIn().calls.count("showNaviUI"), 1u);
    EXPECT_EQ(kits::navigationStandIn().calls.named("showNaviUI").at(0).args, fnd::Value::array({0, true}));

    // Leaving: "ac0701", and the page's release restarts the navigation services.
    const int stops = kits::navigationStandIn().stopCount();
    page.reset();
    map.reset();
    ASSERT_TRUE(driver.back());
    driver.settle();
    rt.advance(1);
    driver.settle();
    EXPECT_EQ(journalEvents().back(), "ac0701");
    EXPECT_EQ(kits::navigationStandIn().stopCount(), stops + 1);
}

}  // namespace
