// The statistics container and its day, week and month pages against the local service on the
// virtual clock: the request once per page object, the empty-period message by the reply's
// distance, the trip rows, the chart rows and the advice rows, switching between children made
// once, and failures that only stop the spinner.

#include <gtest/gtest.h>

#include <algorithm>

#include "TripFixture.h"
#include "foundation/Dates.h"
#include "trip/DayTravelTableViewController.h"
#include "trip/MonthTableViewController.h"
#include "trip/WeekParentViewController.h"
#include "ui/DriverTables.h"

namespace {

using triptest::TripTest;

// Drives the statistics container as a user would and checks what its day, week and month pages
// show, ask and write to the journal. SetUp stores three trips for today, openContainer pushes the
// container, show taps a segment and finishExchanges lets the replies in. Tests that look at a
// page before its reply hold the replies behind a gate first, since the day page asks as soon as
// the container opens. Requests and journal events pile up over a test, so loops compare just the
// part added since an earlier count.
class StatisticsPagesTest : public TripTest {
  protected:
    void SetUp() override {
        TripTest::SetUp();
        // Trip times are offsets from midnight on the virtual clock, so the expected times of day
        // hold whatever the real date is.
        const double today = fnd::startOfDay(rt.now());
        // Turns minutes after midnight into seconds: 472 and 39 give a start at 07:52 and, at
        // minute 511, an end at 08:31.
        auto trip = [&](int startMinute, int minutes, const char* mile, const char* price) {
            return fnd::Value{{"start", today + startMinute * 60},
                              {"end", today + (startMinute + minutes) * 60},
                              {"runningMile", mile},
                              {"totoilwear", "1.6"},
                              {"oilPrice", price},
                              {"driveScore", "86"},
                              {"curStepTimes", "1"},
                              {"curTurnTimes", "0"},
                              {"curBrakeTimes", "2"}};
        };
        // The sums expected further down come from these three trips: 18.6 + 9.4 + 21.3 = 49.3 for
        // distance, 39 + 24 + 44 = 107 minutes, and 11.8 + 14.2 = 26.0 for fuel. The middle trip's
        // empty price adds nothing to the fuel sum.
        world->setSection(
            "trips",
            {{"units", fnd::Value::array({{{"userId", triptest::kUserId},
                                           {"dcmNo", "969400000001"},
                                           {"trips", fnd::Value::array({trip(472, 39, "18.6", "11.8"),
                                                                        trip(730, 24, "9.4", ""),
                                                                        trip(1085, 44, "21.3", "14.2")})}}})},
             {"descriptions", {{"1", "今日驾驶平稳"}}}});
    }

