#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <typeinfo>

#include "kits/MapView.h"
#include "platform/kits/KitsFixture.h"

namespace {

using namespace kits;
using kitstest::KitsTest;

// A pin of the page's own, with the extra fields the pages keep.
struct OwnAnnotation : PointAnnotation {
    Coordinate location;
    std::string identity;
};

// Gives a pin for plain point annotations only, a purple line for polylines, and notes taps.
struct Page : MapViewReceiver {
    std::vector<std::string> heard;
    std::shared_ptr<AnnotationView> viewForAnnotation(MapView&, const AnnotationPtr& a) override {
        const PointAnnotation& ref = *a;
        if (typeid(ref) != typeid(PointAnnotation)) return nullptr;
        auto pin = ui::make<PinAnnotationView>(a, "myAnnotation");
        pin->setPinColor(PinAnnotationView::Purple);
        pin->setAnimatesDrop(true);
        pin->setImage(ui::Image::make("Ellipse-4.png", {20, 20}));
        return pin;
    }
    std::shared_ptr<OverlayView> viewForOverlay(MapView&, const OverlayPtr& o) override {
        if (!std::dynamic_pointer_cast<Polyline>(o)) return nullptr;
        auto v = ui::make<PolylineView>(o);
        v->setStrokeColor(ui::Color::rgb(0.5, 0, 0.5, 1));
        v->setLineWidth(3.0);
        return v;
    }
    void didSelectAnnotationView(MapView&, AnnotationView& v) override {
        heard.push_back("select " + v.annotation()->title + (fnd::isMainThread() ? " main" : " other"));
    }
    void annotationViewForBubbleTapped(MapView&, AnnotationView& v) override {
        heard.push_back("bubble " + v.annotation()->title);
    }
};

TEST_F(KitsTest, MapRecordsThePagesCallsAndKeepsTheViewThePageGavePerAnnotation) {
    auto page = std::make_shared<Page>();
    auto map = MapView::create({0, 0, 320, 480});
    map->viewWillAppear();
    map->setReceiver(page);
    map->setRegion({{31.2, 121.4}, {0.3, 0.3}}, true);
    map->setShowsUserLocation(false);
    map->setUserTrackingMode(MapView::TrackingFollow);
    map->setShowsUserLocation(true);
    map->setZoomLevel(17);
    map->setTrafficEnabled(true);

    auto car = PointAnnotation::make();
    car->coordinate = {31.2, 121.4};
    car->title = "某路1号";
    auto own = std::make_shared<OwnAnnotation>();
    own->coordinate = own->location = {31.21, 121.41};
    own->title = "P1";
    own->identity = "OIL";
    map->addAnnotation(car);
    map->addAnnotation(own);
    map->selectAnnotation(car, true);
    map->addOverlay(Polyline::make({{31.2, 121.4}, {31.21, 121.41}}));
    EXPECT_EQ(map->viewForAnnotation(car), nullptr);  // asked on the next turn
    rt.runUntilIdle();

    auto carView = std::dynamic_pointer_cast<PinAnnotationView>(map->viewForAnnotation(car));
    ASSERT_TRUE(carView);
    EXPECT_TRUE(map->pageGaveView(car));
    EXPECT_EQ(carView->reuseIdentifier(), "myAnnotation");
    EXPECT_EQ(carView->pinColor(), 2);
    EXPECT_EQ(carView->image()->name(), "Ellipse-4.png");
    EXPECT_TRUE(carView->isSelected());
    EXPECT_FALSE(map->pageGaveView(own));  // the kit's own view
    EXPECT_TRUE(map->viewForAnnotation(own));
    EXPECT_FALSE(map->pageGaveView(map->userLocationAnnotation()));
    auto line = std::dynamic_pointer_cast<PolylineView>(map->viewForOverlay(map->overlays()[0]));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->lineWidth(), 3.0);
    EXPECT_EQ(page->heard, (std::vector<std::string>{"select 某路1号 main"}));

