// The statistics container and its day page against the local service on the virtual clock:
// the request once per page object, the empty-period message by the reply's distance, the
// trip rows, switching between children made once, and failures that only stop the spinner.

#include <gtest/gtest.h>

#include "TripFixture.h"
#include "foundation/Dates.h"
#include "trip/DayTravelTableViewController.h"
#include "trip/WeekParentViewController.h"

namespace {

using triptest::TripTest;

class StatisticsPagesTest : public TripTest {
  protected:
    void SetUp() override {
        TripTest::SetUp();
        const double today = fnd::startOfDay(rt.now());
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
        world->setSection(
            "trips",
            {{"units", fnd::Value::array({{{"userId", triptest::kUserId},
                                           {"dcmNo", "969400000001"},
                                           {"trips", fnd::Value::array({trip(472, 39, "18.6", "11.8"),
                                                                        trip(730, 24, "9.4", ""),
                                                                        trip(1085, 44, "21.3", "14.2")})}}})},
             {"descriptions", {{"1", "今日驾驶平稳"}}}});
        board->registerScene<ui::Page>(WeekParentViewController::kWeekScene);
        board->registerScene<ui::Page>(WeekParentViewController::kMonthScene);
    }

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
    static bool messageShown(TravelStatisticsPage& page) {
        auto label = page.mainlabel.lock();
        return label && !label->isHidden();
    }
    std::vector<fnd::Value> requests() { return bodiesOf(msg::queryTravelStatistics); }
};

TEST_F(StatisticsPagesTest, TheContainerOpensOnTheDayPageWhichShowsTodaysTrips) {
    auto container = openContainer();
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"xc05", "ls01"}));
    auto day = dayOf(*container);
    ASSERT_TRUE(day);
    EXPECT_EQ(container->currentVC.lock(), day);
    EXPECT_TRUE(messageShown(*day));
    EXPECT_EQ(day->mainlabel.lock()->text(), "亲,今天没有任何行程哦!加油跑起来吧!");
    EXPECT_TRUE(day->MYactivity.lock()->isAnimating());
    finishExchanges();

    EXPECT_EQ(requests(),
              (std::vector<fnd::Value>{
                  {{"userId", triptest::kUserId}, {"dcmNo", "969400000001"}, {"cycleFlag", "1"}}}));
    EXPECT_FALSE(day->MYactivity.lock()->isAnimating());
    EXPECT_FALSE(messageShown(*day));
    auto table = day->tableView();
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
    table->scrollToRow({0, 0}, ui::ScrollPosition::Top, false);
    table->layoutIfNeeded();
    auto summary = std::dynamic_pointer_cast<DayTableViewCell>(table->cellForRow({0, 0}));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->milesLabel.lock()->text(), "49.3km");
    EXPECT_EQ(summary->timeLabel.lock()->text(), "1小时47分");
}

TEST_F(StatisticsPagesTest, TheMessageFollowsTheDistanceOfTheReply) {
    struct Case {
        const char* body;
        bool shown;
    };
    const Case cases[] = {
        {R"({"errCode":"0","runningMileTotal":"0.9","data":[]})", true},
        {R"({"errCode":"0","runningMileTotal":"1","data":[]})", false},
        {R"({"errCode":"0","runningMileTotal":"1,234.5","data":[]})", false},
        {R"({"errCode":"0","data":[]})", true},
        {"not json", true},
        {R"({"errCode":"0","errDesc":""})", true},
        {R"({"errCode":"0","runningMileTotal":"12","data":{"a":1}})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        sim::SocketReply reply;
        reply.body = c.body;
        service->socket().script(msg::queryTravelStatistics, reply);
        auto container = openContainer();
        auto day = dayOf(*container);
        ASSERT_TRUE(day);
        finishExchanges();
        EXPECT_EQ(messageShown(*day), c.shown);
        // The table reloads on every reply, also when the message stays.
        EXPECT_EQ(day->tableView()->reloadCount(), 1);
        EXPECT_EQ(day->tableView()->numberOfRows(2), 0);
        EXPECT_FALSE(day->MYactivity.lock()->isAnimating());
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
    EXPECT_EQ(day->view()->superview(), nullptr);
    ASSERT_TRUE(driver.selectSegment("mySegmented", 0));
    driver.settle();
    EXPECT_EQ(container->currentVC.lock(), day);
    ASSERT_TRUE(driver.selectSegment("mySegmented", 1));
    driver.settle();
    EXPECT_EQ(container->currentVC.lock(), week);
    EXPECT_EQ(container->myWeekAndMonthTableView(), week);
    EXPECT_EQ(day->requestsSent(), 1);
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"xc05", "ls01", "ls06", "ls05", "ls06"}));

    // A share from the week page pictures the switch and the week page.
    ASSERT_TRUE(driver.pressBarButton("share"));
    finishExchanges();
    ASSERT_EQ(kits::shareStandIn().sheets().size(), 1u);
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

    // A refused connection.
    ASSERT_TRUE(ProfileFile::update([](fnd::Value& p) { p["dcmNo"] = "969400000001"; }));
    fnd::defaults().set(scoketDelegate::kPortKey, 1);
    container = openContainer();
    day = dayOf(*container);
    finishExchanges();
    EXPECT_EQ(day->requestsSent(), 1);
    EXPECT_TRUE(messageShown(*day));
    EXPECT_FALSE(day->MYactivity.lock()->isAnimating());
    EXPECT_TRUE(alerts().empty());
}

}  // namespace
