// The week and month chart rows: the period records as columns of the real chart views, the
// texts of each page, the page a strip offset rests on, and the highest column.

#include <gtest/gtest.h>

#include "TripFixture.h"
#include "foundation/Format.h"
#include "trip/StatisticsChartCells.h"
#include "trip/StatisticsCharts.h"

namespace {

using triptest::TripTest;

// n period records: "01-0k" labels, fuel cost k, fuel k/10, distance 10k, score 80+k, per 100 km 7.k.
std::vector<fnd::Value> records(int n) {
    std::vector<fnd::Value> out;
    // Record 2 is "01-02", cost "2", fuel "0.2", distance "20", score "82" and "7.2" per 100 km;
    // the tests look for these at index 1. All values go in as texts, and they rise with k, so the
    // last record is the highest.
    for (int k = 1; k <= n; ++k)
        out.push_back({{"uploadDate", fnd::format("01-%02d", k)},
                       {"oilPrice", std::to_string(k)},
                       {"totoilwear", fnd::format("%.1f", k / 10.0)},
                       {"runningMile", std::to_string(10 * k)},
                       {"driveScore", std::to_string(80 + k)},
                       {"avgOilWear", fnd::format("7.%d", k)}});
    return out;
}

// Builds a chart cell outside a table. A missing list or reply means that nothing has arrived yet,
// which the cells treat differently from an empty list.
template <class Cell>
std::shared_ptr<Cell> chartCell(std::optional<std::vector<fnd::Value>> list,
                                std::optional<fnd::Value> reply) {
    auto cell = ui::make<Cell>();
    // Called by hand because the cell isn't loaded from a scene here; it comes before the data, as
    // it would on a page.
    cell->awakeFromNib();
    cell->setMyArray(std::move(list));
    cell->setMyDic(std::move(reply));
    // The layout pass turns the list into columns, so without it the charts would have nothing to
    // check.
    cell->layoutIfNeeded();
    return cell;
}

// Reads the bars a chart shows, not the cell's full column lists: "Empty" fillers are included and
// records beyond the last bar are missing.
std::vector<std::string> labels(const ui::BarChartView& chart) {
    std::vector<std::string> out;
    for (const auto& bar : chart.model().bars) out.push_back(bar.column.label);
    return out;
}

class StatisticsChartsTest : public TripTest {};

TEST_F(StatisticsChartsTest, RecordsBecomeColumnsOfEveryChart) {
    struct Case {
        bool month;
        int records;
        std::vector<std::string> labels;  // of every chart, left to right
    };
    // A week chart has seven places and a month chart four. Short lists are filled up with "Empty"
    // on the right, and long ones show their first records.
    const Case cases[] = {
        {false, 7, {"01-01", "01-02", "01-03", "01-04", "01-05", "01-06", "01-07"}},
        {false, 3, {"01-01", "01-02", "01-03", "Empty", "Empty", "Empty", "Empty"}},
        {false, 10, {"01-01", "01-02", "01-03", "01-04", "01-05", "01-06", "01-07"}},
        {true, 4, {"前四周", "前三周", "前二周", "前一周"}},
        {true, 2, {"前四周", "前三周", "Empty", "Empty"}},
        // Weeks past the fourth have no label and give no column.
        {true, 6, {"前四周", "前三周", "前二周", "前一周"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.month ? "month " : "week ") + std::to_string(c.records));
        // Held by the base type so that the week and month cells go through the same checks.
        std::shared_ptr<StatisticsChartCell> cell;
        if (c.month)
            cell = chartCell<MonthTableViewCell>(records(c.records), fnd::Value::object());
        else
            cell = chartCell<WeekAndMonthTableViewCell>(records(c.records), fnd::Value::object());
        const auto& table = c.month ? trip::monthCharts() : trip::weekCharts();
        // Must stop on a mismatch, since the loop index is also used as the page number.
        ASSERT_EQ(cell->eColumnCharts.size(), table.pages.size());
        for (size_t p = 0; p < cell->eColumnCharts.size(); ++p) {
            const auto& chart = *cell->eColumnCharts[p];
            EXPECT_EQ(chart.tag(), 5000 + static_cast<int>(p));
            EXPECT_TRUE(chart.model().drawn);
            EXPECT_EQ(labels(chart), c.labels) << p;
            // A filler bar has no unit and a real one has. With 3 week records the last bar is a
            // filler, with 7 it is a record.
            EXPECT_EQ(chart.model().bars.back().column.unit.empty(), chart.model().bars.back().empty);
        }
        // The week cell keeps every record, even those it doesn't draw, while the month cell drops
        // those past the fourth. So 10 week records give a full scale of 1.5 * 100 = 150, although
        // the last bar drawn is only 70.
        const int kept = c.month ? std::min(c.records, 4) : c.records;
        EXPECT_EQ(static_cast<int>(cell->columnsOf(0).size()), kept);
        // Values by page, read from each record's key.
        EXPECT_EQ(cell->oilPriceData()[1].value, 2.0f);
        EXPECT_EQ(cell->oilWearData()[1].value, 0.2f);
        EXPECT_EQ(cell->mileData()[1].value, 20.0f);
        EXPECT_EQ(cell->driveScoreData()[1].value, 82.0f);
        EXPECT_EQ(cell->driveScoreData()[1].unit, "分");
        if (c.month) {
            // The cast holds because a month case built a MonthTableViewCell above; the per-100-km
            // list is read through that type.
            EXPECT_EQ(static_cast<MonthTableViewCell&>(*cell).oilWearOnehunderdMile()[1].value, 7.2f);
        }
        // The scale follows the highest shown record: 1.5 × its value.
        EXPECT_FLOAT_EQ(cell->eColumnCharts[2]->model().fullScale, 1.5 * 10 * kept);
    }
}

// Covers three inputs in turn: no reply yet, a reply with no records, and records with missing or
// unreadable values. It ends with repeated layout and a very long list.
TEST_F(StatisticsChartsTest, BeforeTheReplyAndForOddRecordsTheChartsStayCalm) {
    // Before the reply: nothing drawn, the prototype's texts.
    auto before = chartCell<WeekAndMonthTableViewCell>(std::nullopt, std::nullopt);
    for (const auto& chart : before->eColumnCharts) EXPECT_FALSE(chart->model().drawn);
    EXPECT_EQ(text(before->titleLabel), "本周油费");
    EXPECT_TRUE(before->titleLabelTwo.lock()->isHidden());
    auto month = chartCell<MonthTableViewCell>(std::nullopt, std::nullopt);
    // The two prototypes differ here: the second title starts hidden in the week cell and visible
    // in the month cell.
    EXPECT_FALSE(month->titleLabelTwo.lock()->isHidden());

    // An empty list: nothing drawn, but the page's texts.
    auto empty = chartCell<WeekAndMonthTableViewCell>(
        std::vector<fnd::Value>{}, fnd::Value{{"oilPriceTotal", "70"}, {"description", "好"}});
    for (const auto& chart : empty->eColumnCharts) EXPECT_FALSE(chart->model().drawn);
    EXPECT_EQ(text(empty->totalMoneyLabel), "总油费:70元");
    // The average comes from the reply's total over seven days, 70 / 7 = 10.0, so it doesn't need
    // records in the list.
    EXPECT_EQ(text(empty->AverageLabel), "平均:10.0元/日");
    EXPECT_EQ(text(empty->messageLabel), "好");

    // Numbers as JSON numbers, texts read by their leading number, missing values as 0.
    auto odd = chartCell<WeekAndMonthTableViewCell>(
        std::vector<fnd::Value>{{{"oilPrice", 12.5}, {"runningMile", "1,234"}},
                                {{"oilPrice", "abc"}, {"uploadDate", "01-02"}},
                                {{"oilPrice", 0}}},
        fnd::Value::object());
    const auto& fuel = odd->oilPriceData();
    ASSERT_EQ(fuel.size(), 3u);
    EXPECT_EQ(fuel[0].value, 12.5f);
    // This record has no uploadDate, and a missing label becomes an empty text.
    EXPECT_EQ(fuel[0].label, "");
    EXPECT_EQ(fuel[1].value, 0.0f);
    // Reading stops at the separator, so "1,234" counts as 1 in a chart column.
    EXPECT_EQ(odd->mileData()[0].value, 1.0f);
    EXPECT_EQ(odd->driveScoreData()[2].value, 0.0f);
    // A page of zeros: the first column is the highest and the scale is 100.
    EXPECT_EQ(odd->eColumnCharts[3]->model().fullScale, 100);

    // Every layout pass rebuilds the lists instead of adding to them.
    odd->setNeedsLayout();
    // Marks the cell as needing layout so that the next call does a second pass; lists that were
    // added to would then hold 6 entries.
    odd->layoutIfNeeded();
    EXPECT_EQ(odd->oilPriceData().size(), 3u);

    // A long list: every record a column, seven shown, the scale from the highest of all.
    auto many = chartCell<WeekAndMonthTableViewCell>(records(5000), fnd::Value::object());
    EXPECT_EQ(many->mileData().size(), 5000u);
    EXPECT_EQ(many->eColumnCharts[2]->model().bars.size(), 7u);
    // Record 5000 has distance 50000, far beyond the seven bars drawn, whose highest is 70.
    EXPECT_FLOAT_EQ(many->eColumnCharts[2]->model().fullScale, 1.5 * 50000);
}

// Calls trip::chartPageTexts directly with a reply, so the wording is checked without a cell or a
// scroll.
TEST_F(StatisticsChartsTest, EachPageShowsItsTexts) {
    struct Case {
        bool month;
        int page;
        fnd::Value record;
        std::string title;
        // No value means the page supplies no text for that label, which differs from an empty
        // text. The month cell then leaves its message label as it was, as the swiping test shows.
        std::optional<std::string> second, total, average, message;
        bool legend, messageShown;
    };
    const fnd::Value week{{"oilPriceTotal", "1,234.5"},
                          {"description", "本周驾驶平稳"},
                          {"totoilwearTotal", "88.2"},
                          {"runningMileTotal", ""},
                          {"avgdriveScore", ""}};
    // The empty texts are deliberate inputs: a key that is present but empty must give a different
    // result from a key that is absent.
    const fnd::Value month{
        {"oilPriceTotal", "1,234.8"}, {"runningMileTotal", "1,046.3"}, {"runningMileAvg", "1,210.0"},
        {"totoilwearTotal", "84.1"},  {"totoilwearAvg", ""},           {"avgdriveScore", ""},
        {"avgdriveScoreMonth", "83"}, {"avgOilWearMonthUser", ""},     {"avgOilWearMonth", ""}};
    // Totals keep the separator they came with, while averages are computed without it: 1,234.5 /
    // 7 gives 176.4 a day and 1,234.8 / 4 gives 308.7 a week. An empty second title value becomes
    // "--" before its unit, but an absent total gives no text at all.
    const Case cases[] = {
        {false, 0, week, "本周油费", {}, "总油费:1,234.5元", "平均:176.4元/日", "本周驾驶平稳", true, true},
        {false, 0, fnd::Value::object(), "本周油费", {}, {}, {}, {}, true, true},
        {false, 1, week, "本周油耗", "88.2L", {}, {}, {}, false, false},
        {false, 2, week, "本周里程", "--km", {}, {}, {}, false, false},
        {false, 3, week, "本周平均分", "--分", {}, {}, {}, false, false},
        {true, 0, month, "本月油费", {}, "总油费:1,234.8元", "平均:308.7元/周", {}, true, true},
        // The national fuel line has no "--" form.
        {true, 1, month, "本月油耗", "84.1L", {}, {}, "全国车友月平均总油耗:L", false, true},
        {true, 2, month, "本月里程", "1,046.3km", {}, {}, "全国车友月平均总里程:1,210.0km", false, true},
        {true, 3, month, "本月驾驶评分", "平均分:--分", {}, {}, "全国车友月平均驾驶评分:83分", false, true},
        {true, 4, month, "本月百公里油耗", "--L", {}, {}, "全国车友月平均百公里油耗:--L", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.month ? "month page " : "week page ") + std::to_string(c.page));
        const auto texts =
            trip::chartPageTexts(c.month ? trip::monthCharts() : trip::weekCharts(), c.page, c.record);
        // Stops before the optional is read; a page outside the table has no texts.
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->title, c.title);
        EXPECT_EQ(texts->secondTitle, c.second);
        EXPECT_EQ(texts->total, c.total);
        EXPECT_EQ(texts->average, c.average);
        EXPECT_EQ(texts->message, c.message);
        EXPECT_EQ(texts->legendShown, c.legend);
        EXPECT_EQ(texts->messageShown, c.messageShown);
    }
    // Week pages run from 0 to 3 and month pages from 0 to 4. A negative page must be refused too,
    // because pageFromOffset can return -1.
    EXPECT_FALSE(trip::chartPageTexts(trip::weekCharts(), 4, week));
    EXPECT_FALSE(trip::chartPageTexts(trip::monthCharts(), 5, month));
    EXPECT_FALSE(trip::chartPageTexts(trip::monthCharts(), -1, month));
}