    EXPECT_EQ(map->calls.ops(),
              (std::vector<std::string>{"create", "viewWillAppear", "setReceiver", "setRegion",
                                        "setShowsUserLocation", "setUserTrackingMode", "setShowsUserLocation",
                                        "setZoomLevel", "setTrafficEnabled", "addAnnotation", "addAnnotation",
                                        "selectAnnotation", "addOverlay"}));
    EXPECT_EQ(map->calls.named("setRegion")[0].args, fnd::Value::parse("[[31.2,121.4,0.3,0.3],true]"));
    EXPECT_EQ(map->calls.named("addOverlay")[0].args[1].size(), 2u);
    EXPECT_EQ(map->zoomLevel(), 17);
    EXPECT_TRUE(map->isTrafficEnabled());

    // The user taps the fuel pin, then its bubble; removing all pins takes their views away.
    EXPECT_TRUE(map->tapAnnotation(own));
    rt.runUntilIdle();
    EXPECT_TRUE(map->tapBubble(own));
    rt.runUntilIdle();
    EXPECT_EQ(page->heard.back(), "bubble P1");
    EXPECT_EQ(map->selectedAnnotations(), (std::vector<AnnotationPtr>{own}));
    map->removeAnnotations(map->annotations());
    EXPECT_TRUE(map->annotations().empty());
    EXPECT_FALSE(carView->superview());

    // With the receiver cleared, nothing is asked and nothing heard.
    map->setReceiver({});
    map->addAnnotation(car);
    map->tapAnnotation(car);
    rt.runUntilIdle();
    EXPECT_FALSE(map->pageGaveView(car));
    EXPECT_EQ(map->calls.named("setReceiver")[1].args[0], false);
}

}  // namespace

namespace {

using namespace kits;
using kitstest::KitsTest;

TEST_F(KitsTest, PinsAreDescribedAndTappedByTheirTitles) {
    auto page = std::make_shared<Page>();
    auto map = MapView::create({0, 0, 320, 480});
    map->setReceiver(page);
    map->setRegion({{31.2, 121.4}, {0.3, 0.3}}, false);
    for (auto [title, lat] : {std::pair{"4S店", 31.21}, std::pair{"加油站", 31.19}}) {
        auto a = PointAnnotation::make();
        a->coordinate = {lat, 121.4};
        a->title = title;
        map->addAnnotation(a);
    }
    map->addOverlay(Polyline::make({{31.2, 121.4}, {31.21, 121.41}, {31.22, 121.42}}));
    // Parts exist once the map asked the page for their views.
    EXPECT_TRUE(map->tapParts().empty());
    rt.runUntilIdle();
    EXPECT_EQ(map->describe(), "centre 31.200000,121.400000 pins 2 lines 1");
    EXPECT_EQ(map->tapParts(), (std::vector<std::string>{"4S店", "加油站"}));
    auto pin = map->viewForAnnotation(map->annotations()[1]);
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->describe(), "\"加油站\"");
    EXPECT_EQ(map->viewForOverlay(map->overlays()[0])->describe(), "line of 3 points");

    ASSERT_TRUE(map->tapPart("加油站"));
    EXPECT_FALSE(map->tapPart("银行"));
    rt.runUntilIdle();
    EXPECT_EQ(page->heard, std::vector<std::string>{"select 加油站 main"});
    EXPECT_EQ(pin->describe(), "\"加油站\" selected");
}

