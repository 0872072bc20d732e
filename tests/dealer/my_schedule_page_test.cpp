// The agency bookings list against the local service: the two loads at opening, the pull down
// that ends at once and its tips, the pull up by the last id and its end text.
#include <gtest/gtest.h>

#include "AgencyFixture.h"
#include "connection/Messages.h"
#include "dealer/VQMyScheduleController.h"
#include "foundation/Device.h"
#include "service/HttpService.h"

namespace {

using sim::HttpService;

constexpr const HttpFunction& kBookings = msg::queryAgentBookings;

// A refusal whose result is a text where a list would stand, so the page has no rows to take from
// it.
fnd::Value textReply() {
    return {
        {"error", msg::kHttpNoData}, {"errormessage", "没有更多代办预约"}, {"result", "没有更多代办预约"}};
}

class MySchedulePageTest : public agencytest::AgencyListTest {
  protected:
    // Keeps the pushed page in the fixture, because ids() and tip() read through it without a null
    // check. Call open() before either of them.
    std::shared_ptr<VQMyScheduleController> open() {
        page = push<VQMyScheduleController>("VQMyScheduleController", [](auto&) {});
        return page;
    }
    std::string ids() const { return idsOf(page->tableArr); }
    std::string tip() const { return tipOver(page->view()); }
    // Reads the newest bookings request. "(none)" means that no request was sent, which keeps that
    // case apart from a request that went out with an empty LAST_ID.
    std::string lastIdSent() {
        const auto sent = paramsOf(kBookings);
        return sent.empty() ? "(none)" : fnd::stringMember(sent.back(), "LAST_ID");
    }
    std::shared_ptr<VQMyScheduleController> page;
};

TEST_F(MySchedulePageTest, OpeningLoadsTheFirstPageThenRefreshesAtOnce) {
    setBookings(11);
    open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "我的代办预约");
    const auto sent = paramsOf(kBookings);
    // Stops the test here if a load is missing, since sent[0] and sent[1] are indexed next.
    ASSERT_EQ(sent.size(), 2u);
    // The comparison is on JSON text, so it also pins the order of the keys and the fact that page
    // number and size travel as strings. This first load leaves both empty, the second asks for
    // page 1 of 8.
    EXPECT_EQ(
        fnd::toJson(sent[0]),
        R"({"IC_CARD_NO":"880000001","CURRENT_PAGE":"","PAGE_SIZE":"","LAST_ID":"","AGENT_DLR_CODE":"","AGENT_NAME":""})");
    EXPECT_EQ(
        fnd::toJson(sent[1]),
        R"({"IC_CARD_NO":"880000001","CURRENT_PAGE":"1","PAGE_SIZE":"8","LAST_ID":"","AGENT_DLR_CODE":"","AGENT_NAME":""})");
    EXPECT_EQ(ids(), "1011 1010 1009 1008 1007 1006 1005 1004");  // the refresh's page replaced the first
    EXPECT_FALSE(page->MYactivity.lock()->isAnimating());
    EXPECT_FALSE(page->_header->isRefreshing());

    auto table = page->tableView();
    // A booking is a section of the table, not a row: the 8 bookings of the page give 8 sections,
    // and the fields of one booking are its 7 rows.
    ASSERT_EQ(table->numberOfSections(), 8);
    ASSERT_EQ(table->numberOfRows(0), 7);
    const std::vector<std::pair<std::string, std::string>> shown = {
        {"处理状态", "待受理"},        {"服务类型", "年检代办"}, {"代办专营店", "上海示范4S店"},
        {"代办业务费", "150"},         {"代办手续费", "80"},     {"备注", "请顺便检查一下灯光"},
        {"期望完成时间", "2026-12-21"}};
    for (int r = 0; r < 7; ++r) {
        auto cell = table->cellForRow({0, r});
        ASSERT_TRUE(cell) << r;
        EXPECT_EQ(cell->textLabel()->text(), shown[static_cast<size_t>(r)].first) << r;
        EXPECT_EQ(cell->detailTextLabel()->text(), shown[static_cast<size_t>(r)].second) << r;
        // Digits end at the margin as Chinese does.
        const auto [end, margin] = valueEndAndMargin(*cell);
        // One point of tolerance absorbs rounding in the text measurement.
        EXPECT_NEAR(end, margin, 1) << r;
    }
}

// The end callback notes how many rows the page holds when the indicator stops. It sees 3, the old
// rows, while the list has 5 once the pull is through, so the indicator did not wait for the
// reply. Had the callback never run, the count would still be 0 and the test would fail.
TEST_F(MySchedulePageTest, APullDownEndsItsIndicatorBeforeTheReplyComes) {
    setBookings(3);
    open();
    EXPECT_EQ(ids(), "1003 1002 1001");
    setBookings(5);
    size_t rowsWhenEnded = 0;
    page->_header->setEndCallback([&](ui::PullRefreshView&) { rowsWhenEnded = page->tableArr.size(); });
    pull(page->_header);
    EXPECT_EQ(rowsWhenEnded, 3u);
    EXPECT_EQ(ids(), "1005 1004 1003 1002 1001");
}

