// The demo world's trip statistics (105/4): today's trips, seven day records and four week
// records, totals with group separators, and a refusal for a unit the world does not know.

#include <gtest/gtest.h>

#include "connection/Messages.h"
#include "connection/defaultScoketDelegate.h"
#include "connection/defaultSocket.h"
#include "foundation/Dates.h"
#include "support/PageTest.h"

namespace {

// Asks the demo world for trip statistics through the real socket client and checks the raw reply
// fields, with no page involved. The fixture loads the world, ask sends one request with a
// Collector as its delegate, and the parsed reply comes back once the exchanges are finished. A
// request that fails leaves the collector empty, which ask reports as a failed check.
class Collector : public defaultScoketDelegate {
  public:
    std::vector<fnd::Value> replies;
    void getData(const fnd::Bytes& body, long, long, long) override {
        auto parsed = fnd::parseJson(body);
        // A body that does not parse is stored as an empty value, so it still counts as a reply.
        replies.push_back(parsed ? *parsed : fnd::Value());
    }
    void error(const net::SocketError&) override {}
    void readTimeOut() override {}
    void writeTimeOut() override {}
};

class StatisticsServiceTest : public vtest::PageTest {
  protected:
    // Loading can fail, so each test asserts the world before it asks anything.
    StatisticsServiceTest() { world = sim::World::load(sim::World::defaultDataFile(), rt.now()); }

    fnd::Value ask(const std::string& userId, const std::string& dcmNo, const std::string& flag) {
        auto collector = std::make_shared<Collector>();
        defaultSocket::defaultsocket().requestWithMessageType(
            msg::queryTravelStatistics, 0, {{"userId", userId}, {"dcmNo", dcmNo}, {"cycleFlag", flag}},
            collector);
        finishExchanges();
        EXPECT_EQ(collector->replies.size(), 1u);
        // The check above does not stop the test, so an empty list must not be indexed here.
        return collector->replies.empty() ? fnd::Value() : collector->replies[0];
    }
};

TEST_F(StatisticsServiceTest, TheDemoUnitHasTodayTheWeekAndTheMonth) {
    ASSERT_TRUE(world);
    const auto day = ask("10000001", "969400000001", "1");
    EXPECT_EQ(day["errCode"], "0");
    ASSERT_TRUE(day["data"].is_array());
    ASSERT_GE(day["data"].size(), 1u);
    // The first record is the earliest trip of the day.
    EXPECT_EQ(day["data"][0]["driveTime"], "07:52-08:31");
    EXPECT_EQ(day["data"][0]["runningMile"], "18.6");
    EXPECT_EQ(day["description"], "今日驾驶平稳,急刹车略多,注意保持车距。");
    for (const char* key : {"runningMileTotal", "steertimeTotal", "averageSpeedTotal", "totoilwearTotal",
                            "oilPriceTotal", "curStepTimesTotal", "curTurnTimesTotal", "curBrakeTimesTotal"})
        EXPECT_TRUE(day[key].is_string() && !day[key].get<std::string>().empty()) << key;

    const auto week = ask("10000001", "969400000001", "2");
    ASSERT_EQ(week["data"].size(), 7u);
    EXPECT_EQ(week["data"][6]["uploadDate"], fnd::formatDate(rt.now(), "MM-dd"));
    // Seven records counting today reach back six days: index 0 is today minus 6 and index 6 is
    // today.
    EXPECT_EQ(week["data"][0]["uploadDate"], fnd::formatDate(fnd::addDays(rt.now(), -6), "MM-dd"));

    const auto month = ask("10000001", "969400000001", "3");
    ASSERT_EQ(month["data"].size(), 4u);
    // A comma appears from 1,000 upward, so the demo month must add up to at least that distance.
    EXPECT_NE(month["runningMileTotal"].get<std::string>().find(','), std::string::npos);
    for (const char* key :
         {"runningMileAvg", "totoilwearAvg", "avgdriveScoreMonth", "avgOilWearMonth", "avgOilWearMonthUser"})
        EXPECT_TRUE(month[key].is_string()) << key;
    EXPECT_TRUE(month["data"][0]["avgOilWear"].is_string());
}

// Three refusals, each with one wrong field: an unknown unit, an empty user and a period outside 1
// to 3. The reply explains itself and carries no data key at all.
TEST_F(StatisticsServiceTest, AnUnknownUnitOrPeriodIsRefused) {
    ASSERT_TRUE(world);
    for (const auto& [user, unit, flag] : {std::tuple{"10000001", "969400000999", "1"},
                                           {"", "969400000001", "1"},
                                           {"10000001", "969400000001", "4"}}) {
        const auto reply = ask(user, unit, flag);
        EXPECT_EQ(reply["errCode"], "1") << unit << flag;
        EXPECT_FALSE(reply["errDesc"].get<std::string>().empty());
        EXPECT_FALSE(reply.contains("data"));
    }
}

}  // namespace
