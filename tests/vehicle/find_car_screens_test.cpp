// The find-car page at every screen size the app is used with: a car parked far from the phone
// stays on screen with its whole callout after a refresh, whatever positions the phone reports
// afterwards; and nothing lies over the bottom of the map.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "FindCarFixture.h"
#include "ui/ImageCodec.h"
#include "ui/Rasterizer.h"
#include "ui/Screen.h"

namespace {

using vehicletest::FindCarTest;

struct ScreenSize {
    double width, height;
};
void PrintTo(const ScreenSize& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}

class FindCarScreensTest : public FindCarTest, public ::testing::WithParamInterface<ScreenSize> {
  protected:
    void SetUp() override {
        ui::screen::set(GetParam().width, GetParam().height);
        FindCarTest::SetUp();
        answerGeocodes();
    }
};

// About 14 km north-east of the phone at People's Square.
constexpr kits::Coordinate kFarCar{31.3, 121.6};

TEST_P(FindCarScreensTest, AFarCarAndItsWholeCalloutStayOnScreenAfterARefreshThroughLaterFixes) {
    moveCar(kFarCar);
    userAt(kits::hostDefaultPosition(), true);
    auto page = openFindCar();
    userAt(kits::hostDefaultPosition(), true);
    ASSERT_TRUE(driver.pressBarButton("refresh"));
    finishExchanges();
    // The phone keeps reporting where it is.
    for (int i = 0; i < 3; ++i) userAt(kits::hostDefaultPosition(), i % 2 == 0);
    driver.settle();
    ui::runPendingPasses();

    auto map = page->mapView;
    EXPECT_EQ(map->region(), (kits::CoordinateRegion{page->carCoor, {0.05, 0.05}}));
    ASSERT_EQ(map->annotations().size(), 1u);
    auto pin = map->viewForAnnotation(map->annotations()[0]);
    ASSERT_TRUE(pin);
    ASSERT_TRUE(pin->isSelected());

    // The callout: the white bubble around the title, over the pin.
    const auto& ops = pin->displayList().ops;
    const auto title = std::find_if(ops.begin(), ops.end(), [](const ui::DrawOp& op) {
        return op.kind == ui::DrawOp::Kind::Text && op.text == vehicletest::kAddress;
    });
    ASSERT_NE(title, ops.end()) << "the callout's title";
    const auto bubble = std::find_if(ops.begin(), title, [&](const ui::DrawOp& op) {
        if (op.kind != ui::DrawOp::Kind::Fill || op.color != ui::Color::whiteColor()) return false;
        const auto& r = op.path.elements()[0].rect;
        return r.minX() <= title->rect.minX() && r.maxX() >= title->rect.maxX() &&
               r.minY() <= title->rect.minY() && r.maxY() >= title->rect.maxY();
    });
    ASSERT_NE(bubble, title) << "the callout's bubble";

    // Both on screen, below the top panel that lies over the map.
    const auto screen = ui::screen::bounds();
    const double panelBottom = page->views().backview.lock()->frameInWindow().maxY();
    for (const auto& [what, rect] :
         {std::pair{"pin", pin->frameInWindow()},
          {"callout", pin->convertRect(bubble->path.elements()[0].rect, nullptr)}}) {
        SCOPED_TRACE(what);
        EXPECT_GE(rect.minX(), 0);
        EXPECT_LE(rect.maxX(), screen.width());
        EXPECT_GE(rect.minY(), panelBottom);
        EXPECT_LE(rect.maxY(), screen.height());
    }
}

// The bottom of the map shows the map: every pixel of the screen's last 30 points is the one the
// map itself draws there.
TEST_P(FindCarScreensTest, NothingLiesOverTheBottomOfTheMap) {
    auto page = openFindCar();
    driver.settle();
    ui::runPendingPasses();
    const double scale = ui::screen::scale();
    const auto onScreen = ui::raster::renderScreen();
    const auto mapAlone = ui::raster::renderView(*page->mapView, scale);
    const auto origin = page->mapView->frameInWindow().origin;
    const int bottom = static_cast<int>(ui::screen::bounds().height() * scale);
    int differing = 0;
    for (int y = bottom - static_cast<int>(30 * scale); y < bottom; ++y)
        for (int x = 0; x < onScreen.width; ++x) {
            const int mx = x - static_cast<int>(origin.x * scale),
                      my = y - static_cast<int>(origin.y * scale);
            if (onScreen.at(x, y) != mapAlone.at(mx, my)) ++differing;
        }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(FourScreens, FindCarScreensTest,
                         ::testing::Values(ScreenSize{320, 480}, ScreenSize{320, 568}, ScreenSize{375, 667},
                                           ScreenSize{414, 736}),
                         [](const testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
