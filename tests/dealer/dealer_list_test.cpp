// The dealer query page's model: the parameters of the four loads, the replies that count, the
// brand filter, the one-day cache, and the values a row's buttons carry.
#include <gtest/gtest.h>

#include "connection/Messages.h"
#include "dealer/DealerList.h"
#include "foundation/Dates.h"
#include "support/Replies.h"

namespace {

namespace dl = dealerlist;
using dl::Load;

// The expected texts are whole JSON objects, so a key in the wrong place fails as surely as a
// wrong value.
TEST(DealerListParams, EachLoadSendsItsKeysInOrder) {
    struct Case {
        const char* name;
        Load load;
        const char* text;
        // Only the beginning of the object; kTail is appended when comparing.
        const char* params;
    };
    // The keys that end the parameters of each load, all sent with empty values.
    constexpr const char* kTail =
        R"("DLR_CODE":"","PROVINCE_ID":"","CITY_ID":"","COUNTY_ID":"","CURRENTPAGE":"","PAGESIZE":"","DLR_ID":""})";
    // The located city is sent whole, but a picked one is cut to two UTF-16 units, so 哈尔滨 becomes
    // 哈尔. The character 𠀋 takes two units by itself, so it alone is left. A name search keeps its
    // blank, and the whole list ignores the text it is given.
    const Case cases[] = {
        {"located: the kit's city whole", Load::LocatedCity, "上海市",
         R"({"CITY":"上海市","DLR_SHORT_NAME":"",)"},
        {"located without a name: no CITY", Load::LocatedCity, "", R"({"DLR_SHORT_NAME":"",)"},
        {"picked: two characters", Load::PickedCity, "哈尔滨 0451", R"({"CITY":"哈尔","DLR_SHORT_NAME":"",)"},
        {"picked two-character city", Load::PickedCity, "北京 010", R"({"CITY":"北京","DLR_SHORT_NAME":"",)"},
        {"picked: two UTF-16 units of a wide character", Load::PickedCity, "𠀋城 01",
         R"({"CITY":"𠀋","DLR_SHORT_NAME":"",)"},
        {"name search: no CITY", Load::NameSearch, "示范 店", R"({"DLR_SHORT_NAME":"示范 店",)"},
        {"whole list", Load::WholeList, "ignored", R"({"DLR_SHORT_NAME":"",)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnd::toJson(dl::paramsFor(c.load, c.text)), std::string(c.params) + kTail) << c.name;
}

TEST(DealerListParams, PickedCityHeadingIsTheNameBeforeTheBlank) {
    // The heading keeps the full name up to the blank, unlike the CITY parameter, which would be
    // only 哈尔 for the same text.
    EXPECT_EQ(dl::pickedCityHeading("哈尔滨 0451"), "哈尔滨4S店");
    EXPECT_EQ(dl::pickedCityHeading("北京"), "北京4S店");
    EXPECT_EQ(dl::pickedCityHeading(""), "4S店");
    EXPECT_EQ(dl::heading("上海市"), "上海市4S店");
}

TEST(DealerListReplies, OnlyAListCountsAndItsNonObjectsAreSkipped) {
    struct Case {
        const char* name;
        std::optional<fnd::Value> reply;
        const char* records;  // nullptr: no success
    };
    // An empty list is still a success with no records, whereas a text, a lone object or a missing
    // result is none. Within a list, the entries that are not objects are left out and the rest
    // keep their order.
    const Case cases[] = {
        {"records", fnd::parseJson(R"({"result":[{"DLR_CODE":"D1"},"x",3,null,{"DLR_CODE":"D2"}]})"),
         R"([{"DLR_CODE":"D1"},{"DLR_CODE":"D2"}])"},
        {"empty list", fnd::parseJson(R"({"result":[]})"), "[]"},
        {"text", fnd::parseJson(R"({"result":"未查询到相关专营店"})"), nullptr},
        {"object", fnd::parseJson(R"({"result":{"DLR_CODE":"D1"}})"), nullptr},
        {"missing", fnd::parseJson(vtest::replyText(msg::kHttpSuccess).c_str()), nullptr},
        {"no reply", std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        const auto records = dl::recordsOf(c.reply);
        EXPECT_EQ(records.has_value(), c.records != nullptr) << c.name;
        // Both sides are checked so that a mismatch, already reported above, does not lead to
        // reading an absent list or a null text.
        if (records && c.records) {
            EXPECT_EQ(fnd::toJson(*records), c.records) << c.name;
        }
    }
}

TEST(DealerListBrands, FilterKeepsOrderAndComparesExactText) {
    // Record "c" has the number 2 as its brand and "d" has none. Neither matches the text "2", but
    // both remain when no brand is chosen.
    const auto all = *fnd::parseJson(
        R"([{"N":"a","CAR_BRAND_CODE":"2"},{"N":"b","CAR_BRAND_CODE":"1"},{"N":"c","CAR_BRAND_CODE":2},
            {"N":"d"},{"N":"e","CAR_BRAND_CODE":"2"}])");
    // Joins the N values into one text, so that a single comparison shows which records were kept
    // and in what order.
    auto names = [](const fnd::Value& rows) {
        std::string out;
        for (const auto& r : rows) out += fnd::stringMember(r, "N");
        return out;
    };
    EXPECT_EQ(names(dl::filterByBrand(all, "2")), "ae");
    EXPECT_EQ(names(dl::filterByBrand(all, "1")), "b");
    EXPECT_EQ(names(dl::filterByBrand(all, "")), "abcde");
    EXPECT_EQ(names(dl::filterByBrand(fnd::Value("x"), "")), "");
    // Only rows 1 and 2 stand for a brand. Other rows, even a negative one, give the empty text,
    // which filterByBrand takes as no filter.
    const std::pair<int, const char*> rows[] = {{0, ""}, {1, "1"}, {2, "2"}, {7, ""}, {-1, ""}};
    for (const auto& [row, brand] : rows) EXPECT_EQ(dl::brandForRow(row), brand) << row;
    EXPECT_EQ(dl::brandText("1"), "KORVAN");
    EXPECT_EQ(dl::brandText("2"), "Velmo");
    EXPECT_EQ(dl::brandText(""), "全部");
    // An unknown code is labelled like no brand at all.
    EXPECT_EQ(dl::brandText("9"), "全部");
}

TEST(DealerListCache, StaleBeyondADayEmptyWithoutRecords) {
    // A fixed moment parsed with the cache's own pattern, so the ages come out in whole seconds
    // without a running clock.
    const double now = *fnd::parseDate("26-12-16 08:00:00", dl::kCacheDatePattern);
    const auto records = fnd::parseJson(R"([{"DLR_CODE":"D1"}])");
    const auto date = [&](double secondsAgo) {
        return std::optional<fnd::Value>(dl::cacheDate(now - secondsAgo));
    };
    struct Case {
        const char* name;
        std::optional<fnd::Value> list;
        std::optional<fnd::Value> date;
        bool request;
        // The stored date minus now, so it is negative for a past date and positive for a future
        // one. The city list's cache check counts the other way round.
        float age;
    };
    // Only more than a day leads to a request; exactly 86400 seconds still uses the list. A date
    // that is missing or unreadable gives age 0 and no request. A list that is empty or not made
    // up of objects is requested again even at 60 seconds. One stray text spoils the whole stored
    // list, whereas recordsOf just skips such an entry in a reply.
    const Case cases[] = {
        {"exactly a day", records, date(86400), false, -86400},
        {"a day and a second", records, date(86401), true, -86401},
        {"an hour", records, date(3600), false, -3600},
        {"in the future", records, date(-7200), false, 7200},
        {"no date", records, std::nullopt, false, 0},
        {"unreadable date", records, fnd::Value("yesterday"), false, 0},
        {"date not a text", records, fnd::Value(5), false, 0},
        {"zero records", fnd::parseJson("[]"), date(60), true, -60},
        {"no list", std::nullopt, date(60), true, -60},
        {"not a list", fnd::Value("x"), date(60), true, -60},
        {"not a list of objects", fnd::parseJson(R"([{"DLR_CODE":"D1"},"x"])"), date(60), true, -60},
    };
    for (const auto& c : cases) {
        const auto check = dl::checkCache(c.list, c.date, now);
        EXPECT_EQ(check.request, c.request) << c.name;
        EXPECT_FLOAT_EQ(check.age, c.age) << c.name;
    }
}

TEST(DealerListRows, PositionCarriesTheFieldsWholeAndCountsFromAHundredThousandth) {
    // The name and the address contain blanks on purpose, to show that they are carried through
    // uncut.
    const auto record = *fnd::parseJson(
        R"({"LONGITUDE":"121.52","LATITUDE":"31.23","DLR_SHORT_NAME":"上海 浦东示范4S店","SE_HOT_LINE":"021 5888",
            "CONTACT_ADDR":"上海市浦东新区 张杨路1188号"})");
    const dl::Position p = dl::positionOf(record);
    // The phone number is taken from SE_HOT_LINE, and the coordinates are read from text into
    // floats.
    EXPECT_EQ(
        p, (dl::Position{121.52f, 31.23f, "上海 浦东示范4S店", "021 5888", "上海市浦东新区 张杨路1188号"}));
    // A position turned into a value and back must be equal to the first one. A value that is no
    // position gives a default one.
    EXPECT_EQ(dl::positionFrom(dl::toValue(p)), p);
    EXPECT_EQ(dl::positionFrom(fnd::Value("junk")), dl::Position{});

    struct Case {
        const char* lon;
        const char* lat;
        bool shown;
    };
    // One coordinate of at least 0.00001 is enough, so 0.00001 beside 0 is shown, while 0.000009
    // for both is not. The comparison has no absolute value in it, so two negative coordinates
    // count as no position. Text that is not a number does not count either.
    const Case cases[] = {{"", "", false},           {"0", "0", false},
                          {"abc", "north", false},   {"0.00001", "0", true},
                          {"0", "0.00001", true},    {"0.000009", "0.000009", false},
                          {"-74.0", "-40.7", false}, {"121.52", "31.23", true}};
    for (const auto& c : cases) {
        const auto pos = dl::positionOf(fnd::Value{{"LONGITUDE", c.lon}, {"LATITUDE", c.lat}});
        EXPECT_EQ(dl::hasPosition(pos), c.shown) << c.lon << "," << c.lat;
    }
    EXPECT_EQ(dl::positionOf(fnd::Value::object()).name, "");
}

TEST(DealerListRows, HotlinesAndTheNumberShown) {
    const auto record = *fnd::parseJson(
        R"({"SALE_HOT_LINE":"021-58881234/400-820-1234","SE_HOT_LINE":"021-58882345","HELP_HOT_LINE":"021-58885678/110"})");
    // The order is fixed: sales, service, help. Each field stays whole here, with its slashes.
    EXPECT_EQ(fnd::toJson(dl::hotlinesOf(record, false)),
              R"(["021-58881234/400-820-1234","021-58882345","021-58885678/110"])");
    // With the flag set, only the help line is left in the list.
    EXPECT_EQ(fnd::toJson(dl::hotlinesOf(record, true)), R"(["021-58885678/110"])");
    // Missing fields keep their places as empty texts, so a number's index does not depend on
    // which fields the record has.
    EXPECT_EQ(fnd::toJson(dl::hotlinesOf(fnd::Value::object(), false)), R"(["","",""])");

    // The number ends at the first slash, so a field that begins with one shows nothing. Other
    // characters are not filtered out: ";" and ":" stay when they come before the slash.
    for (const auto& [field, shown] : {std::pair{"021-58881234/400-820-1234", "021-58881234"},
                                       {"4008201234", "4008201234"},
                                       {"/400-820-1234", ""},
                                       {"", ""},
                                       {"10086;evil://x", "10086;evil:"}})
        EXPECT_EQ(dl::shownNumber(field), shown) << field;
}

}  // namespace
