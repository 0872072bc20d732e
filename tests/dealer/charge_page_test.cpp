// The older agency booking page against the local service, made by class name: the checks and
// the fields of an order, a failed or empty query behind a filled form, the session user, the
// answers and the way to the booking list and back, the dates.
#include <gtest/gtest.h>

#include "AgencyFixture.h"
#include "VQ.IOS.SDK/VQSession.h"
#include "connection/MemberProfileKeys.h"
#include "connection/Messages.h"
#include "dealer/ChargeInfoViewController.h"
#include "dealer/ChargeViewController.h"
#include "dealer/DealerScenes.h"
#include "foundation/Dates.h"
#include "service/HttpService.h"
#include "ui/Gestures.h"
#include "ui/ListPopover.h"

namespace {

using sim::HttpService;

constexpr const HttpFunction& kServices = msg::queryAgentServices;
constexpr const HttpFunction& kOrder = msg::submitAgentBooking;

// Two services of one name: an order of it carries the later one's code.
fnd::Value services() {
    // The second service has its charge as a number, the others as text, so both forms pass
    // through the form's labels.
    return *fnd::parseJson(R"([
        {"COMMISSION_NAME":"年检代办","COMMISSION_CODE":"AG01","COMMISSION_CHARGE":"80","COMMISSION_BUSINESS_FEE":"150"},
        {"COMMISSION_NAME":"违章处理代办","COMMISSION_CODE":"AG02","COMMISSION_CHARGE":50,"COMMISSION_BUSINESS_FEE":"0"},
        {"COMMISSION_NAME":"年检代办","COMMISSION_CODE":"AG06","COMMISSION_CHARGE":"90","COMMISSION_BUSINESS_FEE":"160"}])");
}

// The services, the scenes and the phone number are in place before a test opens the page, which
// reads them as it is built or first queries.
class ChargePageTest : public dealertest::DealerPageTest {
  protected:
    void SetUp() override {
        DealerPageTest::SetUp();
        // The page is made by its class name, which has to be registered by then.
        registerDealerScenes();
        setDealerData("agencyServices", {{"D001", services()}});
        fnd::defaults().set(member::kPhone, "13800000000");
    }

    std::shared_ptr<ChargeViewController> open() {
        page = push<ChargeViewController>("ChargeViewController", [](auto&) {});
        return page;
    }
    // Picks a row as a user would, through the button and the list it opens. A failed ASSERT in
    // here leaves this helper only; the test itself runs on.
    void choose(int row) {
        ASSERT_TRUE(driver.tap("servicesButton"));
        driver.settle();
        auto list = driver.find<ui::ListPopover>("listView");
        ASSERT_TRUE(list);
        ASSERT_TRUE(list->selectRowByUser(row));
        driver.settle();
    }
    void remark(const std::string& text) { ASSERT_TRUE(driver.replaceText(page->remarkTextView, text)); }
    // Submits and returns the alert it showed, "title|message".
    std::string submit() {
        // Exactly one new alert counts; none or several give "(no alert)". The alert stays open,
        // so the caller has to answer it before going on with the page.
        const size_t before = alerts().size();
        EXPECT_TRUE(driver.tap("preButton"));
        driver.settle();
        return alerts().size() == before + 1 ? alerts().back() : "(no alert)";
    }
    // As JSON text, so that the nine fields are compared together with their order.
    std::string lastOrder() {
        const auto sent = paramsOf(kOrder);
        return sent.empty() ? "(none)" : fnd::toJson(sent.back());
    }
    // The user travels with the request and not among its parameters, hence the walk over
    // everything received. The last match wins, which is the latest order.
    std::string lastOrderUser() {
        std::string user = "(none)";
        for (const auto& r : http().received())
            if (r.functionCode == kOrder.code) user = r.user;
        return user;
    }
    // The page goes under another and comes back: it asks for its services again.
    void coverAndReturn() {
        stack->pushViewController(std::make_shared<ui::Page>(), false);
        driver.settle();
        stack->popViewControllerAnimated(false);
        driver.settle();
    }

    std::shared_ptr<ChargeViewController> page;
    // What an order of the first service sends with an empty remark. The first row's own code is
    // AG01, but AG06 goes out, the code of the last row with that name.
    const std::string fullOrder =
        R"({"IC_CARD_NO":"880000001","MEMBER_NO":"1","LINK_TEL":"13800000000","EXPECT_FINISH_DATE":"2026-12-17",)"
        R"("AGENT_DLR_CODE":"D001","LINK_MAN":"王伟","REMARK":"","AGENT_TYPE_CODE":"AG06","AGENT_NAME":"年检代办"})";
};

