// The points pages' pure rules as tables: head, count-up, task rows, ranking names and bar,
// replies, and the history's page counter as one sequence.
#include <gtest/gtest.h>

#include "owner/PointsRules.h"

namespace {

using V = fnd::Value;

// The avatar falls back to "a00" when headImg is empty or absent. For the name custName decides
// first: if it is empty the result is empty, and otherwise a nickname that is filled in is shown.
TEST(PointsRules, HeadAvatarNameAndCountUp) {
    EXPECT_EQ(points::avatarName(V{{"headImg", ""}}), "a00");
    EXPECT_EQ(points::avatarName(V{{"headImg", "a07"}}), "a07");
    EXPECT_EQ(points::avatarName(V::object()), "a00");
    EXPECT_EQ(points::headName(V{{"custName", ""}, {"nickName", "小王"}}), "");
    EXPECT_EQ(points::headName(V{{"custName", "王伟"}, {"nickName", "小王"}}), "小王");
    EXPECT_EQ(points::headName(V::object()), "");
    // countUp reads the number at the start of the shown text and adds 10: "7 蓝币" gives 7 + 10 =
    // 17, and a text without one counts as 0. The sum goes past the 32-bit range and stops at the
    // 64-bit maximum: 9223372036854775800 + 10 would pass it by 3.
    for (const auto& [shown, expected] : {std::pair{"120", "130"},
                                          {"", "10"},
                                          {"abc", "10"},
                                          {"7 蓝币", "17"},
                                          {"-15", "-5"},
                                          {"2147483647", "2147483657"},
                                          {"2147483640", "2147483650"},
                                          {"9223372036854775800", "9223372036854775807"},
                                          {"99999999999999999999", "9223372036854775807"}})
        EXPECT_EQ(points::countUp(shown), expected) << shown;
}

TEST(PointsRules, TaskRows) {
    struct Case {
        V record;
        const char* points;
        bool ticked;
    };
    // Points and the tick may arrive as texts or as numbers. Task 1005 gets the "+N/" form, and a
    // record without points or isComplete shows a bare "+" and no tick.
    const Case cases[] = {
        {V{{"taskId", "1005"}, {"taskPoint", "5"}, {"isComplete", "0"}}, "+N/5", false},
        {V{{"taskId", "1002"}, {"taskPoint", "20"}, {"isComplete", "1"}}, "+20", true},
        {V{{"taskId", "1003"}, {"taskPoint", 30}, {"isComplete", 1}}, "+30", true},
        {V{{"taskId", "1004"}}, "+", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(points::taskPointText(c.record), c.points) << fnd::toJson(c.record);
        EXPECT_EQ(points::isComplete(c.record), c.ticked) << fnd::toJson(c.record);
    }
}

TEST(PointsRules, RankingNamesAndBar) {
    struct Case {
        V record;
        const char* name;
    };
    // A nickname that is filled in is shown as it is. Otherwise custName has one character masked,
    // found by UTF-16 unit: names of up to two units stay whole, and in longer ones the character
    // holding unit 1 becomes "*". A character outside the BMP takes two units, so it is replaced
    // as a whole rather than cut in half.
    const Case cases[] = {
        {V{{"nickName", ""}, {"custName", "欧阳小明"}}, "欧*小明"},
        {V{{"nickName", ""}, {"custName", "张三丰"}}, "张*丰"},
        {V{{"nickName", ""}, {"custName", "王五"}}, "王五"},
        {V{{"nickName", "飞驰"}, {"custName", "张三丰"}}, "飞驰"},
        {V{{"custName", "Anna"}}, "A*na"},
        {V{{"custName", "王𠀋明"}}, "王*明"},  // a second character outside the BMP, masked whole
        {V{{"custName", "𠀋王明"}}, "*王明"},  // unit 1 is half of the first: that one goes
        {V{{"custName", "𠀋"}}, "𠀋"},
        {V::object(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(points::rankName(c.record), c.name) << fnd::toJson(c.record);

    // The rank may be a text or a number; an empty or absent one becomes "--".
    EXPECT_EQ(points::rankText(V{{"rankNum", "12"}}), "你当前的排名是:12");
    EXPECT_EQ(points::rankText(V{{"rankNum", 8}}), "你当前的排名是:8");
    EXPECT_EQ(points::rankText(V{{"rankNum", ""}}), "你当前的排名是:--");
    EXPECT_EQ(points::rankText(V::object()), "你当前的排名是:--");
}

TEST(PointsRules, RepliesAndRecords) {
    EXPECT_TRUE(points::okReply(R"({"errCode":"0"})"));
    // Success is the text "0" and nothing else: the number 0 is refused, and so are an array, a
    // body that is not JSON and an empty one.
    for (const char* bad : {R"({"errCode":"1"})", R"({"errCode":0})", "[]", "x", ""})
        EXPECT_FALSE(points::okReply(bad)) << bad;
    const auto reply = points::okReply(R"({"errCode":"0","listInfo":[{"a":1},2,"x",{"b":2}]})");
    ASSERT_TRUE(reply);
    // Entries that are not objects are dropped and the others keep their order, so code that reads
    // rows can count on objects. A listInfo that is not an array gives no rows.
    EXPECT_EQ(fnd::toJson(points::records(*reply)), R"([{"a":1},{"b":2}])");
    EXPECT_TRUE(points::records(V{{"listInfo", "none"}}).empty());
}

TEST(PointsRules, UserIdGoesIntoABodyOnlyAsAText) {
    const struct {
        V profile;
        const char* body;
    } cases[] = {
        {V{{"userId", "u7"}}, R"({"a":1,"userId":"u7"})"},
        {V{{"userId", 7}}, R"({"a":1})"},
        {V{{"userId", nullptr}}, R"({"a":1})"},
        {V::object(), R"({"a":1})"},
        {V("not an object"), R"({"a":1})"},
    };
    // The body starts with a field of its own, to show that copyUserId adds to it and leaves it
    // alone when the id is a number, null or absent, or the profile is no object.
    for (const auto& c : cases) {
        V body{{"a", 1}};
        points::copyUserId(c.profile, body);
        EXPECT_EQ(fnd::toJson(body), c.body) << fnd::toJson(c.profile);
    }
}

TEST(PointsRules, HistoryPagesAsOneSequence) {
    // pageNum is the last page asked for. next raises it and returns it as text, and giveBack
    // lowers it by one after a page that brought nothing: 3 goes back to 2, so next gives "3"
    // again.
    points::HistoryPages pages;
    EXPECT_EQ(pages.pageNum, 1);  // page 1 asked at load
    EXPECT_EQ(pages.next(), "2");
    EXPECT_EQ(pages.next(), "3");
    pages.giveBack();  // page 3 was empty
    EXPECT_EQ(pages.next(), "3");
    pages.giveBack();  // and failed
    EXPECT_EQ(pages.next(), "3");

    // When even the first page fails the counter drops from 1 to 0, so the next pull asks for page
    // 1 and no rows are skipped.
    points::HistoryPages failedFirst;
    failedFirst.giveBack();  // page 1 failed
    EXPECT_EQ(failedFirst.pageNum, 0);
    EXPECT_EQ(failedFirst.next(), "1");
}

}  // namespace