    // Settles the interface but does not finish the exchanges, so a caller can still look at the
    // page before its reply arrives.
    std::shared_ptr<WeekParentViewController> openContainer() {
        auto page = std::dynamic_pointer_cast<WeekParentViewController>(
            board->instantiateViewControllerWithIdentifier(WeekParentViewController::kSceneId));
        EXPECT_TRUE(page);
        stack->pushViewController(page, false);
        driver.settle();
        return page;
    }
    static std::shared_ptr<DayTravelTableViewController> dayOf(WeekParentViewController& c) {
        return std::dynamic_pointer_cast<DayTravelTableViewController>(c.myTravelTableView());
    }
    // The page of a segment, switched to as a user does.
    std::shared_ptr<TravelStatisticsPage> show(WeekParentViewController& c, int segment) {
        // Segment 0 sends no tap and simply returns the current child, which is the day page right
        // after opening.
        if (segment > 0) {
            EXPECT_TRUE(driver.selectSegment("mySegmented", segment));
            driver.settle();
        }
        return std::dynamic_pointer_cast<TravelStatisticsPage>(c.currentVC.lock());
    }
    // The chart row of a week or month page.
    static std::shared_ptr<StatisticsChartCell> chartRow(TravelStatisticsPage& page) {
        auto table = page.tableView();
        // The row is brought into view and laid out first, because a table in the UIKit manner has
        // cells just for its visible rows. Callers fetch the cell again after a reload instead of
        // keeping the old one.
        table->scrollToRow({0, 0}, ui::ScrollPosition::Top, false);
        table->layoutIfNeeded();
        return std::dynamic_pointer_cast<StatisticsChartCell>(table->cellForRow({0, 0}));
    }
    // A label that no longer exists counts as not shown, the same as a hidden one.
    static bool messageShown(TravelStatisticsPage& page) {
        auto label = page.mainlabel.lock();
        return label && !label->isHidden();
    }
    // Holds what the service has received since the test began, over every container opened; a
    // request that never reached the service is missing here, though requestsSent on the page
    // counts it.
    std::vector<fnd::Value> requests() { return bodiesOf(msg::queryTravelStatistics); }
    static std::vector<std::string> labels(const ui::BarChartView& chart) {
        std::vector<std::string> out;
        for (const auto& bar : chart.model().bars) out.push_back(bar.column.label);
        return out;
    }
};

TEST_F(StatisticsPagesTest, TheContainerOpensOnTheDayPageWhichShowsTodaysTrips) {
    auto gate = holdReplies(msg::queryTravelStatistics);  // what the page shows before the reply
    auto container = openContainer();
    // The whole journal is compared, so an extra code from the day page made inside the container
    // would fail here.
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"xc05", "ls01"}));
    auto day = dayOf(*container);
    ASSERT_TRUE(day);
    EXPECT_EQ(container->currentVC.lock(), day);
    EXPECT_TRUE(messageShown(*day));
    EXPECT_EQ(day->mainlabel.lock()->text(), "亲,今天没有任何行程哦!加油跑起来吧!");
    EXPECT_TRUE(day->MYactivity.lock()->isAnimating());
    // Everything above describes the page while it waits. The checks below need the gate open and
    // the exchanges finished, in that order.
    gate->open();
    finishExchanges();

    // Comparing the full list proves both the fields and that a single request was made.
    EXPECT_EQ(requests(),
              (std::vector<fnd::Value>{
                  {{"userId", triptest::kUserId}, {"dcmNo", "969400000001"}, {"cycleFlag", "1"}}}));
    EXPECT_FALSE(day->MYactivity.lock()->isAnimating());
    EXPECT_FALSE(messageShown(*day));
    auto table = day->tableView();
    // Trip rows are in section 2, in order of start time; the day's summary is the first row of
    // section 0.
    ASSERT_EQ(table->numberOfRows(2), 3);
    const char* times[] = {"07:52-08:31", "12:10-12:34", "18:05-18:49"};
    for (int r = 0; r < 3; ++r) {
        table->scrollToRow({2, r}, ui::ScrollPosition::Middle, false);
        table->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<SectionTwoTableViewCell>(table->cellForRow({2, r}));
        ASSERT_TRUE(cell) << r;
        EXPECT_EQ(table->rectForRow({2, r}).height(), 60);
        EXPECT_EQ(cell->driveTimeLabel.lock()->text(), times[r]);
        // An empty fuel cost keeps the label as laid out; the others are set.
        EXPECT_EQ(cell->moneyLabel.lock()->text(), r == 1 ? "--元" : (r == 0 ? "11.8元" : "14.2元"));
        EXPECT_EQ(cell->driveScoreLabel.lock()->text(), "86分");
    }
    // The loop left the table scrolled down to the last trip, so the summary row has to be brought
    // back before its cell is read.
    table->scrollToRow({0, 0}, ui::ScrollPosition::Top, false);
    table->layoutIfNeeded();
    auto summary = std::dynamic_pointer_cast<DayTableViewCell>(table->cellForRow({0, 0}));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->milesLabel.lock()->text(), "49.3km");
    // The 107 minutes of the three trips are split into 1 hour and 47 minutes.
    EXPECT_EQ(summary->timeLabel.lock()->text(), "1小时47分");
}

