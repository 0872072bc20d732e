// The points page against the local service with the demo ledger: the head, the sign-in
// counted up at once and kept by the ledger, the history's pages, the ranking, and the head's
// failures.
#include <gtest/gtest.h>

#include <algorithm>

#include "OwnerFixture.h"
#include "connection/Messages.h"
#include "foundation/Notifications.h"
#include "owner/VQDetailController.h"
#include "owner/VQMyMoneyController.h"
#include "owner/VQRankingController.h"
#include "owner/VQTaskController.h"

namespace {

using V = fnd::Value;

// The tests share open, which leaves the page with both of its first loads answered. A test that
// needs another state scripts the service before calling it, or pushes the page itself.
class PointsPageTest : public ownertest::OwnerPageTest {
  protected:
    void SetUp() override {
        OwnerPageTest::SetUp();
        useDemoSections({"tasks", "points"});
    }
    // The login comes before the push because the page takes its head and user id from the
    // profile. finishExchanges then lets the loads end, so a test reads answered state and no
    // reply arrives in the middle of its checks.
    std::shared_ptr<VQMyMoneyController> open(V profile) {
        logInAs(std::move(profile));
        auto page = pushClass<VQMyMoneyController>("VQMyMoneyController");
        finishExchanges();
        return page;
    }
    static std::string avatar(const std::shared_ptr<VQMyMoneyController>& page) { return page->avatarName; }
};

TEST_F(PointsPageTest, HeadSignInHistoryAndRankingAgainstTheLedger) {
    auto page =
        open(V{{"userId", "10000001"}, {"custName", "王伟"}, {"nickName", "演示"}, {"headImg", "a07"}});
    ASSERT_TRUE(page);
    // The two loads go out on connections of their own, so the service may take either first.
    std::vector<std::string> loads;
    // The list and the total are asked with the same message and differ in typeFlag: "0" brings
    // the task rows, "1" the user's points. Sorting the JSON texts puts "0" first whichever one
    // arrived first.
    for (const auto& body : bodiesOf(msg::queryTasks)) loads.push_back(fnd::toJson(body));
    std::sort(loads.begin(), loads.end());
    EXPECT_EQ(loads, (std::vector<std::string>{R"({"userId":"10000001","typeFlag":"0"})",
                                               R"({"userId":"10000001","typeFlag":"1"})"}));
    EXPECT_EQ(page->integralNum->text(), "120");
    // Both names are filled in here, and the nickname is the one shown.
    EXPECT_EQ(page->nameLab->text(), "演示");
    EXPECT_EQ(avatar(page), "a07");
    ASSERT_EQ(page->taskVC->data.size(), 5u);

    ASSERT_TRUE(driver.tap("+ 签到").ok);
    // 120 + 10 = 130, worked out on the label itself; no exchange has run since the tap.
    EXPECT_EQ(page->integralNum->text(), "130");  // before the service answers
    finishExchanges();
    const auto claims = bodiesOf(msg::completeTask);
    ASSERT_EQ(claims.size(), 1u);
    // The claim takes its task id and points from row 0 of the shown list, and both travel as
    // texts.
    EXPECT_EQ(fnd::toJson(claims[0]), R"({"userId":"10000001","taskId":"1001","taskPoint":"10"})");
    // The page's own row is ticked as well as the ledger booked. The next tap is judged by this
    // row.
    EXPECT_EQ(page->taskVC->data[0]["isComplete"], "1");
    EXPECT_EQ(world->snapshot()["points"]["ledgers"]["10000001"]["total"], "130");
    // Row 0 is complete now, so this tap ends in an alert and sends nothing, which is why the
    // claim count below is still 1.
    ASSERT_TRUE(driver.tap("+ 签到").ok);
    driver.settle();
    EXPECT_EQ(alerts().back(), "|你今日已签到了");
    EXPECT_TRUE(driver.answerAlert("确定").ok);
    EXPECT_EQ(bodiesOf(msg::completeTask).size(), 1u);

    // 明细: loaded the first time, page 1 then the pull's page 2 (the sign-in added a row).
    ASSERT_TRUE(driver.selectSegment(page->segmenetcontrol, 1).ok);
    finishExchanges();
    EXPECT_EQ(page->currentViewControl.lock(), page->detailVC);
    // A full page is 10 rows. The history holds 15 after the sign-in, so the pull for page 2 adds
    // the remaining 5.
    EXPECT_EQ(page->detailVC->data.size(), 10u);
    ASSERT_TRUE(page->detailVC->refreshFooter->pullByUser());
    finishExchanges();
    EXPECT_EQ(page->detailVC->data.size(), 15u);
    // The newest entry comes first, so the claim made above is row 0.
    EXPECT_EQ(page->detailVC->data[0]["taskName"], "每日签到");
    ASSERT_TRUE(page->detailVC->refreshFooter->pullByUser());  // an empty page 3
    finishExchanges();
    // The empty page 3 gives its number back. The counter stays at 2, and a further pull would ask
    // for page 3 again instead of skipping to 4.
    EXPECT_EQ(page->detailVC->pageNum(), 2);
    std::vector<std::string> asked;
    for (const auto& body : bodiesOf(msg::queryPointDetails))
        asked.push_back(fnd::stringMember(body, "pageNum"));
    EXPECT_EQ(asked, (std::vector<std::string>{"1", "2", "3"}));

    // Choosing the shown segment does nothing; coming back to 明细 sends nothing.
    ASSERT_TRUE(driver.selectSegment(page->segmenetcontrol, 1).ok);
    driver.settle();
    ASSERT_TRUE(driver.selectSegment(page->segmenetcontrol, 0).ok);
    driver.settle();
    ASSERT_TRUE(driver.selectSegment(page->segmenetcontrol, 1).ok);
    finishExchanges();
    // Still the three requests from before: the history is loaded when its segment is first shown
    // and kept after that.
    EXPECT_EQ(bodiesOf(msg::queryPointDetails).size(), 3u);

    ASSERT_TRUE(driver.selectSegment(page->segmenetcontrol, 2).ok);
    finishExchanges();
    EXPECT_EQ(page->rankingVC->rankLabel->text(), "你当前的排名是:8");
    // Index {0, 2} is the third row of section 0, and the cell numbers its rows from 1.
    auto third = std::dynamic_pointer_cast<VQRankCell>(page->rankingVC->table->cellForRow({0, 2}));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->numberLab->text(), "3");
    auto second = std::dynamic_pointer_cast<VQRankCell>(page->rankingVC->table->cellForRow({0, 1}));
    ASSERT_TRUE(second);
    // The service sends this name in full; the cell masks its second character.
    EXPECT_EQ(second->nameLab->text(), "欧*小明");
    // One code for opening the page, then one per tap or change of segment. The refused second
    // sign-in is journalled like the first, while choosing the segment already shown adds nothing.
    EXPECT_EQ(journalEvents(),
              (std::vector<std::string>{"wd03", "wd0302", "wd0302", "wd0304", "wd0303", "wd0304", "wd0305"}));
}

