// A period without trips: the message lies over the table's rows in the picture the screen
// draws, on the day, week and month pages alike, not under the rows the reply brings.

#include <gtest/gtest.h>

#include <algorithm>

#include "TripFixture.h"
#include "trip/TravelStatisticsPage.h"
#include "trip/WeekParentViewController.h"
#include "ui/Rasterizer.h"
#include "ui/TableViewCell.h"

namespace {

using triptest::TripTest;

class NoTripsOnTopTest : public TripTest {};

TEST_F(NoTripsOnTopTest, TheMessageIsDrawnOverEveryRowOfAnEmptyPeriod) {
    auto container = std::dynamic_pointer_cast<WeekParentViewController>(
        board->instantiateViewControllerWithIdentifier(WeekParentViewController::kSceneId));
    ASSERT_TRUE(container);
    stack->pushViewController(container, false);
    driver.settle();
    for (int segment : {0, 1, 2}) {
        SCOPED_TRACE(segment);
        if (segment > 0) {
            ASSERT_TRUE(driver.selectSegment("mySegmented", segment));
            driver.settle();
        }
        auto page = std::dynamic_pointer_cast<TravelStatisticsPage>(container->currentVC.lock());
        ASSERT_TRUE(page);
        finishExchanges();
        auto label = page->mainlabel.lock();
        ASSERT_TRUE(label);
        ASSERT_TRUE(label->isVisible());

        // The reply's rows are on the table, and each one the message covers is painted
        // before it, so the message is what a person sees.
        auto table = page->tableView();
        ui::raster::RenderNotes notes;
        ui::raster::renderView(*table, 1, &notes);
        auto at = [&](const ui::View* v) {
            return std::find(notes.painted.begin(), notes.painted.end(), v) - notes.painted.begin();
        };
        const auto labelAt = at(label.get());
        ASSERT_LT(labelAt, static_cast<long>(notes.painted.size()));
        int covered = 0;
        for (const auto& cell : table->visibleCells()) {
            if (!cell->frame().intersects(label->frame())) continue;
            ++covered;
            EXPECT_LT(at(cell.get()), labelAt) << cell->className();
        }
        EXPECT_GT(covered, 0) << "the rows the reply brought lie under the message";
    }
}

}  // namespace