TEST_F(StatisticsPagesTest, EachPageAsksItsPeriodOnceUnderItsMessage) {
    struct Case {
        int segment;
        std::vector<std::string> journal;  // after opening the container
        const char* flag;
        const char* message;
    };
    const Case cases[] = {
        {0, {}, "1", "亲,今天没有任何行程哦!加油跑起来吧!"},
        {1, {"ls06", "zb01"}, "2", "亲,这周没有任何行程哦!加油跑起来吧!"},
        {2, {"ls07", "yb01"}, "3", "亲,这月没有任何行程哦!加油跑起来吧!"},
    };
    // One gate serves all three rounds: each round closes it before opening a container and opens
    // it once the waiting state is checked.
    auto gate = holdReplies(msg::queryTravelStatistics);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segment);
        gate->close();
        // Earlier rounds have left their requests in the list, so this count marks where the
        // current round begins.
        const auto asked = requests().size();
        auto container = openContainer();
        // Taken after the container has opened, so its own codes are left out and the day case,
        // which switches nothing, expects an empty list.
        const auto before = journalEvents().size();
        auto page = show(*container, c.segment);
        ASSERT_TRUE(page);
        // Kept in a local so that both iterators below come from the same vector.
        const auto events = journalEvents();
        EXPECT_EQ(std::vector<std::string>(events.begin() + static_cast<long>(before), events.end()),
                  c.journal);
        EXPECT_EQ(page->mainlabel.lock()->text(), c.message);
        EXPECT_TRUE(messageShown(*page));
        EXPECT_TRUE(page->MYactivity.lock()->isAnimating());
        gate->open();
        finishExchanges();
        // The day page the container opens on asks too, on a connection of its own: the two
        // requests arrive in either order.
        const auto all = requests();
        const std::vector<fnd::Value> sent(all.begin() + static_cast<long>(asked), all.end());
        const fnd::Value mine{
            {"userId", triptest::kUserId}, {"dcmNo", "969400000001"}, {"cycleFlag", c.flag}};
        // A week or month round sees two requests, the day page's and its own; the day round sees
        // one.
        EXPECT_EQ(sent.size(), c.segment == 0 ? 1u : 2u);
        // Counting matches instead of comparing positions keeps the check independent of arrival
        // order, while still failing if the page asks twice.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), mine), 1) << testing::PrintToString(sent);
        EXPECT_EQ(page->requestsSent(), 1);
        // Today's 49.3 km falls within all three periods, so the message goes away on each page.
        EXPECT_FALSE(messageShown(*page));
        EXPECT_FALSE(page->MYactivity.lock()->isAnimating());
        // Takes the container off the stack, so the next round opens a new one whose pages have
        // asked nothing yet.
        stack->popViewControllerAnimated(false);
        driver.settle();
    }
}

TEST_F(StatisticsPagesTest, TheChartRowsShowTheWeekAndTheMonth) {
    // Held so that the week's chart row can be examined while it has no data; the gate stays open
    // from the first reply on, so the month page needs no second release.
    auto gate = holdReplies(msg::queryTravelStatistics);
    auto container = openContainer();
    auto week = show(*container, 1);
    ASSERT_TRUE(std::dynamic_pointer_cast<WeekAndMonthTableViewController>(week));
    // Before the reply the chart row has neither list nor record.
    auto cell = chartRow(*week);
    ASSERT_TRUE(std::dynamic_pointer_cast<WeekAndMonthTableViewCell>(cell));
    EXPECT_FALSE(cell->myArray);
    EXPECT_FALSE(cell->myDic);
    gate->open();
    finishExchanges();
    // The reply reloads the table, so the row is fetched anew and must now carry both the list and
    // the record.
    cell = chartRow(*week);
    ASSERT_TRUE(cell && cell->myArray && cell->myDic);
    EXPECT_EQ(week->tableView()->reloadCount(), 1);
    EXPECT_EQ(week->tableView()->rectForRow({0, 0}).height(), 350);
    // Seven days oldest first, today's trips on the last.
    const auto& fuel = cell->eColumnCharts[0]->model().bars;
    ASSERT_EQ(fuel.size(), 7u);
    EXPECT_EQ(fuel[6].column.label, fnd::formatDate(rt.now(), "MM-dd"));
    // Today's bar adds up the prices that are present, 11.8 + 14.2, and a day without trips still
    // has a bar, at zero.
    EXPECT_EQ(fuel[6].column.value, 26.0f);
    EXPECT_EQ(fuel[0].column.value, 0.0f);
    EXPECT_EQ(text(cell->totalMoneyLabel), "总油费:26.0元");

    auto month = show(*container, 2);
    ASSERT_TRUE(std::dynamic_pointer_cast<MonthTableViewController>(month));
    // The month page sends its own request when first shown, so its reply must arrive before the
    // row is read.
    finishExchanges();
    cell = chartRow(*month);
    ASSERT_TRUE(std::dynamic_pointer_cast<MonthTableViewCell>(cell));
    EXPECT_EQ(labels(*cell->eColumnCharts[2]),
              (std::vector<std::string>{"前四周", "前三周", "前二周", "前一周"}));
    // The last of the four bars is the most recent week and includes today, so it holds the whole
    // 49.3 km.
    EXPECT_EQ(cell->eColumnCharts[2]->model().bars[3].column.value, 49.3f);
    EXPECT_EQ(text(cell->titleLabel), "本月油费");
}