// The first half covers empty profile fields, the second what a failed reload does to a head that
// already shows a total.
TEST_F(PointsPageTest, HeadRulesAndFailures) {
    auto page = open(V{{"userId", "10000001"}, {"custName", ""}, {"nickName", "演示"}, {"headImg", ""}});
    EXPECT_EQ(avatar(page), "a00");
    // An empty custName empties the head even though a nickname is there.
    EXPECT_EQ(page->nameLab->text(), "");

    // Two kinds of failure with different alerts: an answer with a refusing errCode, and a
    // connection reset without an answer. Only the first entry names std::pair; the braced one
    // takes its type from it.
    for (const auto& [reply, alert] : {std::pair{sim::SocketReply::json({{"errCode", "1"}}), "获取数据失败|"},
                                       {[] {
                                            sim::SocketReply r;
                                            r.silent = true;
                                            r.ending = sim::SocketReply::Ending::Reset;
                                            return r;
                                        }(),
                                        "请求数据失败！|网络环境差，请稍后再试"}}) {
        service->socket().script(msg::queryTasks, reply);
        page->requestData();
        finishExchanges();
        EXPECT_EQ(alerts().back(), alert);
        EXPECT_TRUE(driver.answerAlert("确定").ok);
        // A failed reload leaves the last good total on the label.
        EXPECT_EQ(page->integralNum->text(), "120");
    }
}

