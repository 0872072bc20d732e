// What a map records for the picture: the standard pin in its colour where no image is given,
// its title while selected, the user's blue dot centred on the position, and routes in their
// colour and width under the pins.

#include <gtest/gtest.h>

#include <algorithm>

#include "kits/MapView.h"
#include "platform/kits/KitsFixture.h"
#include "ui/Rasterizer.h"

namespace {

using namespace kits;
using kitstest::KitsTest;

// Gives a plain pin of a colour per title (or the pin with the image set here), and a route view
// for polylines.
struct Page : MapViewReceiver {
    std::shared_ptr<AnnotationView> viewForAnnotation(MapView&, const AnnotationPtr& a) override {
        // Returning null leaves the view to the kit, which is how the user's position gets its
        // blue dot.
        if (dynamic_cast<const UserLocationAnnotation*>(a.get())) return nullptr;
        auto pin = ui::make<PinAnnotationView>(a, "pin");
        // Only the titles "green" and "purple" pick those colours. Any other title, an empty one
        // included, gives a red pin.
        pin->setPinColor(a->title == "green"    ? PinAnnotationView::Green
                         : a->title == "purple" ? PinAnnotationView::Purple
                                                : PinAnnotationView::Red);
        // Without an image the setter is not called at all, so the pin keeps its standard drawing.
        if (image) pin->setImage(image);
        pin->setCanShowCallout(canShowCallout);
        return pin;
    }
    ui::ImagePtr image;
    bool canShowCallout = true;
    std::shared_ptr<OverlayView> viewForOverlay(MapView&, const OverlayPtr& o) override {
        auto v = ui::make<PolylineView>(o);
        v->setStrokeColor(ui::Color::rgb255(20, 160, 60));
        v->setLineWidth(4);
        return v;
    }
};

// Copies the fills in drawing order, leaving out other operations. Callers depend on that order:
// index 1 is a standard pin's head, and the last fill is the dot's blue centre.
std::vector<ui::DrawOp> fills(const ui::View& v) {
    std::vector<ui::DrawOp> out;
    for (const auto& op : v.displayList().ops)
        if (op.kind == ui::DrawOp::Kind::Fill) out.push_back(op);
    return out;
}

// Matches a whole text operation, not a part of one.
bool hasText(const ui::View& v, const std::string& text) {
    const auto& ops = v.displayList().ops;
    return std::any_of(ops.begin(), ops.end(), [&](const ui::DrawOp& op) {
        return op.kind == ui::DrawOp::Kind::Text && op.text == text;
    });
}

class MapDrawingTest : public KitsTest {
  protected:
    // The base set-up runs first, so the map is created after the fixture is ready. The region's
    // centre, 31.2,121.4, falls in the middle of the 320 by 400 view, at (160, 200).
    void SetUp() override {
        KitsTest::SetUp();
        map = MapView::create({0, 0, 320, 400});
        map->setReceiver(page);
        map->setRegion({{31.2, 121.4}, {0.1, 0.1}}, false);
    }
    // Adds the pin and returns it at once; its view is not there yet. Tests run the loop so the
    // map asks the page for views, then run the pending passes so the views record their drawing.
    AnnotationPtr pinAt(Coordinate c, std::string title) {
        auto a = PointAnnotation::make();
        a->coordinate = c;
        a->title = std::move(title);
        map->addAnnotation(a);
        return a;
    }
    std::shared_ptr<Page> page = std::make_shared<Page>();
    std::shared_ptr<MapView> map;
};

TEST_F(MapDrawingTest, StandardPinsShowTheirColourAndTheirTitleOnlyWhileSelected) {
    const char* titles[] = {"red", "green", "purple"};
    std::vector<AnnotationPtr> pins;
    // Longitudes 121.38, 121.40 and 121.42 all lie within the region set up above, which reaches
    // 0.05 to each side of 121.4.
    for (int i = 0; i < 3; ++i) pins.push_back(pinAt({31.2, 121.38 + 0.02 * i}, titles[i]));
    rt.runUntilIdle();
    ui::runPendingPasses();
    std::vector<ui::Color> heads;
    for (int i = 0; i < 3; ++i) {
        auto view = std::dynamic_pointer_cast<PinAnnotationView>(
            map->viewForAnnotation(pins[static_cast<size_t>(i)]));
        ASSERT_TRUE(view);
        EXPECT_FALSE(view->displayList().empty()) << "a pin without an image is still drawn";
        auto head = fills(*view);
        // Guards the read of index 1 below.
        ASSERT_GE(head.size(), 2u);
        EXPECT_EQ(head[1].color, PinAnnotationView::headColor(view->pinColor()));
        heads.push_back(head[1].color);
        EXPECT_FALSE(hasText(*view, titles[i]));
    }
    // Matching headColor is not enough, as that would also hold if it gave one colour for every
    // pin. These comparisons show that the drawn colours really differ.
    EXPECT_NE(heads[0], heads[1]);
    EXPECT_NE(heads[1], heads[2]);
    EXPECT_NE(heads[0], heads[2]);

    ASSERT_TRUE(map->tapPart("green"));
    rt.runUntilIdle();
    ui::runPendingPasses();
    auto green = map->viewForAnnotation(pins[1]);
    EXPECT_TRUE(hasText(*green, "green")) << "the title's bubble";
    EXPECT_FALSE(hasText(*map->viewForAnnotation(pins[0]), "red"));
    // The selected pin and its bubble lie over the later pins.
    ui::raster::RenderNotes notes;
    ui::raster::renderView(*map, 1, &notes);
    // Gives a view's place in the painting order; a greater place means painted later and so on
    // top. Green was added before purple, so it is the selection that lifts it.
    auto at = [&](const ui::View* v) { return std::find(notes.painted.begin(), notes.painted.end(), v); };
    EXPECT_GT(at(green.get()), at(map->viewForAnnotation(pins[2]).get()));
}

// A pin given a picture, as the find-car page gives its car, still shows its title above the
// picture while selected; not when it may show no callout or has no title.
TEST_F(MapDrawingTest, APinWithAnImageShowsItsTitleAboveTheImageWhileSelected) {
    // The bubble field is the expected outcome: true only for the case that has both a title and
    // leave to show a callout.
    struct Case {
        std::string title;
        bool canShowCallout;
        bool bubble;
    };
    const Case cases[] = {
        {"上海市黄浦区人民大道200号", true, true}, {"car", false, false}, {"", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The page reads these two fields when the map asks it for a view, so they are set before
        // the new pin is added and the loop runs.
        page->image = ui::Image::make("car", {20, 20});
        page->canShowCallout = c.canShowCallout;
        map->removeAnnotations(map->annotations());
        auto car = pinAt({31.2, 121.4}, c.title);
        // The pin is selected before its view exists. The isSelected check below shows that the
        // selection reaches the view once it is made.
        map->selectAnnotation(car, true);
        rt.runUntilIdle();
        ui::runPendingPasses();
        auto view = map->viewForAnnotation(car);
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->isSelected());
        // The iterators below all point into this one list and are compared with each other, so
        // nothing may redraw the view until the checks are done.
        const auto& ops = view->displayList().ops;
        auto image = std::find_if(ops.begin(), ops.end(),
                                  [](const ui::DrawOp& op) { return op.kind == ui::DrawOp::Kind::Image; });
        ASSERT_NE(image, ops.end()) << "the car's picture";
        EXPECT_EQ(image->rect, view->bounds());
        auto text = std::find_if(ops.begin(), ops.end(),
                                 [](const ui::DrawOp& op) { return op.kind == ui::DrawOp::Kind::Text; });
        if (!c.bubble) {
            EXPECT_EQ(text, ops.end());
            continue;
        }
        ASSERT_NE(text, ops.end()) << "the title's bubble";
        EXPECT_EQ(text->text, c.title);
        EXPECT_GT(text, image) << "drawn over the picture's view, not under it";
        // Y grows downwards, so the text's lower edge is at or above the picture's top. As the
        // picture fills the view's bounds, the title is drawn outside them.
        EXPECT_LE(text->rect.maxY(), image->rect.minY()) << "above the picture";
        EXPECT_NEAR(text->rect.midX(), image->rect.midX(), 0.01);
        // The white bubble behind the title.
        auto bubble = std::find_if(ops.begin(), text, [&](const ui::DrawOp& op) {
            if (op.kind != ui::DrawOp::Kind::Fill || op.color != ui::Color::whiteColor()) return false;
            const auto& r = op.path.elements()[0].rect;
            return r.minX() <= text->rect.minX() && r.maxX() >= text->rect.maxX() &&
                   r.minY() <= text->rect.minY() && r.maxY() >= text->rect.maxY();
        });
        EXPECT_NE(bubble, text);
    }
}

TEST_F(MapDrawingTest, TheUsersPositionIsABlueDotCentredOnIt) {
    map->setShowsUserLocation(true);
    map->updateLocationData({{31.2, 121.4}, 0});
    rt.runUntilIdle();
    ui::runPendingPasses();
    auto dot = map->viewForAnnotation(map->userLocationAnnotation());
    ASSERT_TRUE(dot);
    // The position is the region's centre, so the dot sits at half of 320 by 400.
    EXPECT_EQ(dot->center(), (ui::Point{160, 200}));
    auto f = fills(*dot);
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f.back().color, ui::Color::rgb255(0, 122, 255));
    // The path is in the dot view's own coordinates, so it is compared with the middle of its
    // bounds and not with its centre on the map.
    EXPECT_EQ(f.back().path.elements()[0].rect.center(), dot->bounds().center());
}