// The streets drawn over the land: a few lines across each axis, on screen, wherever the region
// lies. A centre no place on earth has (1e30, infinite, NaN) or a tiny span still finishes
// with a grid of the view's size.
TEST_F(KitsTest, TheStreetGridFollowsTheViewsSizeWhateverTheRegion) {
    auto map = MapView::create({0, 0, 320, 480});
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const CoordinateRegion regions[] = {
        {{31.2, 121.4}, {0.05, 0.05}},     {{-31.2, -121.4}, {0.3, 0.3}}, {{1e30, 1e30}, {0.05, 0.05}},
        {{-1e30, 1e300}, {0.05, 0.05}},    {{inf, -inf}, {0.05, 0.05}},   {{nan, nan}, {0.05, 0.05}},
        {{31.2, 121.4}, {1e-300, 1e-300}},
    };
    for (const auto& region : regions) {
        SCOPED_TRACE(testing::PrintToString(
            std::vector{region.center.latitude, region.center.longitude, region.span.latitudeDelta}));
        map->setRegion(region, false);
        map->setNeedsDisplay();
        map->displayIfNeeded();
        const auto& ops = map->displayList().ops;
        ASSERT_LE(ops.size(), 20u);
        int across = 0, down = 0;  // streets running down the view, and across it
        for (const auto& op : ops) {
            if (op.kind != ui::DrawOp::Kind::Fill || op.path.elements().size() != 1) continue;
            const auto& r = op.path.elements()[0].rect;
            if (r == map->bounds()) continue;  // the land
            if (r.width() != 320 && r.height() != 480) continue;
            EXPECT_TRUE(r.width() <= 8 || r.height() <= 8);
            const bool vertical = r.height() == 480;
            const double at = vertical ? r.x() + r.width() / 2 : r.y() + r.height() / 2;
            EXPECT_GE(at, -90);
            EXPECT_LE(at, (vertical ? 320 : 480) + 90);
            ++(vertical ? down : across);
        }
        // 320 points take five or six streets, 480 take seven or eight.
        EXPECT_GE(down, 5);
        EXPECT_LE(down, 6);
        EXPECT_GE(across, 7);
        EXPECT_LE(across, 8);
    }
}

}  // namespace

namespace {

using namespace kits;
using kitstest::KitsTest;

// Following keeps the user in the middle on every fix until the page places the map itself: a
// region or centre set while following ends it, as a finger's pan does, and stands through
// later fixes; a zoom keeps following; turning following on again resumes it.
TEST_F(KitsTest, ARegionSetWhileFollowingStandsThroughLaterFixes) {
    const Coordinate user{31.2304, 121.4737}, car{31.3, 121.6}, later{31.2310, 121.4740};
    const CoordinateRegion carRegion{car, {0.05, 0.05}};
    struct Case {
        const char* name;
        std::function<void(MapView&)> afterFollowOn;
        Coordinate centreAfterFix;
        int mode;
    };
    const Case cases[] = {
        {"nothing set: the fix is the centre", [](MapView&) {}, later, MapView::TrackingFollow},
        {"a region stands", [&](MapView& m) { m.setRegion(carRegion, true); }, car, MapView::TrackingNone},
        {"a centre stands", [&](MapView& m) { m.setCenterCoordinate(car, true); }, car,
         MapView::TrackingNone},
        {"a zoom keeps following", [](MapView& m) { m.setZoomLevel(15); }, later, MapView::TrackingFollow},
        {"following again after a region",
         [&](MapView& m) {
             m.setRegion(carRegion, true);
             m.setUserTrackingMode(MapView::TrackingFollow);
         },
         later, MapView::TrackingFollow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = MapView::create({0, 0, 320, 480});
        // A region set before following is turned on is the user's to move.
        map->setRegion({user, {0.3, 0.3}}, true);
        map->setUserTrackingMode(MapView::TrackingFollow);
        map->setShowsUserLocation(true);
        map->updateLocationData({user, -1});
        c.afterFollowOn(*map);
        map->updateLocationData({later, -1});
        map->updateLocationData({later, 0});
        EXPECT_EQ(map->centerCoordinate(), c.centreAfterFix);
        EXPECT_EQ(map->userTrackingMode(), c.mode);
        EXPECT_EQ(map->userLocationAnnotation()->coordinate, later);  // the dot moves regardless
    }
}

}  // namespace