TEST_F(PointsPageTest, SignInByWhatTheListShows) {
    // Every 103/5 answers with this reply; an empty list leaves the shown one as it is, so the
    // cases run in this order on one page.
    auto tasksReply = [](V list) {
        // One reply serves both requests: the total is read from userPoint and the rows from
        // listInfo. Its fixed 120 also puts the head back before each case.
        return sim::SocketReply::json(
            {{"errCode", "0"}, {"userPoint", "120"}, {"listInfo", std::move(list)}});
    };
    const V done{{"taskId", "1001"}, {"taskName", "每日签到"}, {"taskPoint", "10"}, {"isComplete", "1"}};
    V open_ = done;
    open_["isComplete"] = "0";
    // claims is the running number of claim messages since the test began, not the number per
    // case. A null alert means the tap must raise none, and head is the label after the tap.
    struct Case {
        const char* name;
        V list;
        bool refused;
        size_t claims;
        const char* alert;
        const char* head;
    };
    const Case cases[] = {
        {"an empty list", V::array(), false, 0, nullptr, "120"},
        {"row 0 complete", V{done}, false, 0, "|你今日已签到了", "120"},
        {"a refused claim keeps the tick and the +10", V{open_}, true, 1, "获取数据失败|", "130"},
    };
    // Scripted before the page opens so that the demo tasks are not loaded. The first case needs a
    // list that has been empty from the start.
    service->socket().script(msg::queryTasks, tasksReply(V::array()));
    auto page = open(V{{"userId", "10000001"}, {"custName", "王伟"}, {"nickName", "演示"}});
    // Counted after opening, so the page's own entry is left out of the per-tap check.
    size_t events = journalEvents().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service->socket().script(msg::queryTasks, tasksReply(c.list));
        if (c.refused)
            service->socket().script(msg::completeTask, sim::SocketReply::json({{"errCode", "1"}}));
        // Both loads are repeated, the list for the case's rows and the total to bring the head
        // back to 120. That gives 120 + 10 = 130 in the last case.
        page->taskVC->requestData();
        page->requestData();
        finishExchanges();
        // Taken after the loads and before the tap, so the difference is what the tap and its
        // claim raised.
        const size_t shown = driver.alertLog().size();
        ASSERT_TRUE(driver.tap("+ 签到").ok);
        finishExchanges();
        EXPECT_EQ(bodiesOf(msg::completeTask).size(), c.claims);
        if (c.alert) {
            ASSERT_EQ(driver.alertLog().size(), shown + 1);
            EXPECT_EQ(alerts().back(), c.alert);
            EXPECT_TRUE(driver.answerAlert("确定").ok);
        } else {
            EXPECT_EQ(driver.alertLog().size(), shown);
        }
        EXPECT_EQ(page->integralNum->text(), c.head);
        // Row 0 reads "1" after either non-empty case: in one it came that way, in the other the
        // tap ticked it and the refusal did not undo it.
        EXPECT_EQ(page->taskVC->data.empty() ? "" : fnd::stringMember(page->taskVC->data[0], "isComplete"),
                  c.list.empty() ? "" : "1");
        const auto codes = journalEvents();
        // Each tap is journalled once, even when the list is empty and nothing else happens.
        ASSERT_EQ(codes.size(), events + 1);
        EXPECT_EQ(codes.back(), "wd0302");
        events = codes.size();
    }
    EXPECT_EQ(fnd::toJson(bodiesOf(msg::completeTask)[0]),
              R"({"userId":"10000001","taskId":"1001","taskPoint":"10"})");
}

// The list and total requests get no answer here, so the page is pushed directly instead of
// through open, which would wait for the exchanges to finish.
TEST_F(PointsPageTest, SignInBeforeTheTotalArrivesCountsFromNothing) {
    sim::SocketReply silent;
    silent.silent = true;
    service->socket().script(msg::queryTasks, silent);
    logInAs(V{{"userId", "10000001"}});
    auto page = pushClass<VQMyMoneyController>("VQMyMoneyController");
    ASSERT_TRUE(page);
    // The notification alone drives the count-up. With no total on the label the start value is 0,
    // so 0 + 10 gives 10.
    fnd::notifications().post("singin");
    EXPECT_EQ(page->integralNum->text(), "10");
}

// Follows one ranking page through an empty reply, a refused one and a good one, each after a
// pull.
TEST_F(PointsPageTest, RankingKeepsItsListWithoutARankAndPullsTheSameBody) {
    auto page = open(V{{"userId", "10000001"}, {"custName", "王伟"}});
    ASSERT_TRUE(driver.selectSegment(page->segmenetcontrol, 2).ok);
    finishExchanges();
    auto ranking = page->rankingVC;
    ASSERT_EQ(ranking->data.size(), 12u);
    // Kept as text to show later that the rows themselves stayed, not just their number.
    const std::string first = fnd::toJson(ranking->data[0]);

    service->socket().script(
        msg::queryPointRanking,
        sim::SocketReply::json({{"errCode", "0"}, {"rankNum", ""}, {"listInfo", V::array()}}));
    ASSERT_TRUE(ranking->refreshHeader->pullByUser());
    finishExchanges();
    // An empty rankNum is a valid answer and replaces the old rank with "--", but the empty list
    // sent with it does not clear the rows.
    EXPECT_EQ(ranking->rankLabel->text(), "你当前的排名是:--");
    EXPECT_EQ(ranking->rankNum, "--");
    ASSERT_EQ(ranking->data.size(), 12u);
    EXPECT_EQ(fnd::toJson(ranking->data[0]), first);

    service->socket().script(msg::queryPointRanking, sim::SocketReply::json({{"errCode", "1"}}));
    ASSERT_TRUE(ranking->refreshHeader->pullByUser());
    finishExchanges();
    EXPECT_EQ(alerts().back(), "获取数据失败|");
    EXPECT_TRUE(driver.answerAlert("确定").ok);
    // The header has to stop refreshing on a failure too, or it would keep spinning after the
    // alert is gone.
    EXPECT_FALSE(ranking->refreshHeader->isRefreshing());
    // Without scripts the demo ledger answers again, so the real rank replaces the "--".
    service->socket().clearScripts();
    ASSERT_TRUE(ranking->refreshHeader->pullByUser());
    finishExchanges();
    EXPECT_EQ(ranking->rankLabel->text(), "你当前的排名是:8");
    EXPECT_EQ(ranking->rankNum, "8");
    const auto bodies = bodiesOf(msg::queryPointRanking);
    // One request from opening the segment and three from the pulls. The body has no page number,
    // so a pull asks for the whole ranking again.
    ASSERT_EQ(bodies.size(), 4u);
    for (const auto& body : bodies) EXPECT_EQ(fnd::toJson(body), R"({"userId":"10000001"})");
}

}  // namespace
