// The driving-behaviour page over the home page's last vehicle data: its rows and heights, the
// advice rows opened and closed in place, the zero case without data, back and the statistics.

#include <gtest/gtest.h>

#include "TripFixture.h"
#include "trip/TravelRules.h"
#include "ui/Image.h"

namespace {

using triptest::TripTest;

// Each helper fetches a cell by row number and expected class. When there is none it returns "?"
// or an empty string, so a wrong row shows up as a readable mismatch and not as a null cell being
// read.
class TravelAnalysisPageTest : public TripTest {
  protected:
    static std::vector<std::string> behaviourRow(TravelAnalysisTableViewController& page, int r) {
        auto cell = row<TravelAnalysisFiveTableViewCell>(page, r);
        if (!cell) return {"?"};
        return {text(cell->label1), text(cell->label2), text(cell->label3)};
    }
    // Gives the name of the picture on the row's button, to be held against the names of kArrowUp
    // and kArrowDown. Empty means no such cell or no image for the normal state.
    static std::string arrow(TravelAnalysisTableViewController& page, int r) {
        auto cell = row<TravelAnalysisFiveTableViewCell>(page, r);
        auto image = cell ? cell->myButton.lock()->imageForState(ui::ControlState::Normal) : nullptr;
        return image ? image->name() : "";
    }
    static std::string advice(TravelAnalysisTableViewController& page, int r) {
        auto cell = row<TravelAnalysisSixTableViewCell>(page, r);
        return cell ? text(cell->myLabel) : "?";
    }
};

TEST_F(TravelAnalysisPageTest, RowsShowTheVehicleData) {
    auto page = open();
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"xc01"}));
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
    EXPECT_EQ(page->dataSource, (std::vector<std::string>{"CELL_ONE", "CELL_TWO", "CELL_THREE", "CELL_FOUR",
                                                          "CELL_FIVE", "CELL_FIVE", "CELL_FIVE"}));
    auto table = page->tableView();
    // The first row is 80 high because this mileage has a comparison line; without one it is 40.
    // The three behaviour rows are 44 each.
    const double heights[] = {80, 100, 200, 260, 44, 44, 44};
    for (int r = 0; r < 7; ++r) EXPECT_EQ(table->rectForRow({0, r}).height(), heights[r]) << r;

    auto one = row<TravelAnalysOneTableViewCell>(*page, 0);
    ASSERT_TRUE(one);
    EXPECT_EQ(text(one->totalMileLabel), "12345公里");
    // The 5.4 agrees with 12345 / 2294 = 5.38 rounded to one decimal, 2294 being the mileage from
    // which the next test expects the taller row.
    EXPECT_EQ(text(one->evaluationLabel), "亲，你的车子相当于从广州到北京跑了5.4次哦,太强大了！");
    auto three = row<TravelAnalyThreeTableViewCell>(*page, 2);
    ASSERT_TRUE(three);
    EXPECT_EQ(text(three->speedLabel), "42km/h");
    EXPECT_EQ(text(three->oilMoneyLabel), "186.50");
    auto four = row<TravelAnalyFourTableViewCell>(*page, 3);
    ASSERT_TRUE(four);
    EXPECT_EQ(text(four->driveScoreLabel), "86");
    ASSERT_EQ(four->stars.size(), 5u);
    for (const auto& star : four->stars)
        EXPECT_EQ(star->image()->name(), ui::Image::named("满心.png")->name());

    // The middle text is the count over the distance and the last one the rating: 41 and 3 per 200
    // km are standard, while 101 is high and also gets the colour kHighColour.
    EXPECT_EQ(behaviourRow(*page, 4), (std::vector<std::string>{"急加速", "41次/200km", "标准"}));
    EXPECT_EQ(behaviourRow(*page, 5), (std::vector<std::string>{"急转弯", "101次/200km", "偏高"}));
    EXPECT_EQ(behaviourRow(*page, 6), (std::vector<std::string>{"急刹车", "3次/200km", "标准"}));
    EXPECT_EQ(row<TravelAnalysisFiveTableViewCell>(*page, 5)->label3.lock()->textColor(), trip::kHighColour);
}

