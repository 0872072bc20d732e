// The week and month chart strips on every screen the app is used with: each chart pages into
// view whole, one strip width per page, and at 320 points the charts stand where they always did.

#include <gtest/gtest.h>

#include "TripFixture.h"
#include "foundation/Dates.h"
#include "trip/StatisticsChartCells.h"
#include "trip/StatisticsCharts.h"
#include "trip/TravelStatisticsPage.h"
#include "trip/WeekParentViewController.h"
#include "ui/DriverTables.h"
#include "ui/Screen.h"

namespace {

// Runs one paging check per screen size, on the week strip and then the month strip. The fixture
// sets the screen first and lets TripTest build the scenes at that size, then gives the local
// service one trip for the logged-in user. The test pushes the container, selects a segment, waits
// for the exchanges, and takes the chart cell from the page shown. It then swipes through the
// strip from the last page to the first and compares chart frames with the strip's bounds.
struct ScreenSize {
    double width, height;
};

class ChartPagingTest : public triptest::TripTest, public ::testing::WithParamInterface<ScreenSize> {
  protected:
    void SetUp() override {
        // Must come before TripTest::SetUp, which shows the navigation stack; a later call would
        // leave that stack built for another size.
        ui::screen::set(GetParam().width, GetParam().height);
        TripTest::SetUp();
        // Midnight of the virtual clock's day, so the trip from 8 * 3600 to 9 * 3600 seconds falls
        // on the test's own today.
        const double today = fnd::startOfDay(rt.now());
        world->setSection("trips", {{"units", fnd::Value::array({{{"userId", triptest::kUserId},
                                                                  {"dcmNo", "969400000001"},
                                                                  {"trips", fnd::Value::array({{
                                                                                {"start", today + 8 * 3600},
                                                                                {"end", today + 9 * 3600},
                                                                                {"runningMile", "18.6"},
                                                                                {"totoilwear", "1.6"},
                                                                                {"oilPrice", "11.8"},
                                                                                {"driveScore", "86"},
                                                                            }})}}})}});
    }
};

TEST_P(ChartPagingTest, EveryChartPagesIntoViewWhole) {
    const double W = GetParam().width;
    auto container = std::dynamic_pointer_cast<WeekParentViewController>(
        board->instantiateViewControllerWithIdentifier(WeekParentViewController::kSceneId));
    ASSERT_TRUE(container);
    stack->pushViewController(container, false);
    driver.settle();
    // Segment 0 is the day page and is left out; 1 is the week page with four charts, 2 the month
    // page with five.
    for (int segment : {1, 2}) {
        SCOPED_TRACE(segment);
        ASSERT_TRUE(driver.selectSegment("mySegmented", segment));
        driver.settle();
        finishExchanges();
        // Read again for each segment, because the container's current page changes with the
        // selection.
        auto page = std::dynamic_pointer_cast<TravelStatisticsPage>(container->currentVC.lock());
        ASSERT_TRUE(page);
        auto table = page->tableView();
        table->scrollToRow({0, 0}, ui::ScrollPosition::Top, false);
        table->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<StatisticsChartCell>(table->cellForRow({0, 0}));
        ASSERT_TRUE(cell);
        auto strip = cell->myScrollView.lock();
        auto dots = cell->myPageControl.lock();
        EXPECT_EQ(strip->bounds().width(), W);
        const int pages = static_cast<int>(cell->eColumnCharts.size());
        EXPECT_EQ(pages, segment == 1 ? 4 : 5);
        // Going from the last page down makes page 0 a swipe target too, instead of the place
        // where the strip already rests.
        for (int p = pages - 1; p >= 0; --p) {
            SCOPED_TRACE(p);
            auto swiped = ui::drive::swipeToPage(driver, strip, p);
            ASSERT_TRUE(swiped.ok) << swiped.reason;
            driver.settle();
            EXPECT_EQ(dots->currentPage(), p);
            // The page shows its own chart, whole, and nothing of its neighbours.
            const auto shown = strip->bounds();
            for (int q = 0; q < pages; ++q) {
                const auto chart = cell->eColumnCharts[static_cast<size_t>(q)]->frame();
                if (q == p) {
                    // The strip's bounds start at its scroll offset, so they share coordinates
                    // with the chart frames. At 320 points page 1 shows 320 to 640 and its chart
                    // spans 360 to 640, so equal edges must pass.
                    EXPECT_TRUE(chart.minX() >= shown.minX() && chart.maxX() <= shown.maxX()) << q;
                } else {
                    // Touching edges must not count as intersecting: at 320 points chart 0 ends at
                    // 320, just where page 1 begins.
                    EXPECT_FALSE(shown.intersects(chart)) << q;
                }
            }
            // Fixed frames are checked at this width only: 40 + 280 fills the page to its right
            // edge, and chart 1 starts at 360.
            if (W == 320) {
                EXPECT_EQ(cell->eColumnCharts[static_cast<size_t>(p)]->frame(),
                          (ui::Rect{p * 320.0 + 40, 10, 280, 200}));
            }
        }
        EXPECT_EQ(strip->contentSize().width, pages * W);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ChartPagingTest,
                         ::testing::Values(ScreenSize{320, 480}, ScreenSize{320, 568}, ScreenSize{375, 667},
                                           ScreenSize{414, 736}),
                         [](const auto& info) {
                             // The casts drop the decimals, since a test name may not hold a dot.
                             // The height is needed because two sizes are 320 wide, giving 320x480
                             // and 320x568.
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
