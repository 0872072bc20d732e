// The city a geocoding gives, the 104/12 parameters, the 104/13 parameters and steps, and the
// recording rule, as tables without views.

#include <gtest/gtest.h>

#include "foundation/Value.h"
#include "home/ReminderRules.h"
#include "home/SkinPackages.h"

namespace {

using fnd::Value;

// The text is cut before the first 市, not the last, so "石家庄市市辖区" gives "石家庄". A name without the
// mark comes back whole, and "市中市", which begins with it, gives an empty text rather than no
// value.
TEST(CityFromGeocode, CutsAtTheFirstCityMark) {
    struct Case {
        std::string city;
        int error;
        // No value and the empty text must stay apart: reminderParams ends its list at a missing
        // area but sends an empty one.
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"上海市", 0, "上海"},
        {"上海", 0, "上海"},
        {"市中市", 0, ""},
        {"香港特别行政区", 0, "香港特别行政区"},
        {"石家庄市市辖区", 0, "石家庄"},
        {"", 0, std::nullopt},  // no city named
        {"上海市", 4, ""},      // an error: the empty text
        {"", -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(home::cityFromGeocode(c.city, c.error), c.expected) << c.city << " " << c.error;
}

// The parameters are laid down in the order userId, versionNo, deviceType, area, cardNo, and the
// first one without a value ends the list. Without a city, cardNo is dropped although the profile
// holds it; logged in without a profile, userId itself is missing, which leaves "{}".
TEST(ReminderParams, FollowTheLoginAndStopAtTheFirstMissingValue) {
    // dcmNo appears in none of the expected texts, so a list that copied the whole profile would
    // fail.
    const Value profile{{"userId", "20000001"}, {"cardNo", "8986001"}, {"dcmNo", "9694"}};
    struct Case {
        const char* name;
        bool loggedIn;
        // Logged out, the profile is not consulted: userId and cardNo become empty texts, which
        // count as values and so do not end the list.
        std::optional<Value> profile;
        std::optional<std::string> area;
        const char* expected;
    };
    const Case cases[] = {
        {"logged in, city", true, profile, "上海",
         R"({"userId":"20000001","versionNo":"7","deviceType":"0","area":"上海","cardNo":"8986001"})"},
        {"logged in, no city: cardNo goes too", true, profile, std::nullopt,
         R"({"userId":"20000001","versionNo":"7","deviceType":"0"})"},
        {"logged in, geocoding failed", true, profile, "",
         R"({"userId":"20000001","versionNo":"7","deviceType":"0","area":"","cardNo":"8986001"})"},
        {"logged out, city", false, std::nullopt, "上海",
         R"({"userId":"","versionNo":"7","deviceType":"0","area":"上海","cardNo":""})"},
        {"logged out, no city", false, profile, std::nullopt,
         R"({"userId":"","versionNo":"7","deviceType":"0"})"},
        {"logged in, profile file missing: nothing", true, std::nullopt, "上海", "{}"},
        {"logged in, no cardNo", true, Value{{"userId", "20000001"}}, "上海",
         R"({"userId":"20000001","versionNo":"7","deviceType":"0","area":"上海"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnd::toJson(home::reminderParams(c.loggedIn, c.profile, "7", c.area)), c.expected)
            << c.name;
}

// A version that was never stored is sent as "1"; a stored one goes out unchanged, "2.0" included.
TEST(SkinVersionParams, StoredVersionsAndTheScreenClass) {
    EXPECT_EQ(fnd::toJson(home::skinVersionParams(std::nullopt, std::nullopt, {640, 1136})),
              R"({"skinVer":"1","splashVer":"1","dpi":"7"})");
    EXPECT_EQ(fnd::toJson(home::skinVersionParams("3", "2.0", {1242, 2208})),
              R"({"skinVer":"3","splashVer":"2.0","dpi":"6"})");
    // The last size is the one that gives "6" with its sides swapped, so width and height are
    // matched in that order and a turned screen gets "7".
    for (ui::Size other : {ui::Size{1080, 1920}, ui::Size{750, 1334}, ui::Size{2208, 1242}})
        EXPECT_EQ(fnd::stringMember(home::skinVersionParams("1", "1", other), "dpi"), "7");
}

// A step arises only where the reply's version differs from the stored one. An http(s) address
// then makes it a step to fetch, and version "1" without an address is stored at once; another
// version without a usable address gives no step.
TEST(PackageSteps, CompareTextsAndStoreOneAtOnce) {
    using home::Package;
    struct Case {
        const char* name;
        Value reply;
        std::map<std::string, std::string> stored;
        // "<package>:<version>:<url or ->:<now or ->" per step
        std::vector<std::string> expected;
    };
    // The enum value indexes the names, so this relies on Package counting skin, splash, gif from
    // 0.
    auto step = [](const home::PackageStep& s) {
        const char* names[] = {"skin", "splash", "gif"};
        return std::string(names[static_cast<int>(s.package)]) + ":" + s.version + ":" + s.url.value_or("-") +
               ":" + (s.storeNow ? "now" : "-");
    };
    const Case cases[] = {
        {"first start: all \"1\", no addresses",
         Value{{"skinVer", "1"}, {"splashVer", "1"}, {"gifVer", "1"}},
         {},
         {"skin:1:-:now", "splash:1:-:now", "gif:1:-:now"}},
        {"equal versions fetch nothing although an address is there",
         Value{{"skinVer", "2"}, {"skinUrl", "http://h/s.zip"}, {"splashVer", "1"}, {"gifVer", "1"}},
         {{"skinVer", "2"}, {"splashVer", "1"}, {"gifVer", "1"}},
         {}},
        {"a new skin and splash in order",
         Value{{"gifVer", "1"},
               {"splashVer", "3"},
               {"splashUrl", "http://h/p.zip"},
               {"skinVer", "2"},
               {"skinUrl", "https://h/s.zip"}},
         {{"skinVer", "1"}, {"splashVer", "1"}, {"gifVer", "1"}},
         {"skin:2:https://h/s.zip:-", "splash:3:http://h/p.zip:-"}},
        {"\"2.0\" stored against \"2\" differs as text",
         Value{{"skinVer", "2"}, {"skinUrl", "http://h/s.zip"}},
         {{"skinVer", "2.0"}},
         {"skin:2:http://h/s.zip:-"}},
        {"numbers compared by their text",
         Value{{"skinVer", 2},
               {"skinUrl", "http://h/s.zip"},
               {"splashVer", 1},
               {"gifVer", 1.5},
               {"gifUrl", "http://h/g.zip"}},
         {{"skinVer", "2"}, {"splashVer", "2"}, {"gifVer", "1"}},
         {"splash:1:-:now", "gif:1.5:http://h/g.zip:-"}},
        {"an address that is not http(s) starts nothing and stores nothing",
         Value{{"skinVer", "4"},
               {"skinUrl", "file:///etc/passwd"},
               {"splashVer", "4"},
               {"splashUrl", "ftp://h/p.zip"},
               {"gifVer", "4"},
               {"gifUrl", "s.zip"}},
         {},
         {}},
        {"a changed version without an address is not stored",
         Value{{"skinVer", "5"}},
         {{"skinVer", "1"}},
         {}},
        {"no JSON object", Value::array({1, 2}), {}, {}},
    };
    for (const auto& c : cases) {
        auto stored = [&](const char* key) -> std::optional<std::string> {
            auto it = c.stored.find(key);
            if (it == c.stored.end()) return std::nullopt;
            return it->second;
        };
        std::vector<std::string> got;
        for (const auto& s : home::packageSteps(c.reply, stored)) got.push_back(step(s));
        // Whole lists are compared, so an extra step or a wrong order fails too: the reply that
        // names splash before skin must still give skin first.
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// Recording needs the marker and a version that is greater as a number. "2" against a stored "2.0"
// is a difference for packageSteps, which compares texts, but equal here, so nothing is recorded.
// With nothing stored, "2" is recorded and "abc", which is no number, is not.
TEST(PackageRecording, MarkerAndGreaterNumber) {
    struct Case {
        bool marker;
        const char* version;
        std::optional<std::string> stored;
        bool records;
    };
    const Case cases[] = {
        {true, "2", "1", true},   {false, "2", "1", false},        {true, "2", "2.0", false},
        {true, "1", "3", false},  {true, "2", std::nullopt, true}, {true, "abc", std::nullopt, false},
        {true, "1.5", "1", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(home::recordsVersion(c.marker, c.version, c.stored), c.records)
            << c.marker << " " << c.version << " " << c.stored.value_or("<none>");

    EXPECT_TRUE(home::gifIsNew("1", ""));
    EXPECT_TRUE(home::gifIsNew("3", "2"));
    EXPECT_FALSE(home::gifIsNew("2", "2"));
    EXPECT_FALSE(home::gifIsNew("", ""));
    // The texts differ but the numbers are equal, so this gif does not count as new.
    EXPECT_FALSE(home::gifIsNew("2.0", "2"));
}

}  // namespace
