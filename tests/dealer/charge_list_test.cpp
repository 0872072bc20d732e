// The older agency booking list against the local service, made by class name: the refresh
// that closes its header before the reply, paging by the last id, the ends of a load-more, the
// row boxes, the tips, and the list shown again after an order.
#include <gtest/gtest.h>

#include "AgencyFixture.h"
#include "connection/Messages.h"
#include "dealer/ChargeInfoViewController.h"
#include "dealer/ChargeViewController.h"
#include "service/HttpService.h"
#include "ui/ListPopover.h"
#include "widgets/MyHttpRequestFailed.h"

namespace {

using sim::HttpService;

constexpr const HttpFunction& kBookings = msg::queryAgentBookings;

// The helpers read the page member, so a test must call open() or set page itself before using
// them.
class ChargeListTest : public agencytest::AgencyListTest {
  protected:
    std::shared_ptr<ChargeInfoViewController> open() {
        page = push<ChargeInfoViewController>("ChargeInfoViewController", [](auto&) {});
        return page;
    }
    std::string ids() const { return idsOf(page->tableArr); }
    std::string tip() const { return tipOver(page->view()); }
    // The request is given as JSON text, so a comparison with paging() also covers the order of
    // the keys.
    std::string lastSent() {
        const auto sent = paramsOf(kBookings);
        return sent.empty() ? "(none)" : fnd::toJson(sent.back());
    }
    // CURRENT_PAGE stays "1" for later pages too; LAST_ID alone moves the list on.
    static std::string paging(const std::string& lastId) {
        return R"({"IC_CARD_NO":"880000001","CURRENT_PAGE":"1","PAGE_SIZE":"8","LAST_ID":")" + lastId +
               R"(","AGENT_DLR_CODE":"","AGENT_NAME":""})";
    }
    // The named value label of a row's box.
    ui::LabelPtr value(int row, const char* key) {
        auto cell = page->table->cellForRow({0, row});
        // Null when the table has no such row, so a test checks the row count before it reads a
        // label's text directly.
        return cell ? cell->contentView()->findByName<ui::Label>(key) : nullptr;
    }
    std::shared_ptr<ChargeInfoViewController> page;
};

// The page is made by hand instead of by open(), because the callback has to be on the header
// before the page is pushed and its first refresh runs.
TEST_F(ChargeListTest, OneRefreshAtOpeningWhoseHeaderClosesBeforeTheReply) {
    // The suffix puts a time on the finish dates, which the row must cut off again: the label
    // below shows 2026-12-23 alone.
    setBookings(3, " 00:00:00");
    auto made = std::dynamic_pointer_cast<ChargeInfoViewController>(
        ui::SceneRegistry::createPage("ChargeInfoViewController"));
    ASSERT_TRUE(made);
    // Loading the view first gives the page its header, which is used two lines on.
    made->loadViewIfNeeded();
    // A start value that no outcome here gives: if the callback never ran, 99 would remain and the
    // check for 0 would fail.
    size_t rowsWhenClosed = 99;
    made->header->setEndCallback([&](ui::PullRefreshView&) { rowsWhenClosed = made->tableArr.size(); });
    stack->pushViewController(made, false);
    driver.settle();
    page = made;

    // No rows yet when the header closed, so it did not wait for the reply that brought the three.
    EXPECT_EQ(rowsWhenClosed, 0u);
    // Comparing the whole vector also proves that opening sent a single request.
    EXPECT_EQ(paramsOf(kBookings), std::vector<fnd::Value>{*fnd::parseJson(paging(""))});
    EXPECT_EQ(ids(), "1003 1002 1001");
    EXPECT_FALSE(page->header->isRefreshing());
    EXPECT_FALSE(page->indicator->isAnimating());
    // The 153 points are the 104 above the table and 49 left free below it.
    EXPECT_EQ(page->table->frame(), ui::Rect(0, 104, 320, page->view()->bounds().height() - 153));
    ASSERT_EQ(page->table->numberOfRows(0), 3);
    EXPECT_EQ(value(0, "STATUS_NAME")->text(), "待受理");
    EXPECT_EQ(value(0, "AGENT_FORMALITE_FEE")->text(), "80");
    EXPECT_EQ(value(0, "EXPECT_FINISH_DATE")->text(), "2026-12-23");
}

