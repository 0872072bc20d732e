// The data file's world answers the dealer functions for the demo car with data that looks
// alive: slots that vary by day, items for every combination, the car's fees, the cities.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DealerFixture.h"
#include "dealer/DealerRequests.h"
#include "foundation/Dates.h"
#include "foundation/Text.h"

namespace {

using Kind = DealerRequests::ResultKind;

// Loads the default data file into the fixture's world and questions it through DealerRequests.
// Dates are derived from rt.now(), the same clock the world is loaded with, so "today" means the
// same day to the test and to the service. Mostly counts, ranges and relations between values are
// checked, with a few exact texts pinned, so the data can be edited within those bounds. The
// constructor cannot use ASSERT, so each test begins by asserting that the world was loaded.
class DemoWorldTest : public dealertest::DealerPageTest {
  protected:
    DemoWorldTest() { world = sim::World::load(sim::World::defaultDataFile(), rt.now()); }
    static std::string day(double t) { return fnd::formatDate(t, "yyyy-MM-dd"); }
};

TEST_F(DemoWorldTest, SlotsOfTheDaysAfterTodayVaryAndTodayIsRefused) {
    ASSERT_TRUE(world);
    // Holds one string per distinct day, made of the PREFLAG values of its rows in order; days
    // with the same flags fall together, so the size is the number of different days.
    std::set<std::string> patterns;
    for (int d = 1; d <= 7; ++d) {
        const auto reply =
            DealerRequests::queryBookingSlots(fnd::Value("D001"), fnd::Value(day(fnd::addDays(rt.now(), d))));
        ASSERT_EQ(DealerRequests::resultKind(reply), Kind::List) << d;
        const fnd::Value& rows = DealerRequests::resultOf(reply);
        // Half-hour steps from 08:30 to 17:00: 8.5 hours are 17 steps and so 18 rows, with 17:00
        // at index 17.
        ASSERT_EQ(rows.size(), 18u) << d;
        EXPECT_EQ(rows[0]["BEGINTIME"], "08:30");
        EXPECT_EQ(rows[17]["BEGINTIME"], "17:00");
        std::string flags;
        for (const auto& row : rows) flags += fnd::stringMember(row, "PREFLAG");
        patterns.insert(flags);
    }
    // Seven days are asked for, so at most two of them may repeat the flags of another.
    EXPECT_GE(patterns.size(), 5u);  // the week's days differ

    const auto today = DealerRequests::queryBookingSlots(fnd::Value("D001"), fnd::Value(day(rt.now())));
    EXPECT_EQ(DealerRequests::resultKind(today), Kind::Text);
    EXPECT_EQ(DealerRequests::errorMessageOf(today), "预约失败！只能预约今天以后的工位！");
    // With neither dealer nor date the complaint is about the date.
    const auto none = DealerRequests::queryBookingSlots(std::nullopt, std::nullopt);
    EXPECT_EQ(DealerRequests::errorMessageOf(none), "预约日期不能为空！");
}

TEST_F(DemoWorldTest, ItemsForEveryCombinationAndTheDemoCarsFees) {
    ASSERT_TRUE(world);
    bool longLine = false;
    for (const char* letter : {"A", "B", "C", "D", "E"}) {
        const auto reply = DealerRequests::queryMaintenancePrices(fnd::Value("VM"), fnd::Value(letter));
        ASSERT_EQ(DealerRequests::resultKind(reply), Kind::List) << letter;
        int check = 0, replace = 0;
        for (const auto& row : DealerRequests::resultOf(reply)) {
            const std::string kind = fnd::stringMember(row, "ITEM_TYPE_DESC");
            check += kind == "检查";
            replace += kind == "更换";
            // The flag is carried over the five letters, so one long content anywhere is enough.
            // 19 UTF-16 units count as long (19 + 3 = 22 > 21), 18 do not.
            longLine = longLine || fnd::utf16Length(fnd::stringMember(row, "ITEM_CONTENT")) + 3 > 21;
        }
        EXPECT_TRUE(check >= 4 && check <= 5) << letter << " " << check;
        EXPECT_TRUE(replace >= 2 && replace <= 6) << letter << " " << replace;
    }
    EXPECT_TRUE(longLine);
    // A brand without data is answered with a text, not with an empty list.
    EXPECT_EQ(
        DealerRequests::resultKind(DealerRequests::queryMaintenancePrices(fnd::Value("XX"), fnd::Value("A"))),
        Kind::Text);

    const auto series =
        DealerRequests::queryCarSeries(fnd::Value(dealertest::kVin), fnd::Value(""), fnd::Value("D001"));
    ASSERT_EQ(DealerRequests::resultKind(series), Kind::List);
    const fnd::Value& row = DealerRequests::resultOf(series)[0];
    EXPECT_EQ(row["CAR_SERIES_CN"], "睿行 1.6L 自动舒适型");
    for (const char* letter : {"A", "B", "C", "D", "E"}) {
        const std::string l = letter;
        const long part = fnd::integerValue(fnd::stringMember(row, "PART_FEE_" + l));
        const long labour = fnd::integerValue(fnd::stringMember(row, "WORKITEM_FEE_" + l));
        // Both parts must be above zero, or the sum below would also hold for a row of zeros (0 =
        // 0 + 0).
        EXPECT_GT(part, 0) << l;
        EXPECT_GT(labour, 0) << l;
        EXPECT_EQ(fnd::integerValue(fnd::stringMember(row, "TOTAL_" + l)), part + labour) << l;
    }
    // A car the data does not know gets a text as well, so a caller has to check the kind before
    // reading row 0.
    EXPECT_EQ(DealerRequests::resultKind(DealerRequests::queryCarSeries(fnd::Value("VMAAB12C7D4999999"),
                                                                        fnd::Value(""), fnd::Value("D001"))),
              Kind::Text);
}

TEST_F(DemoWorldTest, AboutThirtyCitiesUnderTheirLetters) {
    ASSERT_TRUE(world);
    const auto reply = DealerRequests::queryCities();
    ASSERT_EQ(DealerRequests::resultKind(reply), Kind::List);
    const fnd::Value& rows = DealerRequests::resultOf(reply);
    EXPECT_GE(rows.size(), 28u);
    std::set<std::string> letters;
    for (const auto& row : rows) {
        EXPECT_FALSE(fnd::stringMember(row, "CITY_NAME").empty());
        EXPECT_FALSE(fnd::stringMember(row, "AREA_CODE").empty());
        const std::string letter = fnd::stringMember(row, "HEAD_LETTER");
        EXPECT_TRUE(letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z') << letter;
        letters.insert(letter);
    }
    EXPECT_GE(letters.size(), 15u);
    // Comparing the whole row as text pins the members, their order and the first city at once.
    EXPECT_EQ(fnd::toJson(rows[0]), R"({"CITY_NAME":"北京","AREA_CODE":"010","HEAD_LETTER":"B"})");
    // The city page shows every letter as a section: only those no city name's pinyin can begin
    // with stay empty.
    for (char c = 'A'; c <= 'Z'; ++c) {
        // Four letters are skipped, so each of the other 22 needs at least one city; removing the
        // last city of a letter from the data fails here.
        if (std::string("IOUV").find(c) != std::string::npos) continue;
        EXPECT_TRUE(letters.count(std::string(1, c))) << "no city under " << c;
    }
}

}  // namespace
