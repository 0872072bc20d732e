// The find-car page on the virtual clock against the local service and the map stand-in: the
// marker from a reply, the distance and the one route search, the failures, and the remarks
// panel with its way out.

#include <gtest/gtest.h>

#include "FindCarFixture.h"
#include "connection/Messages.h"
#include "foundation/Files.h"
#include "kits/LocationManager.h"
#include "ui/AlertView.h"
#include "ui/ImageArchive.h"
#include "ui/ImageCodec.h"
#include "vehicle/ParkingRemarks.h"

namespace {

using vehicletest::FindCarTest;
using vehicletest::kAddress;
using vehicletest::kCarAt;

// Builds an answer with the given number of routes, each of three steps along the straight line
// between the two points. Each step starts where the one before ended, so the steps join up.
kits::RouteAnswer routesOfThreeSteps(kits::Coordinate from, kits::Coordinate to, int routes) {
    kits::RouteAnswer a;
    for (int r = 0; r < routes; ++r) {
        kits::Route route;
        kits::Coordinate p = from;
        for (int i = 1; i <= 3; ++i) {
            // The product is a double before the division, so i / 3 is not cut to a whole number.
            // Each further route is moved 0.001 degrees of longitude, its end included, so that
            // two routes do not coincide.
            kits::Coordinate q{from.latitude + (to.latitude - from.latitude) * i / 3,
                               from.longitude + (to.longitude - from.longitude) * i / 3 + r * 0.001};
            route.steps.push_back({{p}, {q}, "step"});
            p = q;
        }
        a.result.routes.push_back(route);
    }
    return a;
}

TEST_F(FindCarTest, AReplyPlacesTheMarkerAndTheFirstHeadingSearchesTheRouteOnce) {
    answerGeocodes();
    auto page = openFindCar();
    // Opening the page sends one query by itself, with no press of refresh.
    const auto sent = bodiesOf(msg::queryVehicleData);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(fnd::stringMember(sent[0], "dcmNo"), vehicletest::kUnit);

    auto map = page->mapView;
    EXPECT_EQ(page->carCoor, kCarAt);
    ASSERT_EQ(map->annotations().size(), 1u);
    const auto marker = map->annotations()[0];
    EXPECT_EQ(marker->coordinate, kCarAt);
    EXPECT_EQ(marker->title, kAddress);
    EXPECT_EQ(map->region(), (kits::CoordinateRegion{kCarAt, {0.05, 0.05}}));
    EXPECT_EQ(map->selectedAnnotations(), std::vector<kits::AnnotationPtr>{marker});
    auto pin = std::dynamic_pointer_cast<kits::PinAnnotationView>(map->viewForAnnotation(marker));
    ASSERT_TRUE(pin);
    // The pin must come from the page's own delegate method and not from the map's default, or the
    // checks on its image and drop would say nothing about the page.
    EXPECT_TRUE(map->pageGaveView(marker));
    EXPECT_EQ(pin->reuseIdentifier(), "myAnnotation");
    EXPECT_EQ(pin->image()->name(), "Ellipse-4.png");
    EXPECT_TRUE(pin->animatesDrop());
    // With the car placed but no user position yet, there is no distance to show.
    EXPECT_EQ(distanceOf(*page), "");

    // A fix that is no place on earth is no fix: no distance, no search, the map left alone.
    userAt({1e30, 1e30}, true);
    userAt({91, 121.48}, true);
    EXPECT_EQ(distanceOf(*page), "");
    EXPECT_EQ(kits::mapKitStandIn().routes.pendingCount(), 0u);
    EXPECT_FALSE(page->isBegin);
    EXPECT_EQ(map->region(), (kits::CoordinateRegion{kCarAt, {0.05, 0.05}}));

    // Positions alone show the distance and search nothing.
    userAt(kits::hostDefaultPosition(), false);
    userAt(kits::hostDefaultPosition(), false);
    EXPECT_EQ(distanceOf(*page), "801m");
    EXPECT_EQ(kits::mapKitStandIn().routes.pendingCount(), 0u);
    EXPECT_FALSE(page->isBegin);

    // The first heading searches on foot (below 1000 m); later ones do not search again.
    userAt(kits::hostDefaultPosition(), true);
    userAt(kits::hostDefaultPosition(), true);
    // Still unanswered, so the list shows what was asked: one search from the user to the car,
    // although two valid headings came in.
    const auto searched = kits::mapKitStandIn().routes.pending();
    ASSERT_EQ(searched.size(), 1u);
    EXPECT_EQ(searched[0].kind, kits::RouteKind::Walking);
    EXPECT_EQ(searched[0].from.pt, kits::hostDefaultPosition());
    EXPECT_EQ(searched[0].to.pt, kCarAt);
    ASSERT_TRUE(
        kits::mapKitStandIn().routes.answer(routesOfThreeSteps(kits::hostDefaultPosition(), kCarAt, 1)));
    driver.settle();
    // Each step becomes a line of its own, so one route of three steps gives three overlays.
    ASSERT_EQ(map->overlays().size(), 3u);
    for (const auto& o : map->overlays()) {
        auto line = std::dynamic_pointer_cast<kits::PolylineView>(map->viewForOverlay(o));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->strokeColor(), ui::Color::rgb(0.5, 0, 0.5, 1));
        EXPECT_EQ(line->lineWidth(), 3.0);
    }
    // The first line runs from the user to a third of the way to the car. This expression gives
    // the same doubles as the helper does for i = 1, so the points can be compared exactly.
    EXPECT_EQ(std::dynamic_pointer_cast<kits::Polyline>(map->overlays()[0])->points(),
              (std::vector<kits::Coordinate>{
                  kits::hostDefaultPosition(),
                  {kits::hostDefaultPosition().latitude +
                       (kCarAt.latitude - kits::hostDefaultPosition().latitude) / 3,
                   kits::hostDefaultPosition().longitude +
                       (kCarAt.longitude - kits::hostDefaultPosition().longitude) / 3}}));
    EXPECT_TRUE(alerts().empty());
}