TEST_F(StatisticsPagesTest, TheMessageFollowsTheDistanceOfTheReply) {
    struct Case {
        const char* body;
        bool shown;
    };
    // The total alone decides the message: 0.9 keeps it and 1 hides it, even with an empty list. A
    // total with a group separator still counts as a distance, while a missing total or a body
    // that is not JSON leaves the message up. Data that is an object, or a list without records,
    // gives no rows but does not bring the message back.
    const Case cases[] = {
        {R"({"errCode":"0","runningMileTotal":"0.9","data":[{"runningMile":"0.9"}]})", true},
        {R"({"errCode":"0","runningMileTotal":"1","data":[]})", false},
        {R"({"errCode":"0","runningMileTotal":"1,234.5","data":[]})", false},
        {R"({"errCode":"0","data":[]})", true},
        {"not json", true},
        {R"({"errCode":"0","errDesc":""})", true},
        {R"({"errCode":"0","runningMileTotal":"12","data":{"a":1}})", false},
        {R"({"errCode":"0","runningMileTotal":"12","data":[1,"x",null,[]]})", false},
    };
    for (int segment = 0; segment < 3; ++segment) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(segment) + " " + c.body);
            sim::SocketReply reply;
            reply.body = c.body;
            // The reply is scripted before the container opens, because the day page sends its
            // request during opening.
            service->socket().script(msg::queryTravelStatistics, reply);
            auto container = openContainer();
            auto page = show(*container, segment);
            ASSERT_TRUE(page);
            finishExchanges();
            EXPECT_EQ(messageShown(*page), c.shown);
            // The table reloads on every reply, also when the message stays.
            EXPECT_EQ(page->tableView()->reloadCount(), 1);
            EXPECT_FALSE(page->MYactivity.lock()->isAnimating());
            // True for the first body alone: its record ends in 0.9"} while the total with the
            // same number is followed by a comma.
            const bool oneRecord = std::string(c.body).find("0.9\"}") != std::string::npos;
            if (segment == 0) {
                EXPECT_EQ(page->tableView()->numberOfRows(2), oneRecord ? 1 : 0);
            } else {
                auto cell = chartRow(*page);
                ASSERT_TRUE(cell);
                // Entries that are not records are dropped, so the list of a number, a text, a
                // null and an empty list yields no columns, and a chart without columns is not
                // drawn.
                EXPECT_EQ(cell->columnsOf(2).size(), oneRecord ? 1u : 0u);
                EXPECT_EQ(cell->eColumnCharts[2]->model().drawn, oneRecord);
            }
            stack->popViewControllerAnimated(false);
            driver.settle();
        }
    }
}

