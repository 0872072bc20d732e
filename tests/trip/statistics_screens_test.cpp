// The statistics pages on every screen the app is used with: the day page fills the content
// view and brings its last trip whole into view; each week and month chart pages into view whole,
// one strip width per page, and at 320 points the charts stand where they always did.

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

struct ScreenSize {
    double width, height;
};

class StatisticsScreensTest : public triptest::TripTest, public ::testing::WithParamInterface<ScreenSize> {
  protected:
    void SetUp() override {
        ui::screen::set(GetParam().width, GetParam().height);
        TripTest::SetUp();
        const double today = fnd::startOfDay(rt.now());
        // More trips than the tallest screen shows at once.
        auto trips = fnd::Value::array();
        for (int hour : {8, 10, 12, 14, 16, 18})
            trips.push_back({{"start", today + hour * 3600},
                             {"end", today + (hour + 1) * 3600},
                             {"runningMile", "18.6"},
                             {"totoilwear", "1.6"},
                             {"oilPrice", "11.8"},
                             {"driveScore", "86"}});
        world->setSection(
            "trips",
            {{"units", fnd::Value::array(
                           {{{"userId", triptest::kUserId}, {"dcmNo", "969400000001"}, {"trips", trips}}})}});
    }

    std::shared_ptr<WeekParentViewController> openContainer() {
        auto container = std::dynamic_pointer_cast<WeekParentViewController>(
            board->instantiateViewControllerWithIdentifier(WeekParentViewController::kSceneId));
        EXPECT_TRUE(container);
        if (!container) return container;
        stack->pushViewController(container, false);
        driver.settle();
        finishExchanges();
        return container;
    }
};

TEST_P(StatisticsScreensTest, TheDayPageFillsTheContentViewAndItsLastTripScrollsIntoView) {
    const auto screen = ui::screen::bounds();
    auto container = openContainer();
    ASSERT_TRUE(container);
    auto content = container->myView.lock();
    auto day = std::dynamic_pointer_cast<TravelStatisticsPage>(container->myTravelTableView());
    ASSERT_TRUE(content && day);
    // The content view reaches the screen's right and bottom edges, and the day page made inside
    // it follows it there.
    EXPECT_EQ(content->frameInWindow().maxX(), screen.maxX());
    EXPECT_EQ(content->frameInWindow().maxY(), screen.maxY());
    EXPECT_EQ(day->view()->frame(), content->bounds());

    auto table = day->tableView();
    ASSERT_EQ(table->numberOfRows(2), 6);
    auto scrolled = ui::drive::scrollTo(driver, table, {0, table->maximumContentOffset().y});
    ASSERT_TRUE(scrolled.ok) << scrolled.reason;
    driver.settle();
    // Dragged to its end, the table shows the last trip whole, and on the screen.
    const auto shown = table->frameInWindow();
    const auto last = table->convertRect(table->rectForRow({2, 5}), nullptr);
    EXPECT_TRUE(table->cellForRow({2, 5}));
    EXPECT_GE(last.minY(), shown.minY());
    EXPECT_LE(last.maxY(), shown.maxY());
    EXPECT_LE(shown.maxY(), screen.maxY());
    EXPECT_EQ(last.width(), screen.width());
}

TEST_P(StatisticsScreensTest, EveryChartPagesIntoViewWhole) {
    const double W = GetParam().width;
    auto container = openContainer();
    ASSERT_TRUE(container);
    for (int segment : {1, 2}) {
        SCOPED_TRACE(segment);
        ASSERT_TRUE(driver.selectSegment("mySegmented", segment));
        driver.settle();
        finishExchanges();
        auto page = std::dynamic_pointer_cast<TravelStatisticsPage>(container->currentVC.lock());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->view()->frame(), container->myView.lock()->bounds());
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
                    EXPECT_TRUE(chart.minX() >= shown.minX() && chart.maxX() <= shown.maxX()) << q;
                } else {
                    EXPECT_FALSE(shown.intersects(chart)) << q;
                }
            }
            if (W == 320) {
                EXPECT_EQ(cell->eColumnCharts[static_cast<size_t>(p)]->frame(),
                          (ui::Rect{p * 320.0 + 40, 10, 280, 200}));
            }
        }
        EXPECT_EQ(strip->contentSize().width, pages * W);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, StatisticsScreensTest,
                         ::testing::Values(ScreenSize{320, 480}, ScreenSize{320, 568}, ScreenSize{375, 667},
                                           ScreenSize{414, 736}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