TEST_F(FindCarTest, ADrivingResultWithTwoRoutesDrawsEveryStepAndKeepsEarlierLines) {
    answerGeocodes();
    const kits::Coordinate far{31.30, 121.50};
    // The car has to be moved before the page opens, because opening already asks for its
    // position.
    moveCar(far);
    auto page = openFindCar();
    userAt(kits::hostDefaultPosition(), true);
    const auto searched = kits::mapKitStandIn().routes.pending();
    ASSERT_EQ(searched.size(), 1u);
    EXPECT_EQ(searched[0].kind, kits::RouteKind::Driving);
    // Here it matters only that the distance is in kilometres; the exact figures are checked in
    // the tests of the rules.
    EXPECT_EQ(page->views().distanceLabel.lock()->text().back(), 'm');
    EXPECT_NE(page->views().distanceLabel.lock()->text().find("km"), std::string::npos);
    ASSERT_TRUE(kits::mapKitStandIn().routes.answer(routesOfThreeSteps(kits::hostDefaultPosition(), far, 2)));
    driver.settle();
    // Two routes of three steps give six lines: the page draws each route in the answer, not just
    // the first.
    EXPECT_EQ(page->mapView->overlays().size(), 6u);
    // A refresh places the marker again and leaves the route.
    ASSERT_TRUE(driver.pressBarButton("refresh"));
    finishExchanges();
    EXPECT_EQ(page->mapView->overlays().size(), 6u);
    // The marker is replaced and not added to, and the search stays used up after a refresh, so
    // none is pending.
    EXPECT_EQ(page->mapView->annotations().size(), 1u);
    EXPECT_EQ(kits::mapKitStandIn().routes.pendingCount(), 0u);
}