// Eleven bookings make one full page of eight, 1011 to 1004, and a rest of three. A short page
// does not yet count as the end; that takes a reply without rows.
TEST_F(ChargeListTest, LoadMoreByTheLastIdUntilAllAreLoadedAndThenAsksAgain) {
    setBookings(11);
    open();
    EXPECT_EQ(ids(), "1011 1010 1009 1008 1007 1006 1005 1004");
    pull(page->footer);
    EXPECT_EQ(lastSent(), paging("1004"));
    EXPECT_EQ(ids(), "1011 1010 1009 1008 1007 1006 1005 1004 1003 1002 1001");
    EXPECT_EQ(page->table->numberOfRows(0), 11);
    EXPECT_FALSE(page->footer->isRefreshing());

    pull(page->footer);  // nothing below 1001: a text
    EXPECT_EQ(lastSent(), paging("1001"));
    EXPECT_EQ(page->footer->statusText(), "已全部加载完毕");
    // The hidden arrow goes with the end text; after a failed load the arrow stays, as the next
    // test checks.
    EXPECT_TRUE(page->footer->isArrowHidden());
    // Back in the normal state and with finish unset, the footer accepts another pull, which the
    // lines below rely on.
    EXPECT_EQ(page->footer->state(), ui::PullRefreshView::State::Normal);
    EXPECT_FALSE(page->finish);

    // Another pull at the end sends one more request with the same key and neither adds nor
    // repeats a row.
    const size_t sent = paramsOf(kBookings).size();
    pull(page->footer);
    EXPECT_EQ(paramsOf(kBookings).size(), sent + 1);
    EXPECT_EQ(lastSent(), paging("1001"));
    EXPECT_EQ(page->tableArr.size(), 11u);
}

// With no row to take an id from, LAST_ID goes out empty but the key is still sent, which makes
// the request equal to a first page's.
TEST_F(ChargeListTest, LoadMoreOnAnEmptyListSendsSixKeysAndNoReplyEndsTheFooter) {
    open();  // no bookings: a text, the tip and no rows
    EXPECT_EQ(tip(), "没有查询到相关数据");
    EXPECT_EQ(page->table->numberOfRows(0), 0);

    // A scripted reply answers one request; the pull after it gets the local service's own answer
    // again.
    http().script(kBookings, HttpService::noReply());
    pull(page->footer);
    EXPECT_EQ(lastSent(), paging(""));
    // Without a reply the footer must still close, or it could not be pulled again.
    EXPECT_FALSE(page->footer->isRefreshing());
    EXPECT_FALSE(page->footer->isArrowHidden());

    setBookings(2);
    pull(page->footer);  // pulled again, it loads
    EXPECT_EQ(lastSent(), paging(""));
    EXPECT_EQ(ids(), "1002 1001");
}

// A remark of 120 characters takes twelve lines (240 points); none takes no height.
TEST_F(ChargeListTest, RowBoxesGrowWithTheRemarkAndShowTheDateUpToItsBlank) {
    // The string between the two bookings must be dropped, not shown as an empty row. The first
    // booking has numbers for its id and fee, the last one lacks most fields.
    const fnd::Value rows =
        fnd::Value::array({{{"AGENT_SE_ID", 57},
                            {"STATUS_NAME", "处理中"},
                            {"AGENT_BU_FEE", 30},
                            {"REMARK", agencytest::ideographs(120)},
                            {"EXPECT_FINISH_DATE", "2015-06-01 09:30:00"}},
                           "not a booking",
                           {{"AGENT_SE_ID", "56"}, {"EXPECT_FINISH_DATE", "2015-06-02"}}});
    http().script(kBookings, HttpService::business({{"error", msg::kHttpSuccess}, {"result", rows}}));
    open();
    ASSERT_EQ(page->table->numberOfRows(0), 2);
    struct Case {
        int row;
        double height;
        const char* date;
        double dateTop;
    };
    // Without a remark a row is 160 high with its date at 128. The remark's 240 points are added
    // to both, giving 400 and 368, and the box is 7 points lower than its row.
    for (const Case& c : {Case{0, 400, "2015-06-01", 368}, Case{1, 160, "2015-06-02", 128}}) {
        EXPECT_EQ(page->heightForRow(*page->table, {0, c.row}), c.height) << c.row;
        auto date = value(c.row, "EXPECT_FINISH_DATE");
        ASSERT_TRUE(date) << c.row;
        EXPECT_EQ(date->text(), c.date) << c.row;
        EXPECT_EQ(date->frame(), ui::Rect(115, c.dateTop, 175, 25)) << c.row;
        EXPECT_EQ(date->superview()->frame(), ui::Rect(15, 5, 290, c.height - 7)) << c.row;
    }
    EXPECT_EQ(value(0, "AGENT_BU_FEE")->text(), "30");
    // The remark starts at 128 and ends at 368, just where the date begins.
    EXPECT_EQ(value(0, "REMARK")->frame(), ui::Rect(115, 128, 160, 240));
    // A field missing from the booking leaves its label empty, not absent.
    EXPECT_EQ(value(1, "AGENT_NAME")->text(), "");
    EXPECT_EQ(value(1, "REMARK")->frame().height(), 0);

    pull(page->footer);
    // The key is the id of the last booking kept, with the dropped string playing no part.
    EXPECT_EQ(fnd::stringMember(paramsOf(kBookings).back(), "LAST_ID"), "56");
}

