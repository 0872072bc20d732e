// The price board's model: the decision, the item lists and their lines, the fees of a letter
// and the board's geometry.
#include <gtest/gtest.h>

#include "connection/Messages.h"
#include "dealer/PriceBoardRows.h"
#include "support/Replies.h"

namespace {

using namespace priceboard;

// The parse result is dereferenced unchecked, so the literal passed in must be valid JSON.
fnd::Value json(const char* text) {
    return *fnd::parseJson(text);
}

TEST(PriceBoardRows, GeometryOfTallAndShortScreens) {
    // Apart from space, the numbers are y coordinates; x, width and height do not depend on the
    // screen and stand in the checks. The tall screen steps its titles by 30 points and its
    // captions by 40, the short one by 20 and 30.
    struct Case {
        double space;
        std::array<double, 3> titles;
        double distance;
        std::array<double, 2> blocks;
        std::array<double, 3> captions, values;
        double closing;
    };
    const Case cases[] = {
        {kSpace, {80, 110, 140}, 110, {170, 270}, {385, 425, 465}, {382, 422, 462}, 492},
        {kShortSpace, {80, 100, 120}, 100, {140, 240}, {345, 375, 405}, {342, 372, 402}, 432},
    };
    for (const auto& c : cases) {
        const Layout l = layoutFor(c.space, 320, 320);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(l.rowTitles[i], ui::Rect(25, c.titles[i], 200, 15)) << c.space << " title " << i;
            EXPECT_EQ(l.captions[i], ui::Rect(25, c.captions[i], 150, 25)) << c.space << " caption " << i;
            EXPECT_EQ(l.values[i], ui::Rect(165, c.values[i], 150, 28)) << c.space << " value " << i;
        }
        // The car series line keeps y 80 on both screens, so it has no column in the table, unlike
        // the distance line under it.
        EXPECT_EQ(l.carSeries, ui::Rect(75, 80, 200, 15));
        EXPECT_EQ(l.distance, ui::Rect(75, c.distance, 200, 15)) << c.space;
        for (int b = 0; b < 2; ++b) {
            // The parts of a block hang off its top edge. On the tall screen the first block
            // starts at 170, its scroll area at 195, and 75 points later, at 270, the second block
            // begins.
            const double Y = c.blocks[b];
            EXPECT_EQ(l.blocks[b].separator, ui::Rect(20, Y, 320, 1)) << c.space << " block " << b;
            EXPECT_EQ(l.blocks[b].icon, ui::Rect(25, Y + 8, 10, 10));
            EXPECT_EQ(l.blocks[b].heading, ui::Rect(40, Y, 60, 25));
            EXPECT_EQ(l.blocks[b].scroll, ui::Rect(30, Y + 25, 260, 75));
        }
        // The separator lies 8 points below the end of the second scroll area: 270 + 25 + 75 =
        // 370, then 378 on the tall screen; 348 on the short one.
        EXPECT_EQ(l.feeSeparator, ui::Rect(20, c.blocks[1] + 108, 320, 1)) << c.space;
        EXPECT_EQ(l.closingLine, ui::Rect(0, c.closing, 320, 1)) << c.space;
        EXPECT_EQ(l.note, ui::Rect(25, c.closing, 300, 60)) << c.space;
    }
}

TEST(PriceBoardRows, ItemsByKindInRowOrder) {
    const auto items = itemsFrom(json(R"([
        {"ITEM_TYPE_DESC":"更换","ITEM_CONTENT":"更换机油"},
        {"ITEM_TYPE_DESC":"检查","ITEM_CONTENT":"检查轮胎"},
        {"ITEM_TYPE_DESC":"清洗","ITEM_CONTENT":"清洗节气门"},
        "not a row",
        {"ITEM_TYPE_DESC":"检查"},
        {"ITEM_TYPE_DESC":"更换","ITEM_CONTENT":"更换机油滤清器"},
        {"ITEM_TYPE_DESC":"检查","ITEM_CONTENT":"检查制动系统及制动液液位"}])"));
    // A row of a known kind without ITEM_CONTENT stays in as an empty string, so later items keep
    // their places. The bare string and the 清洗 row end up in neither list.
    EXPECT_EQ(items.check, (std::vector<std::string>{"检查轮胎", "", "检查制动系统及制动液液位"}));
    EXPECT_EQ(items.replace, (std::vector<std::string>{"更换机油", "更换机油滤清器"}));
    // Text where the list should be gives empty lists, not an error.
    EXPECT_TRUE(itemsFrom(json(R"("无")")).check.empty());
}