TEST_F(FindCarTest, AFailedOrRefusedGeocodeTitlesTheMarkerWithoutAnAddress) {
    answerGeocodes(8);
    auto page = openFindCar();
    ASSERT_EQ(page->mapView->annotations().size(), 1u);
    EXPECT_EQ(page->mapView->annotations()[0]->title, "无法获取地名");

    // The first part has the geocode answered with a failure, this one has the request itself
    // refused. Both must give the fallback title and still place the marker at the car, since the
    // position is known without an address.
    kits::mapKitStandIn().refuseGeocode = true;
    ASSERT_TRUE(driver.pressBarButton("refresh"));
    finishExchanges();
    ASSERT_EQ(page->mapView->annotations().size(), 1u);
    EXPECT_EQ(page->mapView->annotations()[0]->title, "无法获取地名");
    EXPECT_EQ(page->mapView->annotations()[0]->coordinate, kCarAt);
}

TEST_F(FindCarTest, RepliesWithoutAPositionAndFailedExchangesAlertAndEnableRefreshAgain) {
    answerGeocodes();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* alert;
    };
    // An answer of errCode 0 with an unusable position gets the position alert. A latitude of 0
    // counts as missing, 1e999 overflows a double, and -181 is just past the limit for longitude.
    // An error code or a body that is not JSON gets the data alert, without the server's errDesc.
    // Time-out and reset have alerts of their own.
    const Case cases[] = {
        {"lat 0", [&] { scriptReply(R"({"errCode":"0","lat":0,"lng":121.48})"); },
         "无法获取车辆位置|请刷新后再试"},
        // No place on earth is no position either (the map would otherwise go there).
        {"lat 1e30", [&] { scriptReply(R"({"errCode":"0","lat":1e30,"lng":1e30})"); },
         "无法获取车辆位置|请刷新后再试"},
        {"lat text 1e999", [&] { scriptReply(R"({"errCode":"0","lat":"1e999","lng":"121.48"})"); },
         "无法获取车辆位置|请刷新后再试"},
        {"lng -181", [&] { scriptReply(R"({"errCode":"0","lat":31.2352,"lng":-181})"); },
         "无法获取车辆位置|请刷新后再试"},
        {"error reply",
         [&] {
             scriptReply(std::string(R"({"errCode":")") + msg::kErrUnknownUnit +
                         R"(","errDesc":"未找到该Movaro设备"})");
         },
         "无法获取车辆数据|"},
        {"not JSON", [&] { scriptReply("<html>"); }, "无法获取车辆数据|"},
        {"read time-out",
         [&] {
             sim::SocketReply silent;
             silent.silent = true;
             service->socket().script(msg::queryVehicleData, silent);
         },
         "获取数据超时|网络慢,请稍后再试"},
        {"connection reset",
         [&] {
             sim::SocketReply broken = sim::SocketReply::json({{"errCode", "0"}});
             // The reply breaks off after 20 bytes, inside the 71-byte header, so there is no body
             // to judge.
             broken.cutAfter = 20;
             broken.ending = sim::SocketReply::Ending::Reset;
             service->socket().script(msg::queryVehicleData, broken);
         },
         "连接服务器失败|请检查网络"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each script serves both the query made on opening and the one made by refresh, so it has
        // to be cleared before the next case sets its own.
        service->socket().clearScripts();
        c.arrange();
        auto page = openFindCar();
        // Answers the alerts raised by the query on opening. The log keeps them, so the count
        // taken after this loop marks where the alerts of the refresh begin.
        while (driver.answerAlert(0)) {
        }
        const size_t before = alerts().size();
        ASSERT_TRUE(driver.pressBarButton("refresh"));
        // While the exchange is out, refresh is off and the indicator runs. Both must be undone
        // after each kind of failure, or the user could not try again.
        EXPECT_FALSE(page->refreshItem.lock()->isEnabled());
        EXPECT_TRUE(page->views().myAv.lock()->isAnimating());
        finishExchanges();
        const auto shown = alerts();
        ASSERT_GT(shown.size(), before);
        // A time-out may be followed by the connection error.
        EXPECT_EQ(shown[before], c.alert) << testing::PrintToString(shown);
        EXPECT_TRUE(page->refreshItem.lock()->isEnabled());
        EXPECT_FALSE(page->views().myAv.lock()->isAnimating());
        // A failure leaves no marker, and the car's coordinate stays at 0, 0.
        EXPECT_TRUE(page->mapView->annotations().empty());
        EXPECT_EQ(page->carCoor, (kits::Coordinate{0, 0}));
        while (driver.answerAlert(0)) {
        }
        stack->popToRootViewControllerAnimated(false);
        driver.settle();
    }
}