TEST_F(StatisticsPagesTest, TheWeekAndMonthPagesOpenAdviceRowsByTag) {
    struct Case {
        int segment;
        std::vector<std::string> codes;
    };
    // Codes are listed in row order: acceleration, turns, braking.
    const Case cases[] = {{1, {"zb06", "zb07", "zb08"}}, {2, {"yb06", "yb07", "yb08"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segment);
        auto container = openContainer();
        auto page = std::dynamic_pointer_cast<ChartStatisticsPage>(show(*container, c.segment));
        ASSERT_TRUE(page);
        finishExchanges();
        auto table = page->tableView();
        ASSERT_EQ(table->numberOfRows(1), 3);
        const auto before = journalEvents().size();
        // Turns by its button, then acceleration and braking by a tap on the row's body.
        table->scrollToRow({1, 1}, ui::ScrollPosition::Middle, false);
        table->layoutIfNeeded();
        auto turns = std::dynamic_pointer_cast<TravelAnalysisFiveTableViewCell>(table->cellForRow({1, 1}));
        ASSERT_TRUE(turns);
        // The tag tells the kind of row, not whether it is open: 2000 is an analysis row and 2001
        // the advice row beneath one.
        EXPECT_EQ(turns->tag(), 2000);
        ASSERT_TRUE(driver.tap(turns->myButton.lock()));
        // Each opened advice row shifts those below it. With turns open, acceleration is still row
        // 0; opening it moves turns to row 2 and its advice to row 3, which leaves braking at row
        // 4.
        for (int row : {0, 4}) {
            table->scrollToRow({1, row}, ui::ScrollPosition::Middle, false);
            ASSERT_TRUE(ui::drive::selectRow(driver, table, {1, row}));
            EXPECT_FALSE(table->indexPathForSelectedRow());
        }
        driver.settle();
        EXPECT_EQ(page->sectionTwoDataSource,
                  (std::vector<std::string>{"CELL_FIVE", "SECTION_CELL_TWO", "CELL_FIVE", "SECTION_CELL_TWO",
                                            "CELL_FIVE", "SECTION_CELL_TWO"}));
        // The codes follow the order of the taps, turns first, and not the order of the rows.
        const auto events = journalEvents();
        EXPECT_EQ(std::vector<std::string>(events.begin() + static_cast<long>(before), events.end()),
                  (std::vector<std::string>{c.codes[1], c.codes[0], c.codes[2]}));
        for (int row = 0; row < 6; ++row) {
            table->scrollToRow({1, row}, ui::ScrollPosition::Middle, false);
            table->layoutIfNeeded();
            auto cell = table->cellForRow({1, row});
            ASSERT_TRUE(cell) << row;
            EXPECT_EQ(table->rectForRow({1, row}).height(), 50);
            EXPECT_EQ(cell->tag(), row % 2 ? 2001 : 2000);
            if (row % 2) {
                EXPECT_FALSE(cell->textLabel()->text().empty()) << row;
            }
        }
        // The turns advice shows under the turns row.
        EXPECT_EQ(table->cellForRow({1, 3})->textLabel()->text(), page->turnLabelStr);
        // A tap on an open advice row only deselects it; closing writes nothing.
        ASSERT_TRUE(ui::drive::selectRow(driver, table, {1, 3}));
        EXPECT_EQ(table->numberOfRows(1), 6);
        // Row 2 is the turns row, so this tap removes its advice and six rows become five.
        ASSERT_TRUE(ui::drive::selectRow(driver, table, {1, 2}));
        driver.settle();
        EXPECT_EQ(table->numberOfRows(1), 5);
        // The three openings account for all the new codes; neither the tap on the advice nor the
        // closing added one.
        EXPECT_EQ(journalEvents().size(), before + 3);
        stack->popViewControllerAnimated(false);
        driver.settle();
    }
}

TEST_F(StatisticsPagesTest, SwitchingMakesEachChildOnceAndAsksNothingMore) {
    auto container = openContainer();
    finishExchanges();
    auto day = dayOf(*container);
    ASSERT_TRUE(driver.selectSegment("mySegmented", 1));
    driver.settle();
    auto week = container->currentVC.lock();
    ASSERT_TRUE(week);
    EXPECT_NE(week, day);
    // The day page leaves the view tree but is kept by the container, which is why the same object
    // returns below.
    EXPECT_EQ(day->view()->superview(), nullptr);
    ASSERT_TRUE(driver.selectSegment("mySegmented", 0));
    driver.settle();
    EXPECT_EQ(container->currentVC.lock(), day);
    ASSERT_TRUE(driver.selectSegment("mySegmented", 1));
    driver.settle();
    EXPECT_EQ(container->currentVC.lock(), week);
    EXPECT_EQ(container->myWeekAndMonthTableView(), week);
    // Just the page on show is a child controller, although both pages have been made by now.
    EXPECT_EQ(container->childViewControllers().size(), 1u);
    finishExchanges();
    EXPECT_EQ(day->requestsSent(), 1);
    // One request for the day and one for the week; going back and forth added none.
    EXPECT_EQ(requests().size(), 2u);
    // The code ls06 is written at each switch to the week, but zb01 just once, when the week page
    // is first made.
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"xc05", "ls01", "ls06", "zb01", "ls05", "ls06"}));

    // A share from the week page pictures the switch and the week page.
    ASSERT_TRUE(driver.pressBarButton("share"));
    // Checked straight after the press, while the share is under way: the pictured views must
    // still be in the navigation stack.
    EXPECT_TRUE(week->view()->isDescendantOf(stack->view().get()));
    EXPECT_TRUE(container->mySegmented.lock()->isDescendantOf(stack->view().get()));
    finishExchanges();
    // The sheet is expected once the exchanges are finished, together with a single task message
    // sent to the service.
    ASSERT_EQ(kits::shareStandIn().sheets().size(), 1u);
    EXPECT_EQ(kits::shareStandIn().sheets()[0].presenter, container.get());
    EXPECT_EQ(bodiesOf(msg::completeTask).size(), 1u);
    EXPECT_EQ(journalEvents().back(), "ls03");

    ASSERT_TRUE(driver.pressBarButton("backButton"));
    driver.settle();
    EXPECT_EQ(journalEvents().back(), "ls02");
}