TEST_F(TravelAnalysisPageTest, RowZeroIsTallOnlyWithAComparison) {
    // The two mileages sit on either side of the limit: 2293 leaves the row at 40 and 2294 raises
    // it to 80.
    for (const auto& [mile, height] : {std::pair{"2293", 40.0}, {"2294", 80.0}}) {
        auto data = triptest::vehicleData();
        data["totalMile"] = mile;
        holders::setLastVehicleData(fnd::toJson(data));
        auto page = open();
        EXPECT_EQ(page->tableView()->rectForRow({0, 0}).height(), height) << mile;
        stack->popViewControllerAnimated(false);
        driver.settle();
    }
}

TEST_F(TravelAnalysisPageTest, AdviceRowsOpenAndCloseInPlace) {
    auto page = open();
    auto table = page->tableView();
    // Opening the page may itself have recorded changes and reloads. Clearing the one and noting
    // the other makes the checks at the end count only what the taps did.
    table->clearChanges();
    const int reloads = table->reloadCount();

    // Acceleration by its button, then turns (now one row lower) by a tap on the row.
    ASSERT_TRUE(driver.tap(row<TravelAnalysisFiveTableViewCell>(*page, 4)->myButton.lock()));
    driver.settle();
    ASSERT_TRUE(row<TravelAnalysisFiveTableViewCell>(*page, 6));
    // Acceleration's advice went in at row 5, which pushed turns from row 5 to row 6. A tap on the
    // row must do the same as a press on its button, and no selection may be left behind.
    ASSERT_TRUE(table->selectRowByUser({0, 6}));
    driver.settle();
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_EQ(page->dataSource,
              (std::vector<std::string>{"CELL_ONE", "CELL_TWO", "CELL_THREE", "CELL_FOUR", "CELL_FIVE",
                                        "CELL_SIX", "CELL_FIVE", "CELL_SIX", "CELL_FIVE"}));
    EXPECT_EQ(behaviourRow(*page, 4)[0], "急加速");
    // The advice text follows the count: 41 accelerations give advice[1], 101 turns give
    // advice[3], and the zero case further down gives advice[0].
    EXPECT_EQ(advice(*page, 5), trip::infoOf(trip::Behaviour::Acceleration).advice[1]);
    EXPECT_EQ(behaviourRow(*page, 6)[0], "急转弯");
    EXPECT_EQ(advice(*page, 7), trip::infoOf(trip::Behaviour::Turns).advice[3]);
    // Braking has moved from row 6 to row 8 and must still show its own figures, so the content
    // has to follow the entry in dataSource and not a fixed row number.
    EXPECT_EQ(behaviourRow(*page, 8), (std::vector<std::string>{"急刹车", "3次/200km", "标准"}));
    EXPECT_EQ(table->rectForRow({0, 5}).height(), 50);
    const std::string up = ui::Image::named(trip::kArrowUp)->name();
    const std::string down = ui::Image::named(trip::kArrowDown)->name();
    EXPECT_EQ(arrow(*page, 4), up);
    EXPECT_EQ(arrow(*page, 6), up);
    EXPECT_EQ(arrow(*page, 8), down);
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"xc01", "xc06", "xc07"}));

    // Closing acceleration writes nothing.
    ASSERT_TRUE(driver.tap(row<TravelAnalysisFiveTableViewCell>(*page, 4)->myButton.lock()));
    driver.settle();
    EXPECT_EQ(arrow(*page, 4), down);
    EXPECT_EQ(advice(*page, 6), trip::infoOf(trip::Behaviour::Turns).advice[3]);
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"xc01", "xc06", "xc07"}));

    // Summary rows and advice rows start nothing.
    ASSERT_TRUE(row<TravelAnalyTwoTableViewCell>(*page, 1));
    ASSERT_TRUE(table->selectRowByUser({0, 1}));
    ASSERT_TRUE(row<TravelAnalysisSixTableViewCell>(*page, 6));
    ASSERT_TRUE(table->selectRowByUser({0, 6}));
    driver.settle();
    EXPECT_EQ(page->dataSource.size(), 8u);

    // One row inserted or deleted each time, never a reload.
    const auto& changes = table->changes();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].kind, ui::TableChange::Kind::InsertRows);
    EXPECT_EQ(changes[0].rows, (std::vector<ui::IndexPath>{{0, 5}}));
    EXPECT_EQ(changes[0].animation, ui::RowAnimation::Top);
    // The second insert is at row 7 because turns already stood at row 6 when it was opened. The
    // delete is at row 5, directly below acceleration in row 4.
    EXPECT_EQ(changes[1].rows, (std::vector<ui::IndexPath>{{0, 7}}));
    EXPECT_EQ(changes[2].kind, ui::TableChange::Kind::DeleteRows);
    EXPECT_EQ(changes[2].rows, (std::vector<ui::IndexPath>{{0, 5}}));
    EXPECT_EQ(changes[2].animation, ui::RowAnimation::Bottom);
    EXPECT_EQ(table->reloadCount(), reloads);
}