TEST_F(FindCarTest, TheRemarksButtonAndBackFollowWhetherRemarksExist) {
    answerGeocodes();
    struct Case {
        const char* isLocation;  // nullptr: missing
        bool viaBack;
        const char* expect;  // "segue", "panel", "alert", "popped"
    };
    // Remarks exist only when the flag is "1"; a missing flag acts like "0". Without remarks the
    // button leads to the page for entering them and back leaves at once. With them the button
    // shows the panel and back asks first.
    const Case cases[] = {
        {nullptr, false, "segue"}, {"0", false, "segue"}, {"1", false, "panel"},
        {nullptr, true, "popped"}, {"0", true, "popped"}, {"1", true, "alert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.isLocation ? c.isLocation : "missing") +
                     (c.viaBack ? " back" : " button"));
        if (c.isLocation)
            fnd::defaults().set(parkingremarks::kIsLocation, c.isLocation);
        else
            fnd::defaults().remove(parkingremarks::kIsLocation);
        auto page = openFindCar();
        auto panel = page->views().remaskView.lock();
        // The panel's top edge rests at 568 when hidden. With a height of 200, for example, its
        // centre is at 668.
        const double parked = 568 + panel->bounds().height() / 2;
        EXPECT_EQ(panel->center().y, parked);
        const size_t alertsBefore = alerts().size();
        if (c.viaBack)
            ASSERT_TRUE(driver.pressBarButton("back"));
        else
            ASSERT_TRUE(driver.tap("remaskButton"));
        // The first settle lets the press take effect, the clock then runs past the panel's
        // movement, and the second settle handles what that leaves queued. Without the half second
        // the centre would be read too early.
        driver.settle();
        rt.advance(0.5);
        driver.settle();
        const std::string expect = c.expect;
        if (expect == "segue") {
            EXPECT_TRUE(std::dynamic_pointer_cast<remaksViewController>(stack->topViewController()));
        } else if (expect == "panel") {
            // Shown, the panel's bottom edge is at 568 less the bottom layout guide, so a bar at
            // the bottom does not cover it.
            EXPECT_EQ(panel->center().y,
                      568 - panel->bounds().height() / 2 - page->bottomLayoutGuideLength());
            ASSERT_TRUE(driver.tap("hiddenBt"));
            rt.advance(0.5);
            driver.settle();
            EXPECT_EQ(panel->center().y, parked);
        } else if (expect == "popped") {
            EXPECT_EQ(stack->viewControllers().size(), 1u);
            EXPECT_EQ(alerts().size(), alertsBefore);
        } else {
            ASSERT_EQ(driver.alertLog().size(), alertsBefore + 1);
            const auto alert = driver.alertLog().back();
            EXPECT_EQ(alert.title, "是否清除备注信息");
            EXPECT_EQ(alert.message, std::nullopt);
            EXPECT_EQ(alert.buttons, (std::vector<std::string>{"取消", "确定"}));
            EXPECT_EQ(alert.tag, 1000);
            ASSERT_TRUE(driver.answerAlert("取消"));
            driver.settle();
            // Cancel refuses only the clearing: the page is left all the same, and the flag below
            // is still "1".
            EXPECT_EQ(stack->viewControllers().size(), 1u);
            EXPECT_EQ(fnd::defaults().stringForKey(parkingremarks::kIsLocation), "1");
        }
        stack->popToRootViewControllerAnimated(false);
        driver.settle();
    }
}

