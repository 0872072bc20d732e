// What the summary rows show for a data dictionary: mileage and its comparison, the safety and
// economy bars, the stars and their praise, and the speed and fuel labels of both modes.

#include <gtest/gtest.h>

#include "trip/TravelRules.h"

namespace {

// Checks the pure functions that turn a data dictionary into the texts, bar lengths, stars and row
// heights of the summary rows. Each test feeds small dictionaries and compares the result, with no
// table or service involved. An empty optional means that a label keeps the text it has, and an
// empty dictionary gives no texts at all. Values may arrive as text or as numbers.
TEST(SummaryCells, Mileage) {
    struct Case {
        fnd::Value dic;
        const char* total;
        const char* evaluation;
        double height;
    };
    // The comparison starts at 2294 km, which counts as 1.0 trips, so 4588 gives 2.0 and 2293
    // gives none. An empty text shows dashes, while a missing or boolean value counts as 0. The
    // row is 80 high with a comparison and 40 without.
    const Case cases[] = {
        {{{"totalMile", "2293"}}, "2293公里", "", 40},
        {{{"totalMile", "2294"}}, "2294公里", "亲，你的车子相当于从广州到北京跑了1.0次哦,太强大了！", 80},
        {{{"totalMile", "45000"}}, "45000公里", "哇，你的车子相当于绕地球1.1圈了哦,太彪悍了!", 80},
        {{{"totalMile", 4588}}, "4588公里", "亲，你的车子相当于从广州到北京跑了2.0次哦,太强大了！", 80},
        {{{"totalMile", ""}}, "--公里", "", 40},
        {{{"driveScore", "80"}}, "0公里", "", 40},
        {{{"totalMile", true}}, "0公里", "", 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dic.dump());
        const auto texts = trip::mileageTexts(c.dic);
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->total, c.total);
        EXPECT_EQ(texts->evaluation, c.evaluation);
        EXPECT_EQ(trip::mileageRowHeight(c.dic), c.height);
    }
    // No data: the labels keep their layout texts.
    EXPECT_FALSE(trip::mileageTexts(fnd::Value::object()));
}

TEST(SummaryCells, SafetyAndEconomyBars) {
    struct Case {
        fnd::Value dic;
        // The text already on the safety label, which decides the bar when the dictionary has no
        // safety score.
        const char* labelBefore;
        std::optional<std::string> safeScore;
        float safeProgress;
        const char* safeMessage;
        float technologyProgress;
        const char* technologyMessage;
    };
    const char* warn = "当心,你有可能成为下一个马路杀手吖!";
    const char* praise = "安全意识好到爆表!车主我们做朋友吧!";
    // The safety bar is either empty or full. Just the exact text "0" empties it: "0.0" and "92"
    // both fill it. Without a score, a label reading "0分" empties it and other texts fill it. The
    // economy bar is the score divided by 100, so 30.5 gives 0.305; its message changes just above
    // 30 and again above 80, and a negative score gets the top message.
    const Case cases[] = {
        {{{"curSafeScore", "0"}, {"curOilWearScore", "30"}},
         "",
         "0分",
         0,
         warn,
         0.3f,
         "好危险,快别任性驾驶咯!"},
        {{{"curSafeScore", "0.0"}, {"curOilWearScore", "30.5"}},
         "",
         "0.0分",
         1,
         praise,
         0.305f,
         "下手别太狠,爱车要被玩坏吖!"},
        {{{"curSafeScore", "92"}, {"curOilWearScore", "80"}},
         "",
         "92分",
         1,
         praise,
         0.8f,
         "大侠,您终于重出车界啦!"},
        {{{"curOilWearScore", "81"}}, "0分", std::nullopt, 0, warn, 0.81f, "我伙呆,原来你就是秋名山车神!"},
        {{{"curOilWearScore", "-5"}},
         "--分",
         std::nullopt,
         1,
         praise,
         -0.05f,
         "我伙呆,原来你就是秋名山车神!"},
        {{{"driveScore", "60"}}, "", std::nullopt, 1, praise, 0, "好危险,快别任性驾驶咯!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dic.dump());
        const auto s = trip::scoreTexts(c.dic, c.labelBefore);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->safeScore, c.safeScore);
        // Exact comparison works here because the value is 0 or 1; the economy value is a quotient
        // and needs a tolerance.
        EXPECT_EQ(s->safeProgress, c.safeProgress);
        EXPECT_EQ(s->safeMessage, c.safeMessage);
        EXPECT_FLOAT_EQ(s->technologyProgress, c.technologyProgress);
        EXPECT_EQ(s->technologyMessage, c.technologyMessage);
    }
}