// A refresh replaces the rows only when a list arrives. An answer without one gives the "nothing
// found" tip, whether it holds a text or an object, while no reply at all gives the network tip.
TEST_F(ChargeListTest, FailedRefreshesKeepTheRowsUnderATipThatAGoodOneTakesAway) {
    setBookings(3);
    open();
    struct Case {
        const char* name;
        HttpService::Scripted reply;
        const char* tip;
    };
    const Case failures[] = {
        {"text", HttpService::business({{"error", msg::kHttpNoData}, {"result", "没有更多代办预约"}}),
         "没有查询到相关数据"},
        {"neither list nor text",
         HttpService::business({{"error", msg::kHttpSuccess}, {"result", {{"A", "1"}}}}),
         "没有查询到相关数据"},
        {"no reply", HttpService::noReply(), "暂时未能加载数据,请检查网络后重试"},
    };
    for (const auto& c : failures) {
        http().script(kBookings, c.reply);
        pull(page->header);
        EXPECT_EQ(tip(), c.tip) << c.name;
        EXPECT_EQ(ids(), "1003 1002 1001") << c.name;
    }
    // A fourth booking tells a real reload from rows merely kept.
    setBookings(4);
    pull(page->header);
    EXPECT_EQ(tip(), "");
    // The cover itself must be gone, not just its text, or it would still lie over the rows.
    EXPECT_FALSE(page->view()->findByName<ui::View>(MyHttpRequestFailed::kCoverName));
    EXPECT_EQ(ids(), "1004 1003 1002 1001");
}

// The list opens the booking page; its order returns to this list, which still refreshes.
TEST_F(ChargeListTest, AfterAnOrderTheListShownAgainRefreshesWithTheOrderFirst) {
    setBookings(2);
    // The booking page opened from here needs a service to offer, otherwise the order below could
    // not be made.
    setDealerData("agencyServices", {{"D001", fnd::Value::array({{{"COMMISSION_NAME", "年检代办"},
                                                                  {"COMMISSION_CODE", "AG01"},
                                                                  {"COMMISSION_CHARGE", "80"},
                                                                  {"COMMISSION_BUSINESS_FEE", "150"}}})}});
    open();
    ASSERT_TRUE(driver.tap(page->bookButton));
    driver.settle();
    auto form = std::dynamic_pointer_cast<ChargeViewController>(stack->topViewController());
    ASSERT_TRUE(form);
    // The flag tells the form that a list is waiting below it, and it is cleared again once the
    // order has led back.
    EXPECT_TRUE(form->fromChargeInfo);
    EXPECT_EQ(page->navigationItem().backBarButtonItem->title(), "返回");
    expectBarItemsBlack();
    ASSERT_TRUE(page->header && page->footer);  // kept while the list is on the stack

    ASSERT_TRUE(driver.tap("servicesButton"));
    driver.settle();
    ASSERT_TRUE(driver.find<ui::ListPopover>("listView")->selectRowByUser(0));
    driver.settle();
    ASSERT_TRUE(driver.tap("preButton"));
    driver.settle();
    ASSERT_EQ(alerts().back(), "|预约成功!");
    ASSERT_TRUE(driver.answerAlert("确定"));
    // The same list object is on top, not a second one pushed over the form.
    EXPECT_EQ(stack->topViewController(), page);
    EXPECT_FALSE(form->fromChargeInfo);
    EXPECT_EQ(ids(), "1002 1001");  // shown again as it was

    // The new booking gets the next id, 1003, and so stands first.
    pull(page->header);
    EXPECT_EQ(ids(), "1003 1002 1001");
    EXPECT_EQ(value(0, "AGENT_NAME")->text(), "年检代办");
    EXPECT_EQ(value(0, "STATUS_NAME")->text(), "待受理");

    // Closed, the list lets its controls go.
    auto header = page->header;
    ASSERT_TRUE(driver.back());
    driver.settle();
    EXPECT_FALSE(page->header);
    EXPECT_FALSE(header->pullByUser());
}

}  // namespace