TEST_F(StatisticsPagesTest, FailuresAndAMissingUnitOnlyStopTheSpinner) {
    // A profile without the unit number: nothing is asked.
    ASSERT_TRUE(ProfileFile::update([](fnd::Value& p) { p.erase("dcmNo"); }));
    auto container = openContainer();
    auto day = dayOf(*container);
    finishExchanges();
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(messageShown(*day));
    EXPECT_FALSE(day->MYactivity.lock()->isAnimating());
    stack->popViewControllerAnimated(false);
    driver.settle();

    // A refused connection, then a reply that never comes (the read time-out); switching away
    // and back asks nothing more.
    ASSERT_TRUE(ProfileFile::update([](fnd::Value& p) { p["dcmNo"] = "969400000001"; }));
    // Saved so that the working port can be put back before the week page asks.
    const auto port = fnd::defaults().object(scoketDelegate::kPortKey).value_or(fnd::Value());
    fnd::defaults().set(scoketDelegate::kPortKey, 1);
    container = openContainer();
    day = dayOf(*container);
    finishExchanges();
    // The page counts its attempt although the refused connection never reached the service.
    EXPECT_EQ(day->requestsSent(), 1);
    EXPECT_TRUE(messageShown(*day));
    EXPECT_FALSE(day->MYactivity.lock()->isAnimating());

    fnd::defaults().set(scoketDelegate::kPortKey, port);
    sim::SocketReply silent;
    silent.silent = true;
    service->socket().script(msg::queryTravelStatistics, silent);
    auto week = show(*container, 1);
    EXPECT_TRUE(week->MYactivity.lock()->isAnimating());
    finishExchanges();
    // The one request here is the week's: the service received it but sent no answer. The day's
    // refused attempt is not in the list.
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_TRUE(messageShown(*week));
    EXPECT_FALSE(week->MYactivity.lock()->isAnimating());
    show(*container, 0);
    show(*container, 1);
    finishExchanges();
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_EQ(day->requestsSent() + week->requestsSent(), 2);
    // Neither the missing unit, the refusal nor the time-out raises an alert.
    EXPECT_TRUE(alerts().empty());
}

}  // namespace