TEST_F(ChargePageTest, TheFormAsBuiltAndItsFirstQuery) {
    open();
    ASSERT_TRUE(page);
    // One query so far, with an empty dealer code: the page does not yet know the dealer when it
    // asks.
    EXPECT_EQ(paramsOf(kServices),
              std::vector<fnd::Value>{*fnd::parseJson(R"({"IC_CARD_NO":"880000001","DLR_CODE":""})")});
    // The area is 568 - 64 - 49 = 455 points high and its content 465, so the form scrolls by ten
    // points.
    EXPECT_EQ(page->scrollView->frame(), ui::Rect(0, 64, 320, 568 - 64 - 49));
    EXPECT_EQ(page->scrollView->contentSize(), ui::Size(320, 465));
    struct Shown {
        ui::ViewPtr view;
        int tag;
        std::string text;
        ui::Rect frame;
    };
    // The labels have tag 0; the two text fields carry tags of their own. displayText() lets one
    // loop read labels and fields alike.
    const Shown shown[] = {
        {page->nameTextField, 101, "王伟", {100, 10, 182, 32}},
        {page->phoneTextField, 102, "13800000000", {100, 45, 182, 32}},
        {page->storeLabel, 0, "上海示范4S店", {100, 80, 182, 32}},
        {page->servicesLabel, 0, "", {100, 115, 182, 32}},
        {page->preLabel2, 0, "2026-12-17", {130, 220, 152, 32}},
        {page->hintLabel, 0, "(内容限定在50字以内)", {65, 267, 150, 10}},
    };
    for (const auto& s : shown) {
        ASSERT_TRUE(s.view) << s.text;
        EXPECT_EQ(s.view->tag(), s.tag) << s.text;
        EXPECT_EQ(s.view->displayText(), s.text) << s.text;
        EXPECT_EQ(s.view->frame(), s.frame) << s.text;
    }
    EXPECT_EQ(page->remarkTextView->frame(), ui::Rect(25, 290, 257, 125));
    EXPECT_EQ(page->preButton->frame(), ui::Rect(25, 420, 257, 43));
    // Both rows of the same name are kept; they are not merged on arrival.
    EXPECT_EQ(page->projArr.size(), 3u);
}

// The service is checked before the length of the remark, and a refused form sends nothing. The 51
// characters are one over the limit, so the same remark fails first for the one reason and then
// for the other.
TEST_F(ChargePageTest, ChecksInOrderThenTheNineFieldsWithTheLastMatchingCode) {
    open();
    remark(agencytest::ideographs(51));
    EXPECT_EQ(submit(), "|请选择服务类型");  // no service wins over the long remark
    ASSERT_TRUE(driver.answerAlert("确定"));

    choose(0);
    EXPECT_EQ(page->servicesLabel->text(), "年检代办");
    // The fees shown are those of the row picked, 80 and 150, although the order below carries the
    // code of the row with 90 and 160.
    EXPECT_EQ(page->chargeLabel->text(), "80元");
    EXPECT_EQ(page->businessLabel->text(), "150元");
    EXPECT_EQ(submit(), "温馨提示|最多只能输入50个字");
    ASSERT_TRUE(driver.answerAlert("确定"));
    EXPECT_EQ(lastOrder(), "(none)");

    choose(1);  // a numeric fee shows as its text
    EXPECT_EQ(page->chargeLabel->text(), "50元");
    EXPECT_EQ(page->businessLabel->text(), "0元");
    choose(0);
    // Exactly 50 characters still pass.
    remark(agencytest::ideographs(50));
    EXPECT_EQ(submit(), "|预约成功!");
    std::string expected = fullOrder;
    // The 11 characters replaced are the whole empty pair, "REMARK":"", so the rest of the
    // expected text stays as it is.
    expected.replace(expected.find(R"("REMARK":"")"), 11,
                     R"("REMARK":")" + agencytest::ideographs(50) + "\"");
    EXPECT_EQ(lastOrder(), expected);
    // A successful order's alert has its own tag; the refusals in TheAnswersOfAnOrder have 0 and
    // leave the page where it is.
    EXPECT_EQ(driver.alertLog().back().tag, 1001);
}