TEST_F(TravelAnalysisPageTest, WithoutUsableDataTheRowsShowTheZeroCase) {
    // Nothing stored, text that is not JSON, and valid JSON that is an array instead of an object
    // must all end in an empty dataDic.
    for (const std::optional<std::string>& data :
         {std::optional<std::string>(), std::optional<std::string>("not json"),
          std::optional<std::string>("[1]")}) {
        SCOPED_TRACE(data.value_or("(none)"));
        holders::setLastVehicleData(data);
        auto page = open();
        EXPECT_TRUE(page->dataDic.empty());
        auto one = row<TravelAnalysOneTableViewCell>(*page, 0);
        ASSERT_TRUE(one);
        EXPECT_EQ(text(one->totalMileLabel), "--公里");
        EXPECT_EQ(page->tableView()->rectForRow({0, 0}).height(), 40);
        for (int r = 4; r < 7; ++r) {
            EXPECT_EQ(behaviourRow(*page, r)[1], "0次/0km");
            EXPECT_EQ(behaviourRow(*page, r)[2], "标准");
        }
        // Braking is the last row here, so its advice is added past the old end of the table, at
        // row 7.
        ASSERT_TRUE(driver.tap(row<TravelAnalysisFiveTableViewCell>(*page, 6)->myButton.lock()));
        driver.settle();
        EXPECT_EQ(advice(*page, 7), trip::infoOf(trip::Behaviour::Braking).advice[0]);
        stack->popViewControllerAnimated(false);
        driver.settle();
    }
}

TEST_F(TravelAnalysisPageTest, ComingBackRefreshesTheDataButNotTheRowsOnScreen) {
    auto page = open();
    // A blank page stands under the statistics scene's id, so the button has something to push
    // onto the stack.
    board->registerScene<ui::Page>(TravelAnalysisTableViewController::kStatisticsScene);
    auto tapped = driver.tap("statisticsButton");
    ASSERT_TRUE(tapped) << tapped.reason;
    driver.settle();
    EXPECT_EQ(stack->viewControllers().size(), 3u);

    auto data = triptest::vehicleData();
    data["totalMile"] = "99";
    holders::setLastVehicleData(fnd::toJson(data));
    stack->popViewControllerAnimated(false);
    driver.settle();
    EXPECT_EQ(page->dataDic["totalMile"], "99");
    // The new mileage reaches dataDic on the return, but the label keeps 12345 because the row is
    // not filled again.
    EXPECT_EQ(text(row<TravelAnalysOneTableViewCell>(*page, 0)->totalMileLabel), "12345公里");

    ASSERT_TRUE(driver.pressBarButton("backButton"));
    driver.settle();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"xc01", "xc02"}));
}

}  // namespace
