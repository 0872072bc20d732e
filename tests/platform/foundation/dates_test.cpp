/*
 * Checks date formatting, parsing, component splitting and calendar arithmetic against fixed
 * instants, given as seconds since 1970 in UTC. Every test builds a TestRuntime first, because
 * calls with an empty or omitted zone take the local zone from it: UTC+8 unless the options say
 * otherwise. The instants cluster around 08:00 local time, where the UTC date changes, so a mix-up
 * of zones shows as a wrong day. The arithmetic tables parse a wall time, shift it and format it
 * again in the same zone.
 */
#include "foundation/Dates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/TestRuntime.h"

namespace {

// 2026-12-16 08:00:00 at UTC+8, which is 00:00:00 UTC.
constexpr double kEight = 1797379200.0;
constexpr double kMinute = 60.0;
constexpr double kHour = 3600.0;
constexpr double kDay = 86400.0;
constexpr double kLocalMidnight = kEight - 8 * kHour;  // 2026-12-16 00:00:00 +08:00

struct FormatCase {
    double t;
    const char* pattern;
    const char* zone;  // "" = the runtime's local zone (UTC+8 in tests)
    const char* expected;
};

TEST(DatesTest, FormatsLocalAndUtc) {
    vtest::TestRuntime rt;
    const FormatCase cases[] = {
        // 08:00 local: local and UTC share the date.
        {kEight, "yyyyMMddHHmmss", "", "20261216080000"},
        {kEight, "yyyy-MM-dd HH:mm:ss", "", "2026-12-16 08:00:00"},
        {kEight, "yyyy-MM-dd", "", "2026-12-16"},
        {kEight, "yy-MM-dd HH:mm:ss", "", "26-12-16 08:00:00"},
        {kEight, "yyyy-MM-dd HH:mm", "", "2026-12-16 08:00"},
        {kEight, "HH:mm", "", "08:00"},
        {kEight, "yyyyMMddHHmmss", "UTC", "20261216000000"},
        {kEight, "yyyy-MM-dd", "UTC", "2026-12-16"},
        {kEight, "HH:mm", "UTC", "00:00"},
        // 07:59 local: the UTC date is still the day before.
        {kEight - kMinute, "yyyy-MM-dd HH:mm:ss", "", "2026-12-16 07:59:00"},
        {kEight - kMinute, "yyyy-MM-dd", "", "2026-12-16"},
        {kEight - kMinute, "yyyy-MM-dd", "UTC", "2026-12-15"},
        {kEight - kMinute, "yy-MM-dd HH:mm:ss", "UTC", "26-12-15 23:59:00"},
        {kEight - kMinute, "HH:mm", "Asia/Shanghai", "07:59"},
        // Tomorrow's first date box at 07:59 and at 08:00 local.
        {kEight - kMinute + kDay, "yyyy-MM-dd", "UTC", "2026-12-16"},
        {kEight + kDay, "yyyy-MM-dd", "UTC", "2026-12-17"},
        {kEight - kMinute + kDay, "yyyy-MM-dd", "", "2026-12-17"},
        // Around local midnight.
        {kLocalMidnight, "yyyy-MM-dd HH:mm:ss", "", "2026-12-16 00:00:00"},
        {kLocalMidnight - 1, "yyyy-MM-dd HH:mm:ss", "", "2026-12-15 23:59:59"},
        {kLocalMidnight, "yyyy-MM-dd HH:mm:ss", "UTC", "2026-12-15 16:00:00"},
        // Fractions are cut, not rounded.
        {kEight + 59.9, "HH:mm:ss", "", "08:00:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " @" + c.zone + " t=" + std::to_string(c.t));
        EXPECT_EQ(fnd::formatDate(c.t, c.pattern, c.zone), c.expected);
        // The one-off call and the reusable formatter must agree on each row, so a change made to
        // one path alone fails here.
        EXPECT_EQ(fnd::DateFormatter(c.pattern, c.zone).format(c.t), c.expected);
    }
}

TEST(DatesTest, LocalZoneFollowsTheRuntime) {
    {
        // The inner block destroys this runtime before the one with other options is constructed,
        // so the two are never alive together.
        vtest::TestRuntime rt;
        EXPECT_EQ(fnd::localZone(), "Asia/Shanghai");
    }
    vtest::TestRuntimeOptions options;
    options.timeZone = "UTC";
    vtest::TestRuntime rt(options);
    EXPECT_EQ(fnd::localZone(), "UTC");
    EXPECT_EQ(fnd::formatDate(kEight, "yyyy-MM-dd HH:mm"), "2026-12-16 00:00");
    // An explicit zone wins over the runtime's.
    EXPECT_EQ(fnd::formatDate(kEight, "yyyy-MM-dd HH:mm", "Asia/Shanghai"), "2026-12-16 08:00");
}

struct ParseCase {
    const char* text;
    const char* pattern;
    const char* zone;
    // std::nullopt marks a text that must be refused; comparing optionals checks refusal and exact
    // value in one step.
    std::optional<double> expected;
};

TEST(DatesTest, ParsesStrictlyAndWhole) {
    vtest::TestRuntime rt;
    // Fields absent from the pattern fall back to the start of 1970, so 08:00 in UTC is 8 * 3600 =
    // 28800. The year 2000 row is 946684800, midnight in UTC, minus the 28800 seconds by which
    // UTC+8 is ahead.
    const ParseCase cases[] = {
        {"2026-12-16 08:00:00", "yyyy-MM-dd HH:mm:ss", "", kEight},
        {"2026-12-16 00:00:00", "yyyy-MM-dd HH:mm:ss", "UTC", kEight},
        {"20261216080000", "yyyyMMddHHmmss", "", kEight},
        {"2026-12-16", "yyyy-MM-dd", "", kLocalMidnight},
        {"2026-12-16", "yyyy-MM-dd", "UTC", kEight},
        {"26-12-16 08:00:00", "yy-MM-dd HH:mm:ss", "", kEight},
        // Two-digit years always mean 2000-2099.
        {"00-01-01 00:00:00", "yy-MM-dd HH:mm:ss", "", 946656000.0},
        {"99-12-31 23:59:59", "yy-MM-dd HH:mm:ss", "UTC", 4102444799.0},
        {"08:00", "HH:mm", "UTC", 8 * kHour},
        // Not the whole text, or no valid date.
        {"2026-12-16 08:00", "yyyy-MM-dd HH:mm:ss", "", std::nullopt},
        {"2026-12-16 08:00:00x", "yyyy-MM-dd HH:mm:ss", "", std::nullopt},
        {"2026-02-30", "yyyy-MM-dd", "", std::nullopt},
        {"2026-13-01", "yyyy-MM-dd", "", std::nullopt},
        {"25:00", "HH:mm", "", std::nullopt},
        {"", "yyyy-MM-dd", "", std::nullopt},
        {"abc", "yyyy-MM-dd", "", std::nullopt},
        {"\xff\xfe", "yyyy-MM-dd", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern + " @" + c.zone);
        EXPECT_EQ(fnd::parseDate(c.text, c.pattern, c.zone), c.expected);
    }
}

TEST(DatesTest, RoundTrips) {
    vtest::TestRuntime rt;
    const char* patterns[] = {"yyyyMMddHHmmss", "yyyy-MM-dd HH:mm:ss", "yy-MM-dd HH:mm:ss"};
    // Whole seconds, because the patterns carry no fraction. The last one is 2026-12-31 23:59:59
    // at UTC+8, one second before the local year changes, while UTC still reads 15:59:59.
    const double times[] = {kEight, kEight - kMinute, kLocalMidnight - 1, kLocalMidnight, 1798732799.0};
    for (const char* zone : {"", "UTC"}) {
        for (const char* pattern : patterns) {
            fnd::DateFormatter f(pattern, zone);
            for (double t : times) {
                SCOPED_TRACE(std::string(pattern) + " @" + zone + " " + f.format(t));
                EXPECT_EQ(f.parse(f.format(t)), t);
            }
        }
    }
}

TEST(DatesTest, DefaultDescriptionIsUtc) {
    vtest::TestRuntime rt;
    EXPECT_EQ(fnd::describeDate(kEight), "2026-12-16 00:00:00 +0000");
    EXPECT_EQ(fnd::describeDate(kEight - kMinute), "2026-12-15 23:59:00 +0000");
    // The first ten characters are the UTC date, here the 15th although the local date is already
    // the 16th.
    EXPECT_EQ(fnd::describeDate(kEight - kMinute).substr(0, 10), "2026-12-15");
}

TEST(DatesTest, Components) {
    vtest::TestRuntime rt;
    // A quarter second has an exact binary form, so the conversion back can be compared without a
    // tolerance.
    auto c = fnd::components(kEight + 0.25);
    EXPECT_EQ(c.year, 2026);
    EXPECT_EQ(c.month, 12);
    EXPECT_EQ(c.day, 16);
    EXPECT_EQ(c.hour, 8);
    EXPECT_EQ(c.minute, 0);
    EXPECT_EQ(c.second, 0);
    EXPECT_EQ(c.weekday, 4);  // Wednesday
    EXPECT_DOUBLE_EQ(c.fraction, 0.25);
    EXPECT_EQ(fnd::dateFromComponents(c), kEight + 0.25);

    auto u = fnd::components(kEight - kMinute, "UTC");
    EXPECT_EQ(u.day, 15);
    EXPECT_EQ(u.hour, 23);
    EXPECT_EQ(u.minute, 59);
    // Weekdays count from Sunday as 1, so Tuesday the 15th is 3.
    EXPECT_EQ(u.weekday, 3);

    // Out-of-range fields roll over.
    fnd::DateComponents rolled{.year = 2026, .month = 13, .day = 1};
    // Month 13 of 2026 becomes January 2027; the time fields left out of the initializer must mean
    // midnight for both sides to match.
    EXPECT_EQ(fnd::dateFromComponents(rolled, "UTC"), fnd::parseDate("2027-01-01", "yyyy-MM-dd", "UTC"));
}

struct ShiftCase {
    const char* from;
    int amount;
    const char* zone;
    const char* expected;
};

TEST(DatesTest, CalendarArithmetic) {
    vtest::TestRuntime rt;
    const char* pattern = "yyyy-MM-dd HH:mm";
    // value() throws when a text doesn't parse, so a mistyped row ends the test instead of
    // shifting a wrong instant.
    auto at = [&](const char* text, const char* zone) { return fnd::parseDate(text, pattern, zone).value(); };

    const ShiftCase days[] = {
        {"2026-12-31 10:00", 1, "", "2027-01-01 10:00"},
        {"2027-01-01 00:30", -1, "", "2026-12-31 00:30"},
        {"2027-01-31 23:59", 1, "", "2027-02-01 23:59"},
        {"2028-02-28 12:00", 1, "", "2028-02-29 12:00"},
        {"2026-12-16 07:59", 1, "UTC", "2026-12-17 07:59"},
        // Across a daylight-saving change the wall time is kept (that day has 23 hours).
        {"2026-03-28 12:00", 1, "Europe/Berlin", "2026-03-29 12:00"},
    };
    for (const auto& c : days) {
        SCOPED_TRACE(std::string(c.from) + " +" + std::to_string(c.amount) + "d @" + c.zone);
        EXPECT_EQ(fnd::formatDate(fnd::addDays(at(c.from, c.zone), c.amount, c.zone), pattern, c.zone),
                  c.expected);
    }
    double berlin = at("2026-03-28 12:00", "Europe/Berlin");
    // Noon on the 28th is 11:00 UTC at +01:00 and noon on the 29th is 10:00 UTC at +02:00, hence
    // 23 hours between them.
    EXPECT_EQ(fnd::addDays(berlin, 1, "Europe/Berlin") - berlin, 23 * kHour);
    // Without a daylight-saving change a day is 86400 seconds.
    EXPECT_EQ(fnd::addDays(kEight + 0.5, 1), kEight + 0.5 + kDay);

    // A day the target month lacks is pulled back to that month's last day: 31 January plus one
    // month is 28 February, not 3 March.
    const ShiftCase months[] = {
        {"2027-01-31 09:00", 1, "", "2027-02-28 09:00"},
        {"2026-12-15 09:00", 1, "", "2027-01-15 09:00"},
        {"2027-03-31 09:00", -1, "", "2027-02-28 09:00"},
    };
    for (const auto& c : months) {
        SCOPED_TRACE(std::string(c.from) + " +" + std::to_string(c.amount) + "m");
        EXPECT_EQ(fnd::formatDate(fnd::addMonths(at(c.from, c.zone), c.amount, c.zone), pattern, c.zone),
                  c.expected);
    }

    EXPECT_EQ(fnd::startOfDay(kEight - kMinute), kLocalMidnight);
    // The instant is 07:59 on the 16th locally but 23:59 on the 15th in UTC, so the UTC day began
    // at 00:00 on the 15th, which is kEight - 86400.
    EXPECT_EQ(fnd::startOfDay(kEight - kMinute, "UTC"), kEight - kDay);
    // Midnight already starts its own day and must not fall back to the day before.
    EXPECT_EQ(fnd::startOfDay(kLocalMidnight), kLocalMidnight);
}

}  // namespace