TEST(SummaryCells, StarsAndPraise) {
    struct Case {
        fnd::Value score;
        int stars;
        const char* message;
    };
    // The edges tested are 20 to 21, where one star becomes two, and 80 to 81, where four become
    // five. Zero and an empty score give no stars but share the lowest praise, and a negative
    // score lands in the top band.
    const Case cases[] = {
        {"20", 1, "小白兔,要不再练练?"},
        {"21", 2, "很明显,您的进步空间还很大"},
        {"41", 3, "哎哟,不错哦!"},
        {"80", 4, "大侠,车主界,至今还流传着您的传说。"},
        {"81", 5, "不明觉厉!大神请收下我的膝盖!"},
        {"85.9", 5, "不明觉厉!大神请收下我的膝盖!"},
        {"-3", 5, "不明觉厉!大神请收下我的膝盖!"},
        {"0", 0, "小白兔,要不再练练?"},
        {"", 0, "小白兔,要不再练练?"},
        {72, 4, "大侠,车主界,至今还流传着您的传说。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score.dump());
        const auto s = trip::scoreTexts({{"driveScore", c.score}}, "");
        ASSERT_TRUE(s);
        EXPECT_EQ(s->stars, c.stars);
        EXPECT_EQ(s->message, c.message);
        // An empty score leaves the label as it was.
        EXPECT_EQ(s->driveScore.has_value(), c.score != "");
    }
}

TEST(SummaryCells, SpeedFuelAndTrip) {
    // Holds averageSpeedTotal beside averageSpeed, so reading the wrong key would show 1 instead
    // of 42.
    const fnd::Value current = {{"averageSpeed", "42"},     {"oilWear", "7.9"},
                                {"oilPrice", "186.50"},     {"description", "平稳"},
                                {"averageSpeedTotal", "1"}, {"curRunningMile", "18.6"},
                                {"curRunningFre", "00:39"}};
    auto now = trip::speedFuelTexts(current, false);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->speed, "42km/h");
    EXPECT_EQ(now->oil, "7.9L");
    EXPECT_EQ(now->oilMoney, "186.50");
    EXPECT_EQ(now->message, "平稳");

    // In totals mode the keys end in Total. The empty fuel amount and the absent description both
    // leave their labels alone, and the numeric price becomes text.
    const fnd::Value day = {{"averageSpeedTotal", "38.5"}, {"totoilwearTotal", ""}, {"oilPriceTotal", 23.6}};
    auto totals = trip::speedFuelTexts(day, true);
    ASSERT_TRUE(totals);
    EXPECT_EQ(totals->speed, "38.5km/h");
    EXPECT_EQ(totals->oil, std::nullopt);
    EXPECT_EQ(totals->oilMoney, "23.6");
    EXPECT_EQ(totals->message, std::nullopt);

    auto trip = trip::tripTexts(current);
    ASSERT_TRUE(trip);
    EXPECT_EQ(trip->miles, "18.6km");
    EXPECT_EQ(trip->time, "00:39");
    EXPECT_FALSE(trip::speedFuelTexts(fnd::Value::object(), false));
}

// Absent bytes, broken JSON and a valid array all end up as an empty object, so callers need no
// separate check for them.
TEST(SummaryCells, DataBytesThatAreNoObjectGiveAnEmptyDictionary) {
    EXPECT_EQ(trip::dictionaryOf(std::nullopt), fnd::Value::object());
    EXPECT_EQ(trip::dictionaryOf(std::string("not json")), fnd::Value::object());
    EXPECT_EQ(trip::dictionaryOf(std::string("[1,2]")), fnd::Value::object());
    EXPECT_EQ(trip::dictionaryOf(std::string(R"({"totalMile":"5"})")), (fnd::Value{{"totalMile", "5"}}));
}

}  // namespace
