// The city page's model: letter groups, the one-day cache and the handed-back text.
#include <gtest/gtest.h>

#include "dealer/CityList.h"
#include "foundation/Dates.h"
#include "support/TestRuntime.h"

namespace {

using namespace citylist;

// Only for valid JSON, as the parse result is dereferenced unchecked.
fnd::Value json(const char* text) {
    return *fnd::parseJson(text);
}

TEST(CityList, GroupsByHeadLetterInServiceOrder) {
    // Five of these rows can be used. The others fail on a head letter that is not exactly one
    // capital from A to Z, on a missing or null name, or on not being an object.
    const fnd::Value groups = groupsFrom(json(R"([
        {"CITY_NAME":"上海","AREA_CODE":"021","HEAD_LETTER":"S"},
        {"CITY_NAME":"北京","AREA_CODE":"010","HEAD_LETTER":"B"},
        {"CITY_NAME":"深圳","AREA_CODE":"0755","HEAD_LETTER":"S"},
        {"CITY_NAME":"包头","AREA_CODE":"0472","HEAD_LETTER":"B"},
        {"CITY_NAME":"小写","AREA_CODE":"1","HEAD_LETTER":"b"},
        {"CITY_NAME":"数字","AREA_CODE":"2","HEAD_LETTER":"1"},
        {"CITY_NAME":"空","AREA_CODE":"3","HEAD_LETTER":""},
        {"CITY_NAME":"两个","AREA_CODE":"4","HEAD_LETTER":"BB"},
        {"AREA_CODE":"5","HEAD_LETTER":"B"},
        {"CITY_NAME":null,"HEAD_LETTER":"B"},
        "B",
        {"CITY_NAME":"杭州","AREA_CODE":"0571","HEAD_LETTER":"H"}])"));
    // Stops the test if there are not 26 lists, because the fixed indices below rely on them.
    ASSERT_TRUE(isGroupList(groups));
    // The index is the letter's distance from "A", so 1 is "B", 7 is "H" and 18 is "S". Records
    // are kept whole and in the order the service sent them.
    EXPECT_EQ(fnd::toJson(groups[1]), R"([{"CITY_NAME":"北京","AREA_CODE":"010","HEAD_LETTER":"B"},)"
                                      R"({"CITY_NAME":"包头","AREA_CODE":"0472","HEAD_LETTER":"B"}])");
    EXPECT_EQ(groups[18].size(), 2u);
    EXPECT_EQ(groups[18][1]["CITY_NAME"], "深圳");
    EXPECT_EQ(groups[7].size(), 1u);
    size_t total = 0;
    for (const auto& g : groups) total += g.size();
    // Two under "B", two under "S" and one under "H". The sum proves that no rejected row slipped
    // into some other group.
    EXPECT_EQ(total, 5u);

    // No list at all still gives 26 empty groups.
    const fnd::Value none = groupsFrom(fnd::Value());
    EXPECT_TRUE(isGroupList(none));
    EXPECT_EQ(fnd::toJson(none[25]), "[]");
    EXPECT_EQ(letterOf(0), "A");
    EXPECT_EQ(letterOf(25), "Z");
}

TEST(CityList, RowsHandBackAndStoredLists) {
    const fnd::Value five =
        json(R"([{"CITY_NAME":"北京","AREA_CODE":"010"},{"CITY_NAME":"保定","AREA_CODE":"0312"},
        {"CITY_NAME":"包头","AREA_CODE":"0472"},{"CITY_NAME":"蚌埠","AREA_CODE":"0552"},
        {"CITY_NAME":"宝鸡","AREA_CODE":"0917"}])");
    // A table row shows two cities, so the count is rounded up: five cities need three rows, the
    // last one half filled.
    EXPECT_EQ(rowCount(five), 3);
    EXPECT_EQ(rowCount(json("[]")), 0);
    EXPECT_EQ(rowCount(json(R"([{"CITY_NAME":"北京"}])")), 1);
    // The index is one past the last city, as for the empty right half of an odd last row, and
    // gives null instead of failing.
    EXPECT_TRUE(cityAt(five, 5).is_null());
    EXPECT_EQ(handBackText(cityAt(five, 3)), "蚌埠 0552");
    // The blank between name and code stays even when there is no code.
    EXPECT_EQ(handBackText(json(R"({"CITY_NAME":"北京"})")), "北京 ");

    // Empty groups are allowed. What makes a group list is 26 members that are each a list, so one
    // text among them or a count of 25 is refused.
    fnd::Value twentySix = fnd::Value::array();
    for (int i = 0; i < 26; ++i) twentySix.push_back(fnd::Value::array());
    EXPECT_TRUE(isGroupList(twentySix));
    fnd::Value bad = twentySix;
    bad[3] = "x";
    EXPECT_FALSE(isGroupList(bad));
    bad = twentySix;
    bad.erase(0);
    EXPECT_FALSE(isGroupList(bad));
    EXPECT_FALSE(isGroupList(json("{}")));
}

TEST(CityList, CacheAgeDecidesOnTheVirtualClock) {
    vtest::TestRuntime rt;
    const double now = rt.now();
    fnd::Value list = fnd::Value::array();
    // Each group gets a city, since a list of the right shape is needed before the age can decide
    // anything.
    for (int i = 0; i < 26; ++i) list.push_back(json(R"([{"CITY_NAME":"x"}])"));
    // Builds the stored text for a moment that many seconds before now; a negative argument gives
    // a date in the future.
    const auto stored = [&](double secondsAgo) { return fnd::Value(cacheDate(now - secondsAgo)); };
    struct Case {
        const char* name;
        std::optional<fnd::Value> arr, date;
        CacheUse use;
        float age;
    };
    // With a usable list, less than a day means the cache and more than a day a request, while
    // exactly 86400 seconds is neither and gives Failed. A date that is missing or cannot be read
    // counts as age 0, so the list is used. Without a usable list the answer is a request even
    // after 60 seconds, and the age is still reported.
    const Case cases[] = {
        {"23 hours old", list, stored(23 * 3600), CacheUse::Cached, 23 * 3600},
        {"25 hours old", list, stored(25 * 3600), CacheUse::Request, 25 * 3600},
        {"exactly a day", list, stored(86400), CacheUse::Failed, 86400},
        {"a second more", list, stored(86401), CacheUse::Request, 86401},
        {"no date", list, std::nullopt, CacheUse::Cached, 0},
        {"unreadable date", list, fnd::Value("2026-12-16"), CacheUse::Cached, 0},
        {"date not a text", list, fnd::Value(5), CacheUse::Cached, 0},
        {"in the future", list, stored(-3600), CacheUse::Cached, -3600},
        {"no list", std::nullopt, stored(60), CacheUse::Request, 60},
        {"empty list", fnd::Value::array(), stored(60), CacheUse::Request, 60},
        {"not 26 lists", json(R"([[],[]])"), stored(60), CacheUse::Request, 60},
    };
    for (const auto& c : cases) {
        const auto check = checkCache(c.arr, c.date, now);
        EXPECT_EQ(check.use, c.use) << c.name;
        // These whole seconds are small enough for a float to hold exactly, so 86400 and 86401
        // stay distinct.
        EXPECT_FLOAT_EQ(check.age, c.age) << c.name;
    }
    // The stamp is local time, to the second.
    EXPECT_EQ(cacheDate(now), "26-12-16 08:00:00");
}

}  // namespace