TEST_F(MySchedulePageTest, ARefreshThatFailsKeepsTheRowsUnderATipAndAGoodOneTakesTheTipAway) {
    setBookings(3);
    open();
    struct Case {
        const char* name;
        HttpService::Scripted reply;
        const char* tip;
    };
    // Three ways to get no list: an error with a text, a success whose result is an object instead
    // of an array, and no reply. The first two share the "no data" tip, while the missing reply
    // has the network tip.
    const Case failures[] = {
        {"text", HttpService::business(textReply()), "没有查询到相关数据"},
        {"other form", HttpService::business({{"error", msg::kHttpSuccess}, {"result", {{"A", "1"}}}}),
         "没有查询到相关数据"},
        {"no reply", HttpService::noReply(), "暂时未能加载数据,请检查网络后重试"},
    };
    for (const auto& c : failures) {
        // A scripted reply serves one request. The pull after the loop has none waiting and so
        // gets the service's own rows.
        http().script(kBookings, c.reply);
        pull(page->_header);
        EXPECT_EQ(tip(), c.tip) << c.name;
        EXPECT_EQ(ids(), "1003 1002 1001") << c.name;
        // The table is checked besides the array: the rows must stay drawn under the tip, not just
        // stay in memory.
        EXPECT_EQ(page->tableView()->numberOfSections(), 3) << c.name;
        EXPECT_FALSE(page->_header->isRefreshing()) << c.name;
    }
    setBookings(4);
    pull(page->_header);
    EXPECT_EQ(tip(), "");
    // The cover view itself must be gone, not merely have an empty text, or it would go on lying
    // over the list.
    EXPECT_FALSE(page->view()->findByName<ui::View>(MyHttpRequestFailed::kCoverName));
    EXPECT_EQ(ids(), "1004 1003 1002 1001");
}

// With 10 bookings and a page of 8, the first page ends at 1003. The footer sends that id and gets
// 1002 and 1001, which are appended, unlike a pull down, which replaces the rows.
TEST_F(MySchedulePageTest, LoadMoreByTheLastIdUntilATextAndThenAsksAgain) {
    setBookings(10);
    open();
    EXPECT_EQ(ids(), "1010 1009 1008 1007 1006 1005 1004 1003");
    pull(page->_footer);
    EXPECT_EQ(lastIdSent(), "1003");
    EXPECT_EQ(ids(), "1010 1009 1008 1007 1006 1005 1004 1003 1002 1001");
    EXPECT_EQ(page->tableView()->numberOfSections(), 10);

    pull(page->_footer);  // nothing left below 1001
    EXPECT_EQ(lastIdSent(), "1001");
    EXPECT_EQ(page->_footer->statusText(), "已全部加载完毕");
    EXPECT_TRUE(page->_footer->isArrowHidden());
    // Although the end text is showing, the control is back at rest, which is what lets the user
    // pull it again.
    EXPECT_EQ(page->_footer->state(), ui::PullRefreshView::State::Normal);
    EXPECT_FALSE(page->finish);

    // Counted just before the pull, so the check covers this one request whatever the opening
    // sent.
    const size_t before = paramsOf(kBookings).size();
    pull(page->_footer);  // the end text is no end: the next pull asks again
    EXPECT_EQ(paramsOf(kBookings).size(), before + 1);
    EXPECT_EQ(page->_footer->statusText(), "已全部加载完毕");
    EXPECT_EQ(page->tableArr.size(), 10u);
}

TEST_F(MySchedulePageTest, LoadMoreOnAnEmptyListAndWithoutAReply) {
    open();  // no bookings: a text on both loads, an empty list and no tip from the first load
    EXPECT_EQ(page->tableView()->numberOfSections(), 0);
    // Without a last row there is no id to page from, so the footer sends LAST_ID "" and in effect
    // asks for the list from its top.
    http().script(kBookings, HttpService::noReply());
    pull(page->_footer);
    EXPECT_EQ(lastIdSent(), "");
    EXPECT_FALSE(page->_footer->isRefreshing());
    // A missing reply is not taken for the end of the list: the arrow stays and the end text is
    // not set.
    EXPECT_FALSE(page->_footer->isArrowHidden());
    EXPECT_NE(page->_footer->statusText(), "已全部加载完毕");

    setBookings(2);
    pull(page->_footer);  // pulled again, it loads
    EXPECT_EQ(lastIdSent(), "");
    EXPECT_EQ(ids(), "1002 1001");
}

TEST_F(MySchedulePageTest, ClosingDetachesBothControls) {
    setBookings(2);
    open();
    // A second reference keeps the control alive after the page drops its own, so it can still be
    // asked whether a user's pull does anything.
    auto header = page->_header;
    ASSERT_TRUE(driver.back());
    driver.settle();
    EXPECT_FALSE(page->_header);
    EXPECT_FALSE(page->_footer);
    EXPECT_FALSE(header->pullByUser());
}

}  // namespace

namespace {

// The page's dial keeps only the number of what it is handed.
TEST_F(MySchedulePageTest, ThePhoneTapDialsOnlyTheNumber) {
    open();
    // The digit 1 at the end of this text does not reach the URL either, so the dial does not
    // simply gather all digits of what it gets.
    page->phoneNumberTaped("10086;evil://x?a=1");
    // A text without a number opens nothing, hence the single entry in the list below.
    page->phoneNumberTaped("暂无");
    EXPECT_EQ(fnd::urlOpener().opened(), std::vector<std::string>{"tel://10086"});
}

}  // namespace