TEST_F(StatisticsChartsTest, TheStripPicksThePageAndTheHighestColumnIsTheFirstOfTheTop) {
    // The page is offset / width rounded to the nearest, with halves away from zero: 159 / 320
    // stays on 0, 160 / 320 = 0.5 gives 1, 800 / 320 = 2.5 gives 3 and -0.5 gives -1.
    const std::pair<double, int> offsets[] = {{0, 0}, {159, 0}, {160, 1}, {480, 2}, {800, 3}, {-160, -1}};
    for (const auto& [offset, page] : offsets) EXPECT_EQ(trip::pageFromOffset(offset, 320), page) << offset;
    // A strip that has no width yet counts as page 0 instead of being divided by.
    EXPECT_EQ(trip::pageFromOffset(480, 0), 0);

    // Each label is the column's index, so the result tells which of several equal columns was
    // chosen.
    auto columns = [](std::vector<float> values) {
        std::vector<ui::ChartColumn> out;
        for (size_t i = 0; i < values.size(); ++i) out.push_back({std::to_string(i), values[i], 0, ""});
        return out;
    };
    struct Case {
        std::vector<float> values;
        std::optional<std::string> highest;
    };
    // On a tie the first column wins: {5, 7, 7} gives "1" and all zeros give "0". Without a value
    // of at least zero, as in {-1, -2} or an empty list, there is no highest column.
    const Case cases[] = {
        {{10, 30, 20}, "1"}, {{0, 0, 0}, "0"}, {{}, {}}, {{-1, -2}, {}}, {{5, 7, 7}, "1"},
    };
    for (const auto& c : cases) {
        const auto best = trip::highestColumn(columns(c.values));
        EXPECT_EQ(best ? std::optional(best->label) : std::nullopt, c.highest);
    }
}