TEST_F(FindCarTest, ClearingRemovesTheRemarksAndPhotosButKeepsTheChosenFloor) {
    answerGeocodes();
    auto& store = fnd::defaults();
    store.set(parkingremarks::kIsLocation, "1");
    store.set(parkingremarks::kNote, "B2 靠近电梯");
    store.set(parkingremarks::kParking, "地下二层");
    store.set(parkingremarks::kChosenFloor, "地下二层");
    // Three by two pixels, with unequal sides, so the size read back from the archive below also
    // shows that width and height are not swapped.
    auto photo = ui::images::imageWithPixels(ui::Pixels::filled(3, 2, {0, 128, 255, 255}));
    ASSERT_TRUE(parkingremarks::writePhoto(1, photo));
    // A file that is no archive leaves its view as the scene made it.
    ASSERT_TRUE(fnd::files::writeAtomic(parkingremarks::photoPath(2), "not an archive"));

    auto page = openFindCar();
    EXPECT_EQ(page->views().remaskLabel.lock()->text(), "地下二层");
    EXPECT_EQ(page->views().remaskTFView.lock()->text(), "B2 靠近电梯");
    EXPECT_EQ(page->views().leftImage.lock()->image()->size(), (ui::Size{3, 2}));
    EXPECT_EQ(page->views().leftImage.lock()->duration(), 0.2f);
    // The broken second file must not stop the page from opening or the first photo from loading.
    EXPECT_FALSE(page->views().rightImage.lock()->image());

    ASSERT_TRUE(driver.pressBarButton("back"));
    ASSERT_TRUE(driver.answerAlert("确定"));
    driver.settle();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    // Clearing writes "0" and empty texts and does not remove the keys. The chosen floor keeps its
    // value although it held the same text as the parking place.
    EXPECT_EQ(store.stringForKey(parkingremarks::kIsLocation), "0");
    EXPECT_EQ(store.stringForKey(parkingremarks::kNote), "");
    EXPECT_EQ(store.stringForKey(parkingremarks::kParking), "");
    EXPECT_EQ(store.stringForKey(parkingremarks::kChosenFloor), "地下二层");
    EXPECT_FALSE(fnd::files::exists(parkingremarks::photoPath(1)));
    // The second file goes too, although it could not be read as an archive.
    EXPECT_FALSE(fnd::files::exists(parkingremarks::photoPath(2)));
    // Written through: a restart reads the same.
    rt.runtime().reopenDefaults();
    EXPECT_EQ(fnd::defaults().stringForKey(parkingremarks::kIsLocation), "0");
}

TEST_F(FindCarTest, LocationRefusedOrFailingIsSaid) {
    // The permission has to be set before the page opens, since the page creates its location
    // service, or goes without one, while opening.
    kits::locationPermissionStandIn().status = kits::LocationAuthorization::Denied;
    auto page = openFindCar();
    EXPECT_FALSE(page->locationService);
    // The refusal is looked for as the first alert, so that others raised during opening do not
    // matter.
    EXPECT_EQ(alerts().front(), "定位服务未开启|");
    stack->popToRootViewControllerAnimated(false);
    driver.settle();

    kits::locationPermissionStandIn().status = kits::LocationAuthorization::WhenInUse;
    page = openFindCar();
    // Here the permission is given and the service itself fails later, which has a different text
    // from the refusal.
    kits::mapKitStandIn().deliverLocationFailure(kits::KitError{});
    driver.settle();
    EXPECT_EQ(alerts().back(), "定位失败，请检查网络或者服务是否开启|");
}

}  // namespace