TEST(PriceBoardRows, LinesAndTheirContentSize) {
    struct Case {
        const char* name;
        std::vector<std::string> items;
        ui::Size size;
    };
    // The width is 12 points per character of the longest numbered line, but at least 260; the
    // height is 20 per line. Characters count, not bytes: 21 Chinese and ASCII characters need 252
    // and stay at 260, 25 need 300, and the 43 of "2. " plus 40 letters need 516.
    const Case cases[] = {
        {"none", {}, {260, 0}},
        {"four short lines scroll in 75 points", {"检查轮胎", "检查灯光", "检查雨刮", "检查电瓶"}, {260, 80}},
        // "1. " and 18 characters: 21 characters stay at 260.
        {"21 characters", {"更换空调滤清器并清洁空调蒸发箱表面板"}, {260, 20}},
        // "1. " and 22 characters make 25: 300 points.
        {"25 characters", {"更换空调滤清器并清洁空调蒸发箱表面及风道出口"}, {300, 20}},
        {"the longest line wins", {"a", std::string(40, 'x'), "b"}, {12 * 43, 60}},
    };
    for (const auto& c : cases) {
        const auto lines = linesFor(c.items);
        EXPECT_EQ(lines.contentSize, c.size) << c.name;
        ASSERT_EQ(lines.lines.size(), c.items.size()) << c.name;
    }
    EXPECT_EQ(linesFor({"检查轮胎", "检查灯光"}).lines,
              (std::vector<std::string>{"1. 检查轮胎", "2. 检查灯光"}));
    EXPECT_EQ(lineFrame(3, kReplaceLineWidth), ui::Rect(0, 60, 450, 15));
}

TEST(PriceBoardRows, FeesOfTheChosenLetterOnly) {
    // Letters A and C carry their amounts as strings, D as numbers, and E has no keys at all. The
    // second record must not influence the result, since the name and the amounts come from the
    // first.
    const fnd::Value series = json(R"([{"CAR_SERIES_CN":"睿行 1.6L 自动舒适型",
        "PART_FEE_A":"300","WORKITEM_FEE_A":"80","TOTAL_A":"380",
        "PART_FEE_C":"620","WORKITEM_FEE_C":"160","TOTAL_C":"780",
        "PART_FEE_D":412.5,"WORKITEM_FEE_D":100,"TOTAL_D":512.5}, {"CAR_SERIES_CN":"other"}])");
    struct Case {
        const char* letter;
        std::array<std::string, 3> amounts;
    };
    for (const auto& c : {Case{"C", {"620", "160", "780"}}, Case{"A", {"300", "80", "380"}},
                          Case{"D", {"412.5", "100", "512.5"}}, Case{"E", {"", "", ""}}}) {
        const auto fees = feesFrom(series, c.letter);
        EXPECT_EQ(fees.series, "睿行 1.6L 自动舒适型") << c.letter;
        EXPECT_EQ(fees.amounts, c.amounts) << c.letter;
    }
    // The key names are built from the letter alone, whether or not a record has them.
    EXPECT_EQ(feeKeys("B"), (std::array<std::string, 3>{"PART_FEE_B", "WORKITEM_FEE_B", "TOTAL_B"}));
    EXPECT_EQ(feesFrom(json("[]"), "A").series, "");
}

// A missing reply outranks what the other one says. After that the series must be a non-empty
// list, while the prices fail only when their result is text; an absent or empty price list still
// opens the board.
TEST(PriceBoardRows, DecisionOnTheTwoReplies) {
    // Unlike json(), this keeps the optional, so a parsed reply and std::nullopt fit the same
    // table column.
    const auto reply = [](const char* text) { return fnd::parseJson(text); };
    const auto items = reply(
        vtest::replyText(msg::kHttpSuccess, R"("result":[{"ITEM_TYPE_DESC":"检查","ITEM_CONTENT":"x"}])")
            .c_str());
    const auto series =
        reply(vtest::replyText(msg::kHttpSuccess, R"("result":[{"CAR_SERIES_CN":"s"}])").c_str());
    struct Case {
        const char* name;
        DealerRequests::Reply prices, series;
        Decision decision;
    };
    const Case cases[] = {
        {"both lists", items, series, Decision::Board},
        {"price reply missing", std::nullopt, series, Decision::NetworkAlert},
        {"series reply missing", items, std::nullopt, Decision::NetworkAlert},
        {"both missing", std::nullopt, std::nullopt, Decision::NetworkAlert},
        {"series text", items, reply(R"({"result":"无"})"), Decision::NoSeriesAlert},
        {"price text", reply(R"({"result":"无"})"), series, Decision::NoSeriesAlert},
        {"price text and series text", reply(R"({"result":"无"})"), reply(R"({"result":"无"})"),
         Decision::NoSeriesAlert},
        {"empty series list", items, reply(R"({"result":[]})"), Decision::NoSeriesAlert},
        {"series without result", items, reply(vtest::replyText(msg::kHttpSuccess).c_str()),
         Decision::NoSeriesAlert},
        {"prices without result: a board without items", reply(vtest::replyText(msg::kHttpSuccess).c_str()),
         series, Decision::Board},
        {"empty item list", reply(R"({"result":[]})"), series, Decision::Board},
    };
    for (const auto& c : cases) EXPECT_EQ(decide(c.prices, c.series), c.decision) << c.name;
}

}  // namespace