TEST_F(MapDrawingTest, ARouteIsDrawnInItsColourAndWidthThroughItsPointsUnderThePins) {
    // The pin stands on the route's first point, so the two overlap. It is added before the route
    // and must still be painted after it.
    auto start = pinAt({31.2, 121.4}, "red");
    map->addOverlay(Polyline::make({{31.2, 121.4}, {31.22, 121.42}, {31.23, 121.38}}));
    rt.runUntilIdle();
    ui::runPendingPasses();
    auto line = map->viewForOverlay(map->overlays()[0]);
    ASSERT_TRUE(line);
    const auto& ops = line->displayList().ops;
    // The whole route is one stroke with one path element per point, not a stroke for each leg.
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].kind, ui::DrawOp::Kind::Stroke);
    EXPECT_EQ(ops[0].color, ui::Color::rgb255(20, 160, 60));
    EXPECT_EQ(ops[0].lineWidth, 4);
    const auto& e = ops[0].path.elements();
    ASSERT_EQ(e.size(), 3u);
    // The line's path holds the same points the map computes for the coordinates, so a line view
    // drawn with an offset would fail here.
    EXPECT_EQ(e[0].point, map->pointForCoordinate({31.2, 121.4}));
    EXPECT_EQ(e[2].point, map->pointForCoordinate({31.23, 121.38}));

    ui::raster::RenderNotes notes;
    ui::raster::renderView(*map, 1, &notes);
    auto at = [&](const ui::View* v) { return std::find(notes.painted.begin(), notes.painted.end(), v); };
    EXPECT_LT(at(line.get()), at(map->viewForAnnotation(start).get()));
    EXPECT_TRUE(notes.undrawn.empty());
}

// An undrawn view is listed by its type, followed by # and its name if it has one: the first view
// here is named, the overlay is not.
TEST_F(MapDrawingTest, ViewsTheRasterizerCannotDrawAreNamed) {
    auto plain = ui::make<AnnotationView>();
    plain->setName("bubble");
    plain->setFrame({10, 10, 30, 30});
    map->addSubview(plain);
    auto overlay = ui::make<OverlayView>();
    overlay->setFrame({0, 0, 50, 50});
    map->addSubview(overlay);
    ui::raster::RenderNotes notes;
    ui::raster::renderView(*map, 1, &notes);
    EXPECT_EQ(notes.undrawn, (std::vector<std::string>{"kits::AnnotationView#bubble", "kits::OverlayView"}));
    // With a picture, the annotation view draws it.
    plain->setImage(ui::Image::make("car", {30, 30}));
    // The same notes object is passed again, and the earlier entry for the bubble is gone, so each
    // render starts its list afresh.
    ui::raster::renderView(*map, 1, &notes);
    EXPECT_EQ(notes.undrawn, (std::vector<std::string>{"kits::OverlayView"}));
}

}  // namespace