// A filled form keeps the rows of its last good query: a failed re-query leaves the order
// whole; an empty one keeps the dealer shown and refuses the service no row offers any more.
TEST_F(ChargePageTest, AReQueryThatFailsOrFindsNothingBehindAFilledForm) {
    open();
    choose(0);
    struct Case {
        const char* name;
        HttpService::Scripted reply;
    };
    // Neither reply brings a list, so neither may touch the rows the form already has.
    const Case failures[] = {
        {"no reply", HttpService::noReply()},
        {"refused", HttpService::business(
                        {{"error", msg::kHttpNoData}, {"errormessage", "系统繁忙"}, {"result", "系统繁忙"}})},
    };
    for (const auto& c : failures) {
        // The reply must be scripted before the page returns, since its coming back is what sends
        // the query.
        http().script(kServices, c.reply);
        coverAndReturn();
        EXPECT_EQ(page->storeLabel->text(), "上海示范4S店") << c.name;
        EXPECT_EQ(submit(), "|预约成功!") << c.name;
        EXPECT_EQ(lastOrder(), fullOrder) << c.name;
        // Going back from the list queries once more with nothing scripted, so the next case
        // starts from good rows again.
        ASSERT_TRUE(driver.answerAlert(0)) << c.name;  // the list it opens, and back
        ASSERT_EQ(pages().back(), "ChargeInfoViewController") << c.name;
        ASSERT_TRUE(driver.back()) << c.name;
        driver.settle();
    }

    const size_t orders = paramsOf(kOrder).size();
    // An empty list is a good answer, unlike the failures above: it replaces the rows with none.
    http().script(kServices,
                  HttpService::business({{"error", msg::kHttpSuccess}, {"result", fnd::Value::array()}}));
    coverAndReturn();
    EXPECT_EQ(page->storeLabel->text(), "上海示范4S店");
    EXPECT_EQ(page->projArr.size(), 0u);
    // The chosen name no longer matches a row and so has no code to send; the form refuses as if
    // nothing had been chosen.
    EXPECT_EQ(submit(), "|请选择服务类型");
    EXPECT_EQ(paramsOf(kOrder).size(), orders);
}

// Submitting sets the session user from the stored id, so a different user left in the session
// does not reach the order. With no stored id the session user is left alone, not cleared.
TEST_F(ChargePageTest, TheStoredUserIdGoesAsTheSessionUserAndAMissingOneLeavesIt) {
    open();
    choose(2);
    VQSession::setSessionUserId("someone-else");
    EXPECT_EQ(submit(), "|预约成功!");
    EXPECT_EQ(lastOrderUser(), "demo-member-1");
    ASSERT_TRUE(driver.answerAlert(0));
    ASSERT_TRUE(driver.back());
    driver.settle();

    // The session still holds demo-member-1 from the order before, and the second order goes out
    // under it.
    fnd::defaults().remove(member::kUserId);
    EXPECT_EQ(submit(), "|预约成功!");
    EXPECT_EQ(lastOrderUser(), "demo-member-1");
    EXPECT_EQ(VQSession::sessionUserId(), "demo-member-1");
}

// The order is still sent, with the other eight fields left out, and it is the service that turns
// it down.
TEST_F(ChargePageTest, WithoutTheMemberFlagOnlyTheCardGoesAndTheRefusalShows) {
    fnd::defaults().remove(member::kIsMember);
    open();
    choose(0);
    EXPECT_EQ(submit(), "|代办服务不存在");
    EXPECT_EQ(lastOrder(), R"({"IC_CARD_NO":"880000001"})");
    ASSERT_TRUE(driver.answerAlert(0));
    EXPECT_EQ(stack->topViewController(), page);
}

TEST_F(ChargePageTest, TheAnswersOfAnOrder) {
    open();
    choose(0);
    struct Case {
        const char* name;
        HttpService::Scripted reply;
        const char* alert;
    };
    // The alert takes the reply's message, is empty when the reply has none, and shows a fixed
    // text when there is no reply at all.
    const Case cases[] = {
        {"refused",
         HttpService::business({{"error", msg::kHttpNoData}, {"errormessage", "您本月已预约过该服务"}}),
         "|您本月已预约过该服务"},
        {"refused without a message", HttpService::business({{"error", msg::kHttpNoData}}), "|"},
        {"no reply", HttpService::noReply(), "|您已超过预约次数限制"},
    };
    for (const auto& c : cases) {
        http().script(kOrder, c.reply);
        EXPECT_EQ(submit(), c.alert) << c.name;
        EXPECT_EQ(driver.alertLog().back().tag, 0) << c.name;
        ASSERT_TRUE(driver.answerAlert("确定")) << c.name;
        // Unlike a success, a refusal opens no booking list.
        EXPECT_EQ(stack->topViewController(), page) << c.name;
    }
}

