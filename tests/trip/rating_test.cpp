// The per-100-km rating of the driving behaviours, as one table of count and mileage texts.

#include <gtest/gtest.h>

#include "trip/TravelRules.h"

namespace {

using trip::Behaviour;
using trip::Reading;

struct RatingCase {
    Behaviour behaviour;
    const char* count;
    const char* mileage;
    Reading reading;
    const char* countText;
    const char* verdict;
    int advice;  // 1 to 4
};

TEST(DrivingBehaviourRating, Table) {
    const RatingCase cases[] = {
        {Behaviour::Acceleration, "0", "35.2", Reading::Plain, "0次/35km", "标准", 1},
        // Any count over no mileage is the zero case, shown as 0 events.
        {Behaviour::Turns, "3", "0", Reading::Plain, "0次/0km", "标准", 1},
        {Behaviour::Braking, "", "", Reading::Plain, "0次/0km", "标准", 1},
        {Behaviour::Braking, "abc", "12", Reading::Plain, "0次/12km", "标准", 1},
        // 20.5 rounds away from zero to 21.
        {Behaviour::Acceleration, "41", "200", Reading::Plain, "41次/200km", "标准", 2},
        {Behaviour::Acceleration, "40", "200", Reading::Plain, "40次/200km", "标准", 1},
        {Behaviour::Turns, "1", "2", Reading::Plain, "1次/2km", "偏高", 3},
        {Behaviour::Turns, "101", "200", Reading::Plain, "101次/200km", "偏高", 4},
        {Behaviour::Braking, "3", "10", Reading::Plain, "3次/10km", "标准", 2},
        {Behaviour::Braking, "31", "100", Reading::Plain, "31次/100km", "偏高", 3},
        // The count text rounds ties to even, the rate does not.
        {Behaviour::Acceleration, "0", "1234.5", Reading::Plain, "0次/1234km", "标准", 1},
        {Behaviour::Acceleration, "2.5", "100", Reading::Plain, "2次/100km", "标准", 1},
        // Group separators: the statistics pages read 1,024 events over 2,000.5 km ...
        {Behaviour::Turns, "1,024", "2,000.5", Reading::WithoutSeparators, "1024次/2000km", "偏高", 4},
        {Behaviour::Turns, "1,234", "1,234.5", Reading::WithoutSeparators, "1234次/1234km", "偏高", 4},
        // ... the behaviour page reads the leading digits only.
        {Behaviour::Turns, "1,024", "2,000.5", Reading::Plain, "1次/2km", "偏高", 3},
        // A negative count rates below every band.
        {Behaviour::Acceleration, "-5", "10", Reading::Plain, "-5次/10km", "标准", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " over " + c.mileage);
        const auto r = trip::rateDrivingBehaviour(c.behaviour, c.count, c.mileage, c.reading);
        EXPECT_EQ(r.countText, c.countText);
        EXPECT_EQ(r.verdict, c.verdict);
        EXPECT_EQ(r.colour,
                  std::string(c.verdict) == "标准" ? ui::Color::rgb255(0, 100, 160) : ui::Color::redColor());
        EXPECT_EQ(r.advice, trip::infoOf(c.behaviour).advice[c.advice - 1]);
    }
}

TEST(DrivingBehaviourRating, AdviceTextsKeepNarrowPunctuation) {
    EXPECT_EQ(std::string(trip::infoOf(Behaviour::Acceleration).advice[3]),
              "脚下留情!油门君表示再急踩深踩就要出事啦!");
    EXPECT_EQ(std::string(trip::infoOf(Behaviour::Turns).advice[1]), "油耗高高哒?减少急转啦!");
    EXPECT_EQ(std::string(trip::infoOf(Behaviour::Braking).advice[3]),
              "急刹易导致追尾,开车这么不专心,吓坏宝宝啦!");
}

TEST(DrivingBehaviourRating, BehaviourRowsCountOnlyBehaviourRows) {
    const std::vector<std::string> rows = {"CELL_ONE",  "CELL_FIVE", "CELL_SIX",
                                           "CELL_FIVE", "CELL_FIVE", "CELL_SIX"};
    EXPECT_EQ(trip::behaviourAt(rows, 0), std::nullopt);
    EXPECT_EQ(trip::behaviourAt(rows, 1), Behaviour::Acceleration);
    EXPECT_EQ(trip::behaviourAt(rows, 2), std::nullopt);
    EXPECT_EQ(trip::behaviourAt(rows, 3), Behaviour::Turns);
    EXPECT_EQ(trip::behaviourAt(rows, 4), Behaviour::Braking);
    EXPECT_EQ(trip::behaviourAt(rows, 9), std::nullopt);
}

}  // namespace