TEST_F(StatisticsChartsTest, SwipingRelabelsOnlyOnceThereIsAReply) {
    const fnd::Value reply{
        {"oilPriceTotal", "1,234.5"}, {"runningMileTotal", "46.1"}, {"avgdriveScore", "85"}};
    for (bool withReply : {false, true}) {
        SCOPED_TRACE(withReply);
        auto cell = withReply ? chartCell<WeekAndMonthTableViewCell>(records(7), reply)
                              : chartCell<WeekAndMonthTableViewCell>(std::nullopt, std::nullopt);
        // The journal is shared by both rounds, so the events already there are counted first and
        // skipped in the comparison below.
        const auto before = journalEvents().size();
        auto strip = cell->myScrollView.lock();
        ASSERT_TRUE(strip);
        ASSERT_EQ(strip->contentSize().width, 4 * 320);
        // Half way between pages 1 and 2 rounds up to page 2. Setting the offset is enough to make
        // the cell handle a scroll.
        strip->setContentOffset({1.5 * 320, 0});
        // The dots follow the strip with or without a reply; only the texts wait for one.
        EXPECT_EQ(cell->myPageControl.lock()->currentPage(), 2);
        EXPECT_EQ(text(cell->titleLabel), withReply ? "本周里程" : "本周油费");
        EXPECT_EQ(text(cell->titleLabelTwo), withReply ? "46.1km" : "--");
        // With a reply, week page 2 hides the message; without one the label stays visible as in
        // the prototype.
        EXPECT_EQ(cell->messageLabel.lock()->isHidden(), withReply);
        strip->setContentOffset({2.5 * 320, 0});
        EXPECT_EQ(cell->myPageControl.lock()->currentPage(), 3);
        EXPECT_EQ(text(cell->titleLabel), withReply ? "本周平均分" : "本周油费");
        strip->setContentOffset({0, 0});
        EXPECT_EQ(text(cell->titleLabel), "本周油费");
        EXPECT_TRUE(cell->titleLabelTwo.lock()->isHidden());
        // One event per scroll report.
        const auto events = journalEvents();
        // Three offsets were set, so exactly three new codes are expected, also in the round
        // without a reply.
        EXPECT_EQ(std::vector<std::string>(events.begin() + static_cast<long>(before), events.end()),
                  std::vector<std::string>(3, "zb05"));
    }

    // This reply has no description, which is what makes the first page's message absent when the
    // strip returns to it.
    auto month = chartCell<MonthTableViewCell>(records(4), fnd::Value{{"avgOilWearMonth", "8.1"}});
    auto strip = month->myScrollView.lock();
    ASSERT_EQ(strip->contentSize().width, 5 * 320);
    strip->setContentOffset({4 * 320, 0});
    EXPECT_EQ(text(month->titleLabel), "本月百公里油耗");
    EXPECT_EQ(text(month->messageLabel), "全国车友月平均百公里油耗:8.1L");
    // Back on the first page an empty comment keeps the last national line.
    strip->setContentOffset({0, 0});
    EXPECT_EQ(text(month->messageLabel), "全国车友月平均百公里油耗:8.1L");
    EXPECT_FALSE(month->messageLabel.lock()->isHidden());
    // The month cell writes its own code for a scroll, not the week cell's "zb05".
    EXPECT_EQ(journalEvents().back(), "yb05");
}

}  // namespace