// Opened by itself, the page opens a new list after an order; that list's button returns here.
TEST_F(ChargePageTest, AfterAnOrderANewListWhoseButtonReturnsHere) {
    open();
    choose(0);
    EXPECT_EQ(submit(), "|预约成功!");
    ASSERT_TRUE(driver.answerAlert("确定"));
    driver.settle();
    auto list = std::dynamic_pointer_cast<ChargeInfoViewController>(stack->topViewController());
    ASSERT_TRUE(list);
    // Set on the new list, this makes its button go back to the form below instead of opening
    // another.
    EXPECT_TRUE(list->fromChargeVC);
    EXPECT_EQ(page->navigationItem().backBarButtonItem->title(), "返回");
    expectBarItemsBlack();
    // The order just made is the first row of the new list.
    ASSERT_EQ(fnd::stringMember(list->tableArr[0], "AGENT_NAME"), "年检代办");

    ASSERT_TRUE(list->bookButton->imageForState(ui::ControlState::Normal));
    EXPECT_EQ(list->bookButton->imageForState(ui::ControlState::Normal)->name(), "uk_btn.png");
    const size_t queries = paramsOf(kServices).size();
    ASSERT_TRUE(driver.tap(list->bookButton));
    driver.settle();
    // The same page object as before; the list's flag is cleared on the way.
    EXPECT_EQ(stack->topViewController(), page);
    EXPECT_FALSE(list->fromChargeVC);
    EXPECT_EQ(paramsOf(kServices).size(), queries + 1);  // coming back asks again
}

// At 07:00 in Beijing (23:00 UTC the day before) the box shows the UTC date a day on, which is
// today there; the picker's earliest day is a day after its opening, written in the local zone.
TEST_F(ChargePageTest, TheDateBoxAndThePicker) {
    // The clock starts at 2026-12-16 00:00 UTC. After 23 hours it is still the 16th there, and a
    // day on gives the 17th.
    rt.advance(23 * 3600);  // 2026-12-17 07:00 +08:00
    open();
    EXPECT_EQ(page->preLabel2->text(), "2026-12-17");
    EXPECT_EQ(fnd::formatDate(rt.now(), "yyyy-MM-dd"), "2026-12-17");

    ASSERT_TRUE(driver.tap("preBtn2"));
    driver.settle();
    auto picker = page->myDatePicker;
    ASSERT_TRUE(picker && picker->minimumDate());
    const double minimum = *picker->minimumDate();
    // The minimum is the opening moment plus 24 hours, 2026-12-18 07:00 in Beijing. In UTC that is
    // still the 17th, so the date written below shows which zone was used.
    EXPECT_EQ(minimum, rt.now() + 86400);
    EXPECT_EQ(picker->frame(), ui::Rect(0, 568 - 196 - 49, 320, 260));
    ASSERT_TRUE(page->cancelBtn && page->confirmBtn);
    EXPECT_EQ(page->confirmBtn->frame(), ui::Rect(270, picker->frame().y(), 50, 30));
    // A pick of the day before is moved up to the minimum, which is why confirming gives the 18th.
    picker->pickDateByUser(rt.now() - 86400);  // before the minimum: held there
    ASSERT_TRUE(driver.tap(page->confirmBtn));
    driver.settle();
    EXPECT_EQ(page->preLabel2->text(), "2026-12-18");
    EXPECT_FALSE(page->confirmBtn);
    // The buttons are gone at once, while the picker takes a moment to slide below the 568-point
    // screen and fade.
    driver.advance(0.6);
    EXPECT_EQ(picker->frame(), ui::Rect(0, 568, 320, 260));
    EXPECT_EQ(picker->alpha(), 0);

    // The picker is kept and shown again, not rebuilt, and its minimum stays at the first
    // opening's moment even three days later.
    rt.advance(3 * 86400);  // a later opening keeps the first minimum
    ASSERT_TRUE(driver.tap("preBtn2"));
    driver.settle();
    EXPECT_EQ(page->myDatePicker, picker);
    EXPECT_EQ(picker->alpha(), 1);
    EXPECT_EQ(*picker->minimumDate(), minimum);
    // Cancelling closes the picker without writing a date.
    ASSERT_TRUE(driver.tap(page->cancelBtn));
    driver.settle();
    EXPECT_EQ(page->preLabel2->text(), "2026-12-18");
}

TEST_F(ChargePageTest, EditingTheRemarkLiftsThePageAndATapLowersIt) {
    open();
    const double scrollTop = page->scrollView->frame().y();
    // Focus on the remark moves the whole scroll view up by 110 points; the clock is advanced so
    // that the move has ended before it is measured.
    ASSERT_TRUE(page->remarkTextView->becomeFirstResponder());
    driver.advance(0.4);
    EXPECT_EQ(page->scrollView->frame().y(), scrollTop - 110);
    // A tap beside the controls ends the editing, and the page must return to exactly where it
    // started.
    ASSERT_TRUE(ui::tapAt(page->view(), {5, 300}));  // on no control
    driver.advance(0.4);
    EXPECT_FALSE(page->remarkTextView->isFirstResponder());
    EXPECT_EQ(page->scrollView->frame().y(), scrollTop);
}

}  // namespace
