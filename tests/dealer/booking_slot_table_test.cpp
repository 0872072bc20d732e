// The slot page's model: slot frames, slots from rows, the handed-back text and the refusals.
#include <gtest/gtest.h>

#include "connection/Messages.h"
#include "dealer/BookingSlotTable.h"
#include "support/Replies.h"

namespace {

using namespace bookingslots;

// A slot row with the two fields these tests vary, the flag as text.
fnd::Value row(const char* begin, const char* flag) {
    return fnd::Value{{"BEGINTIME", begin}, {"PREFLAG", flag}};
}

TEST(BookingSlotTable, FramesThreeToALine) {
    struct Case {
        int index;
        ui::Rect frame;
    };
    for (const auto& c : {Case{0, {25, 10, 80, 85}}, Case{1, {120, 10, 80, 85}}, Case{5, {215, 100, 80, 85}},
                          Case{17, {215, 460, 80, 85}}})
        EXPECT_EQ(slotFrame(c.index), c.frame) << c.index;
    // The number in an image name is the slot's index, counted from zero.
    EXPECT_EQ(freeImageName(0), "time0_able.png");
    EXPECT_EQ(takenImageName(17), "time17_en.png");
}

TEST(BookingSlotTable, SlotsFromRows) {
    fnd::Value rows = fnd::Value::array();
    // The first and last slots are the free ones, so a shift by one at either end would show.
    for (int i = 0; i < kSlotCount; ++i) rows.push_back(row("09:00", i == 0 || i == 17 ? "1" : "0"));
    auto slots = slotsFrom(rows);
    ASSERT_EQ(slots.size(), 18u);
    for (int i = 0; i < kSlotCount; ++i) {
        EXPECT_EQ(slots[i].free, i == 0 || i == 17) << i;
        EXPECT_EQ(slots[i].beginTime, "09:00") << i;
    }

    // Short lists, odd rows and other flags: taken, and without a time when there is none.
    fnd::Value odd = fnd::Value::array({row("08:30", "1"), "text", fnd::Value{{"PREFLAG", "1"}},
                                        row("10:00", "2"), fnd::Value{{"BEGINTIME", 1030}, {"PREFLAG", 1}}});
    // Five rows still give 18 slots, and a row that cannot be read keeps its place, so the rows
    // after it stay at their own index.
    slots = slotsFrom(odd);
    ASSERT_EQ(slots.size(), 18u);
    EXPECT_TRUE(slots[0].free);
    EXPECT_FALSE(slots[1].free);
    EXPECT_FALSE(slots[1].beginTime);
    // The flag alone decides whether a slot is free; a missing time does not make it taken.
    EXPECT_TRUE(slots[2].free);
    EXPECT_FALSE(slots[2].beginTime);
    // A flag other than "1" means taken, but the time is kept.
    EXPECT_FALSE(slots[3].free);
    EXPECT_EQ(slots[3].beginTime, "10:00");
    EXPECT_TRUE(slots[4].free);  // numbers read as their text
    EXPECT_EQ(slots[4].beginTime, "1030");
    for (int i = 5; i < kSlotCount; ++i) EXPECT_FALSE(slots[i].free || slots[i].beginTime) << i;
    // A value that is no list gives the full set of slots as well, so callers can index all 18.
    EXPECT_EQ(slotsFrom("not a list").size(), 18u);

    // The seconds are added here, since a slot's time has hours and minutes alone.
    EXPECT_EQ(answerText("2026-12-18", "08:30"), "2026-12-18 08:30:00");
}

// An array under "result" gives slots, even an empty one or one without an error code. Otherwise
// the message picks the refusal, and one that matches neither known text falls back to kNoData.
TEST(BookingSlotTable, RepliesJudged) {
    const auto reply = [](const char* json) { return fnd::parseJson(json); };
    struct Case {
        const char* name;
        DealerRequests::Reply reply;
        bool slots;
        const char* refusal;
    };
    // A known message counts only beside a text result: the "no result" case carries the dealer
    // message and still gives kNoData. One trailing blank is enough to miss the match.
    const Case cases[] = {
        {"rows",
         reply(vtest::replyText(msg::kHttpSuccess, R"("result":[{"BEGINTIME":"08:30","PREFLAG":"1"}])")
                   .c_str()),
         true, ""},
        {"empty list still lays out", reply(R"({"result":[]})"), true, ""},
        {"no dealer", reply(R"({"error":"1","errormessage":"预约日期不能为空！","result":""})"), false,
         kNoDealer},
        {"not after today", reply(R"({"errormessage":"预约失败！只能预约今天以后的工位！","result":"x"})"),
         false, kOnlyAfterToday},
        {"another text", reply(R"({"errormessage":"系统繁忙","result":"x"})"), false, kNoData},
        {"text compared whole", reply(R"({"errormessage":"预约日期不能为空！ ","result":"x"})"), false,
         kNoData},
        {"no reply", std::nullopt, false, kNoData},
        {"no result",
         reply(vtest::replyText(msg::kHttpSuccess, R"("errormessage":"预约日期不能为空！")").c_str()), false,
         kNoData},
        {"result an object", reply(R"({"result":{"BEGINTIME":"08:30"}})"), false, kNoData},
    };
    for (const auto& c : cases) {
        const auto judged = judgeSlotReply(c.reply);
        // Only the presence of the rows is checked here; turning them into slots is tested above.
        EXPECT_EQ(judged.stationArr.has_value(), c.slots) << c.name;
        EXPECT_EQ(judged.refusal, c.refusal) << c.name;
    }
}

}  // namespace
