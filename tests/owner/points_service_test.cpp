// The local service's points ledger as the points pages reach it: the total and the task list
// (103/5), history pages (103/6), claims (103/7) and the ranking (103/8) of the demo data.
#include <gtest/gtest.h>

#include "OwnerFixture.h"
#include "connection/Messages.h"
#include "connection/defaultSocket.h"
#include "foundation/Dates.h"

namespace {

using V = fnd::Value;

// Keeps the replies it hears, in order.
class Replies : public defaultScoketDelegate {
  public:
    // A body that is not JSON is kept as an empty Value, so a reply still counts as heard.
    void getData(const fnd::Bytes& body, long, long, long) override {
        bodies.push_back(fnd::parseJson(body).value_or(V()));
    }
    // A socket error is kept as a plain text in the same list, so a check for errCode "0" cannot
    // pass on it.
    void error(const net::SocketError&) override { bodies.push_back(V("error")); }
    void readTimeOut() override {}
    void writeTimeOut() override {}
    std::vector<V> bodies;
};

class PointsServiceTest : public ownertest::OwnerPageTest {
  protected:
    void SetUp() override {
        OwnerPageTest::SetUp();
        useDemoSections({"tasks", "points"});
        logInAs(V{{"userId", "10000001"}, {"vin", ownertest::kVin}});
    }
    // Sends one request, runs it to its end and returns the last thing heard, or an empty Value
    // when nothing came. The calls therefore act one after another on the same ledger, and a later
    // one sees what an earlier one booked.
    V ask(const SocketMessage& m, const V& body) {
        auto replies = std::make_shared<Replies>();
        defaultSocket::defaultsocket().requestWithMessageType(m, 0, body, replies);
        finishExchanges();
        return replies->bodies.empty() ? V() : replies->bodies.back();
    }
};

// The order matters: the first reads need the untouched demo data, and the later ones count on
// exactly one claim having been booked.
TEST_F(PointsServiceTest, LedgerTotalsTasksHistoryClaimsAndRanking) {
    EXPECT_EQ(ask(msg::queryTasks, {{"userId", "10000001"}, {"typeFlag", "1"}})["userPoint"], "120");
    const V tasks = ask(msg::queryTasks, {{"userId", "10000001"}, {"typeFlag", "0"}})["listInfo"];
    ASSERT_EQ(tasks.size(), 5u);
    EXPECT_EQ(tasks[0]["taskId"], "1001");
    EXPECT_EQ(tasks[0]["isComplete"], "0");  // signed in yesterday only
    EXPECT_EQ(tasks[2]["isComplete"], "1");

    std::vector<size_t> sizes;
    // The demo history has 14 rows, so pages of 10 give 10 and 4. A page past the end is an empty
    // list, not an error.
    for (const char* page : {"1", "2", "3"})
        sizes.push_back(ask(msg::queryPointDetails,
                            {{"userId", "10000001"}, {"pageNum", page}, {"pageRows", "10"}})["listInfo"]
                            .size());
    EXPECT_EQ(sizes, (std::vector<size_t>{10, 4, 0}));

    const V signIn{{"userId", "10000001"}, {"taskId", "1001"}, {"taskPoint", "10"}};
    EXPECT_EQ(ask(msg::completeTask, signIn)["errCode"], "0");
    EXPECT_EQ(ask(msg::completeTask, signIn)["errCode"], "1");  // once a day
    EXPECT_EQ(
        ask(msg::completeTask, {{"userId", "10000001"}, {"taskId", "1002"}, {"taskPoint", "50"}})["errCode"],
        "1");
    // 120 + 10 = 130: just the first claim was booked. The repeated one and the one for task 1002
    // changed nothing, and the snapshot below likewise holds a single claim.
    EXPECT_EQ(ask(msg::queryTasks, {{"userId", "10000001"}, {"typeFlag", "1"}})["userPoint"], "130");
    EXPECT_EQ(ask(msg::queryTasks, {{"userId", "10000001"}, {"typeFlag", "0"}})["listInfo"][0]["isComplete"],
              "1");
    // History is sorted newest first, so today's claim heads page 1.
    const V first = ask(msg::queryPointDetails,
                        {{"userId", "10000001"}, {"pageNum", "1"}, {"pageRows", "10"}})["listInfo"][0];
    EXPECT_EQ(first["taskName"], "每日签到");
    EXPECT_EQ(first["taskPoint"], "10");
    EXPECT_EQ(world->snapshot()["taskClaims"].size(), 1u);

    const V ranking = ask(msg::queryPointRanking, {{"userId", "10000001"}});
    EXPECT_EQ(ranking["rankNum"], "8");
    ASSERT_EQ(ranking["listInfo"].size(), 12u);
    // Rank 8 is index 7, and its points are the total after the claim, so the ranking follows the
    // ledger.
    EXPECT_EQ(ranking["listInfo"][7]["userPoint"], "130");
    // The service sends the name unmasked; hiding a character is left to the page.
    EXPECT_EQ(ranking["listInfo"][1]["custName"], "欧阳小明");
    // Without a userId in the body the service falls back on the logged-in user.
    EXPECT_EQ(ask(msg::queryPointRanking, V::object())["rankNum"], "8");  // the session's user
}

TEST_F(PointsServiceTest, MessageSummaryByKindAndFeedback) {
    useDemoSections({"messages"});
    const V reply = ask(msg::queryMessageSummary, {{"userId", "10000001"}, {"area", "上海"}});
    ASSERT_EQ(reply["errCode"], "0");
    std::vector<std::string> rows;
    // Each row is flattened to type, title and unread count. The summary has one row per message
    // type, and a type with nothing unread is still listed, with 0.
    for (const auto& r : reply["listInfo"])
        rows.push_back(fnd::stringMember(r, "msgType") + " " + fnd::stringMember(r, "msgTitle") + " " +
                       fnd::stringMember(r, "unreadNum"));
    EXPECT_EQ(rows, (std::vector<std::string>{"1 系统维护通知 2", "2 新增违章提醒 1", "3 冬季爱车免费检测 0",
                                              "4 保养套餐限时优惠 1"}));
    // The expected date is worked out from the runtime's clock, one day (86400 seconds) back, so
    // the check holds on whatever day the clock shows.
    EXPECT_EQ(reply["listInfo"][0]["msgIssueDate"], fnd::formatDate(rt.now() - 86400, "MM-dd"));
    EXPECT_FALSE(reply["listInfo"][0].contains("userId"));
    // A user without messages gets an empty list.
    EXPECT_TRUE(ask(msg::queryMessageSummary, {{"userId", "20000002"}})["listInfo"].empty());

    EXPECT_EQ(ask(msg::submitFeedback,
                  {{"userId", "10000001"}, {"backOpinion", ""}, {"email", "a@b.cn"}})["errCode"],
              "1");
    EXPECT_EQ(ask(msg::submitFeedback,
                  {{"userId", "10000001"}, {"backOpinion", "很好用"}, {"email", "a@b.cn"}})["errCode"],
              "0");
    // One entry after two submissions: the one with an empty opinion was refused and left no
    // trace.
    ASSERT_EQ(world->snapshot()["feedback"].size(), 1u);
    EXPECT_EQ(world->snapshot()["feedback"][0]["backOpinion"], "很好用");
}

}  // namespace
