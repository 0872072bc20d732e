// The message centre, its web pages, the settings list, the reminder switches, the feedback
// form and the about page against the local service with the demo data.
#include <gtest/gtest.h>

#include "OwnerFixture.h"
#include "connection/AppKeys.h"
#include "connection/DeploymentKeys.h"
#include "connection/Messages.h"
#include "connection/PageHolders.h"
#include "connection/SessionKeys.h"
#include "connection/clearLoginState.h"
#include "foundation/Bundle.h"
#include "foundation/Deployment.h"
#include "owner/OpinionBackViewController.h"
#include "owner/SetTableViewController.h"
#include "owner/VQActivitController.h"
#include "owner/VQNewsCenterController.h"
#include "owner/WarnningSetTableViewController.h"
#include "owner/aboutUSViewController.h"
#include "ui/DriverTables.h"
#include "ui/Screen.h"

namespace {

using V = fnd::Value;

// The demo user's profile as the socket login leaves it.
V demoProfile() {
    // A non-empty "dcmNo" makes the settings list treat this user as bound, "addrCity" is the
    // fallback city of the message query, and "email" is what the feedback form is prefilled with.
    return V{{"userId", "10000001"},       {"vin", ownertest::kVin},     {"dcmNo", "969400000001"},
             {"cardNo", "898601"},         {"carNo", ownertest::kPlate}, {"addrCity", "上海市"},
             {"email", "demo@example.com"}};
}

class ServicesPageTest : public ownertest::OwnerPageTest {
  protected:
    void SetUp() override {
        OwnerPageTest::SetUp();
        // The base SetUp has to come first, since the board used below is inherited from it.
        useDemoSections({"messages"});
        // Scenes of other modules the settings list opens.
        for (const char* scene : {"登录", "车辆状态设置", "OBD设置", "修改密码", "BIND"})
            board->registerScene<ui::Page>(scene);
        // The bind row goes through this segue, so its case in the settings table expects the
        // target scene "BIND", not the segue's identifier.
        board->registerSegue("系统设置", {"BOUND_DCM", ui::StoryboardSegue::Kind::Push, "BIND", {}, {}});
    }
    // The scene identifier comes first because the scenes registered above all share the class
    // ui::Page, so a class name could not tell them apart. Pages without a scene fall back to the
    // class name.
    std::string top() const {
        auto page = stack->topViewController();
        return page->sceneIdentifier().empty() ? page->className() : page->sceneIdentifier();
    }
    // Gives null when the cell is of another class, so the tests assert on the first row before
    // they read its labels.
    static std::shared_ptr<VQNewsCenterCell> row(VQNewsCenterController& page, int r) {
        return std::dynamic_pointer_cast<VQNewsCenterCell>(page.tableView()->cellForRow({0, r}));
    }
};

TEST_F(ServicesPageTest, MessageCentreRowsCityAndTap) {
    logInAs(demoProfile());
    // Set before the push because the page sends its query on opening. The city differs from the
    // profile's 上海市, so the body below shows which of the two wins.
    holders::setCurrentCity("杭州");
    auto page = pushClass<VQNewsCenterController>("VQNewsCenterController");
    finishExchanges();
    ASSERT_EQ(bodiesOf(msg::queryMessageSummary).size(), 1u);
    // Comparing the JSON text also pins the order of the members, "area" before "userId".
    EXPECT_EQ(fnd::toJson(bodiesOf(msg::queryMessageSummary)[0]), R"({"area":"杭州","userId":"10000001"})");
    auto first = row(*page, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->newsTitle->text(), "系统维护通知");
    EXPECT_EQ(first->newsContent->text(), "本周六02:00至04:00系统维护，期间部分功能暂停使用");
    EXPECT_FALSE(first->tipImgView->isHidden());
    EXPECT_EQ(first->numLab->text(), "2");
    // Rows hold the message kinds in order, row r showing kind r + 1, so row 2 is kind 3. Its
    // title and text stay while the dot is hidden.
    EXPECT_TRUE(row(*page, 2)->tipImgView->isHidden());  // read
    EXPECT_EQ(row(*page, 3)->newsTitle->text(), "保养套餐限时优惠");
    EXPECT_EQ(row(*page, 3)->newsContent->text(), "本月到店保养工时费8折，机油滤清器免费更换");

    auto second = row(*page, 1);
    ASSERT_FALSE(second->tipImgView->isHidden());
    // Row 1 is kind 2, which is why the pushed page is titled 违章通知 and asks for type=2.
    ASSERT_TRUE(ui::drive::selectRow(driver, page->tableView(), {0, 1}).ok);
    driver.settle();
    auto web = std::dynamic_pointer_cast<VQActivitController>(stack->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->title(), "违章通知");
    // The city goes into the address as percent-encoded UTF-8, three bytes for each character: 杭
    // is E6 9D AD and 州 is E5 B7 9E.
    EXPECT_EQ(web->webView->currentUrl(), "http://" + fnd::setting(deployment::kMemberWebHost) +
                                              "/msglist?type=2&userid=10000001&area=%E6%9D%AD%E5%B7%9E");
    // The tap itself clears the badge on the cell held since before the push; no new reply from
    // the service is involved.
    EXPECT_TRUE(second->tipImgView->isHidden());
    EXPECT_TRUE(second->numLab->isHidden());
    ASSERT_TRUE(driver.back().ok);
    driver.settle();
    EXPECT_TRUE(second->tipImgView->isHidden());  // until the row is configured again
    // Still one query, so coming back does not reload the list. A reload would configure the rows
    // again from the service's counts.
    EXPECT_EQ(bodiesOf(msg::queryMessageSummary).size(), 1u);
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"wd06", "wd0603", "wd05", "wd0501"}));

    // Without the home page's city the profile's is sent.
    holders::setCurrentCity("");
    // A second page is needed because the query belongs to opening it. The first body is still in
    // the list, hence back() below.
    pushClass<VQNewsCenterController>("VQNewsCenterController");
    finishExchanges();
    EXPECT_EQ(fnd::stringMember(bodiesOf(msg::queryMessageSummary).back(), "area"), "上海市");
}

// The unread count sits on its red dot in the icon's top-right corner: both 15 x 15 at top 3,
// left 15 of the 30 x 30 icon, the count drawn over the dot.
TEST_F(ServicesPageTest, MessageCountSitsOnItsDotInTheIconsCorner) {
    logInAs(demoProfile());
    auto page = pushClass<VQNewsCenterController>("VQNewsCenterController");
    finishExchanges();
    driver.settle();
    auto first = row(*page, 0);
    ASSERT_TRUE(first);
    ASSERT_FALSE(first->numLab->isHidden());
    // Forces a pending layout now, so that the frames read below are current.
    first->layoutIfNeeded();
    EXPECT_EQ(first->logoImgView->frame(), ui::Rect(20, 20, 30, 30));
    // With the icon as superview, the frames are in the icon's own coordinates: left 15 plus width
    // 15 ends at its right edge, 30.
    for (const ui::ViewPtr& v : std::initializer_list<ui::ViewPtr>{first->tipImgView, first->numLab}) {
        EXPECT_EQ(v->superview().get(), first->logoImgView.get()) << v->name();
        EXPECT_EQ(v->frame(), ui::Rect(15, 3, 15, 15)) << v->name();
    }
    const auto& icon = first->logoImgView->subviews();
    // Position among the icon's subviews. Later subviews are drawn over earlier ones, so the dot
    // needs the smaller index or it would cover the count.
    const auto at = [&](const ui::ViewPtr& v) {
        return std::find(icon.begin(), icon.end(), v) - icon.begin();
    };
    EXPECT_LT(at(first->tipImgView), at(first->numLab));
}

TEST_F(ServicesPageTest, MessageCentreFailuresKeepThePlaceholders) {
    logInAs(demoProfile());
    // Pairs each reply with the alert it should raise. A refusal from the service stays quiet,
    // marked by an empty string, while a dropped connection is reported. Alerts are written as
    // title, bar, message.
    for (const auto& [reply, alert] : std::vector<std::pair<sim::SocketReply, std::string>>{
             {sim::SocketReply::json({{"errCode", "1"}}), ""},
             {[] {
                  // A reply that sends nothing and then resets the connection, so the page sees a
                  // socket failure instead of an error code.
                  sim::SocketReply r;
                  r.silent = true;
                  r.ending = sim::SocketReply::Ending::Reset;
                  return r;
              }(),
              "请求数据失败！|网络环境差，请稍后再试"}}) {
        service->socket().script(msg::queryMessageSummary, reply);
        // The alert log keeps growing over the test, so each round compares against the count from
        // before its own page opened.
        const size_t shown = alerts().size();
        auto page = pushClass<VQNewsCenterController>("VQNewsCenterController");
        finishExchanges();
        // The placeholder text remains because neither reply delivers a record to put in its
        // place.
        EXPECT_EQ(row(*page, 0)->newsContent->text(), "暂无消息");
        EXPECT_TRUE(row(*page, 0)->tipImgView->isHidden());
        if (alert.empty()) {
            EXPECT_EQ(alerts().size(), shown);
        } else {
            ASSERT_EQ(alerts().size(), shown + 1);
            EXPECT_EQ(alerts().back(), alert);
            EXPECT_TRUE(driver.answerAlert("确定").ok);
        }
    }
}

TEST_F(ServicesPageTest, ActivityPageFromTheMenuAndItsSpinner) {
    logInAs(demoProfile());
    // Taken before the push, because the push may itself use up some of the test's clock and the
    // load is timed from here.
    const double opened = rt.now();  // the push loads the page at once
    auto page = pushClass<VQActivitController>("VQActivitController");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "活动查看");
    // Nobody chose a kind here; a page opened straight from its class ends up with 3, the activity
    // list.
    EXPECT_EQ(page->msgType, 3);
    // The area stays empty although the profile has 上海市: the web address does not use the
    // profile's city the way the message query does.
    EXPECT_EQ(page->webView->currentUrl(),
              "http://" + fnd::setting(deployment::kMemberWebHost) + "/msglist?type=3&userid=10000001&area=");
    auto spinner = page->MYactivity.lock();
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isAnimating());  // the load started
    // Advances to 4.9 seconds after the opening, whatever the push has already used. The next step
    // of 0.2 reaches 5.1, so the spinner has to stop between those two moments.
    rt.advance(opened + 4.9 - rt.now());
    EXPECT_TRUE(page->webView->isLoading());
    EXPECT_TRUE(spinner->isAnimating());
    rt.advance(0.2);
    EXPECT_FALSE(spinner->isAnimating());
    // The spinner goes away without telling the user anything.
    EXPECT_TRUE(driver.alertLog().empty());
}

TEST_F(ServicesPageTest, SettingsRowsForAGuestAndForAUserWithAndWithoutAUnit) {
    // One entry for each kind of user; "opened" runs parallel to the rows array below, so a new
    // settings row needs an entry in both.
    struct Case {
        bool loggedIn;
        const char* dcmNo;
        std::vector<std::string> opened;  // per row in order: scene, class, alert or ""
    };
    // Rows: 0/0 0/1 0/2, 1/0 1/1 1/2 1/3, 2/0.
    const Case cases[] = {
        {false, "", {"登录", "登录", "登录", "登录", "登录", "登录", "关于我们", "登录"}},
        {true,
         "",
         {"车辆状态设置", "OBD设置", "提醒设置", "修改密码", "BIND", "您还没绑定OBD|", "关于我们",
          "是否退出|"}},
        {true,
         "969400000001",
         {"车辆状态设置", "OBD设置", "提醒设置", "修改密码", "您已经绑定Movaro|请先解除绑定",
          "是否解除OBD绑定|", "关于我们", "是否退出|"}},
    };
    const std::pair<int, int> rows[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.loggedIn ? "logged in, dcmNo " : "guest ") + c.dcmNo);
        // The previous round may have left the user logged in, and the guest case must not depend
        // on its place in the table.
        fnd::defaults().remove(session::kLoggedInKey);
        if (c.loggedIn) {
            V profile = demoProfile();
            // For the user without a unit the member is emptied, not removed: settings::isBound
            // counts a profile that lacks "dcmNo" as bound.
            profile["dcmNo"] = c.dcmNo;
            ASSERT_TRUE(ProfileFile::write(profile));
            fnd::defaults().set(session::kLoggedInKey, "1");
        }
        // Opened anew after the login state and profile are in place, so nothing the page read in
        // an earlier round carries over.
        auto page = open<SetTableViewController>("系统设置");
        for (size_t i = 0; i < std::size(rows); ++i) {
            const size_t alertsBefore = alerts().size();
            ASSERT_TRUE(ui::drive::selectRow(driver, page->tableView(), {rows[i].first, rows[i].second}).ok);
            driver.settle();
            std::string opened;
            // A row either raises an alert or pushes a page. If it does neither, "opened" stays
            // empty and the comparison below fails with the row's position.
            if (alerts().size() > alertsBefore) {
                opened = alerts().back();
                // An alert with two buttons is a question, and 取消 keeps the unit bound and the
                // user logged in for the rows that follow. A plain notice has a single button to
                // close it.
                EXPECT_TRUE(
                    driver.answerAlert(driver.alertLog().back().buttons.size() > 1 ? "取消" : "确定").ok);
            } else if (stack->topViewController() != page) {
                opened = top();
                // Returns to the same page object, without animation, so the next row is tapped on
                // the list and not on the page just opened.
                stack->popToViewController(page, false);
                driver.settle();
            }
            EXPECT_EQ(opened, c.opened[i]) << rows[i].first << "/" << rows[i].second;
        }
        stack->popToRootViewControllerAnimated(false);
        driver.settle();
    }
    // The unbinding row was tapped in each case, yet nothing may be sent without a confirmation.
    EXPECT_TRUE(bodiesOf(msg::bindUnit).empty());
}

TEST_F(ServicesPageTest, UnbindingConfirmedCancelledAndItsReplies) {
    logInAs(demoProfile());
    // Set so that its survival after the failures, and its removal after the success, can be seen.
    fnd::defaults().set(appkeys::kDcm, "1");
    auto page = open<SetTableViewController>("系统设置");
    // Taps the unbinding row, answers its question and lets the exchange finish. An ASSERT that
    // fails in here leaves the lambda only, not the whole test.
    auto unbind = [&](const char* answer, bool lockTouches = false) {
        ASSERT_TRUE(ui::drive::selectRow(driver, page->tableView(), {1, 2}).ok);
        driver.settle();
        auto alert = driver.alertLog().back();
        EXPECT_EQ(alert.title, "是否解除OBD绑定");
        EXPECT_EQ(alert.tag, 1005);
        ASSERT_TRUE(driver.answerAlert(answer).ok);
        // Touches are switched off after the answer and before the exchange runs, so finding them
        // on again afterwards proves that the page's failure handling did it.
        if (lockTouches) page->view()->setUserInteractionEnabled(false);
        finishExchanges();
    };
    unbind("取消");
    EXPECT_TRUE(bodiesOf(msg::bindUnit).empty());

    // The failures leave the profile and "DCM" as they were.
    const std::string stored = *fnd::files::read(ProfileFile::path());
    // A reply, the alerts that follow the confirmation, in order, and whether the failure came
    // from the socket or from an error code.
    struct Failure {
        sim::SocketReply reply;
        std::vector<std::string> alerts;
        bool socketFailure;  // the page's view takes touches again after these
    };
    sim::SocketReply reset;
    reset.silent = true;
    reset.ending = sim::SocketReply::Ending::Reset;
    sim::SocketReply silent;
    silent.silent = true;
    const Failure failures[] = {
        {sim::SocketReply::json({{"errCode", "1"}}), {"解绑失败|请检查网络环境"}, false},
        // No answer: the read waits its time, then the connection counts as failed.
        {reset, {"读取数据超时|请检查网络", "连接服务器失败|"}, true},
        {silent, {"读取数据超时|请检查网络", "连接服务器失败|"}, true},
    };
    for (const auto& f : failures) {
        service->socket().script(msg::bindUnit, f.reply);
        // Counted before the row is tapped, so the confirmation question is the first new entry;
        // the slice below skips it with the + 1.
        const size_t before = alerts().size();
        unbind("确定", f.socketFailure);
        const auto all = alerts();
        // After the confirmation.
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before) + 1, all.end()), f.alerts);
        while (!driver.panelsOnScreen().empty()) ASSERT_TRUE(driver.answerAlert(0).ok);
        if (f.socketFailure) {
            EXPECT_TRUE(page->view()->isUserInteractionEnabled());
        }
        // The raw file text is compared, so even a rewrite with equal values in another form would
        // be noticed.
        EXPECT_EQ(*fnd::files::read(ProfileFile::path()), stored);
        EXPECT_EQ(fnd::defaults().stringForKey(appkeys::kDcm), "1");
    }

    // Success: "dcmNo" and "cardNo" emptied, every other value kept, "DCM" gone.
    service->socket().script(msg::bindUnit, sim::SocketReply::json({{"errCode", "0"}}));
    unbind("确定");
    EXPECT_EQ(alerts().back(), "解绑成功|");
    // The last body sent; the failed attempts above left theirs in the list too.
    const auto sent = bodiesOf(msg::bindUnit).back();
    EXPECT_EQ(fnd::stringMember(sent, "bindType"), "1");
    EXPECT_EQ(fnd::stringMember(sent, "dcmNo"), "969400000001");
    EXPECT_EQ(fnd::stringMember(sent, "cardNo"), "898601");
    EXPECT_EQ(fnd::stringMember(sent, "userId"), "10000001");
    V expected = demoProfile();
    expected["dcmNo"] = "";
    expected["cardNo"] = "";
    EXPECT_EQ(ProfileFile::read(), expected);
    // The page's own copy of the profile has to follow the file, or the page would go on holding
    // the old unit's numbers.
    EXPECT_EQ(fnd::parseJson(page->dcmData), expected);
    EXPECT_FALSE(fnd::defaults().object(appkeys::kDcm));
    EXPECT_TRUE(driver.answerAlert("确定").ok);

    // An unreadable profile stays as it was.
    ASSERT_TRUE(fnd::files::writeAtomic(ProfileFile::path(), "{not json", fnd::files::Privacy::Private));
    // The question still appears because a profile that cannot be read counts as bound, as
    // settings::isBound does for a missing one. The helper asserts the question's title.
    unbind("确定");
    EXPECT_EQ(alerts().back(), "解绑成功|");
    EXPECT_EQ(fnd::files::read(ProfileFile::path()), "{not json");
    // With no profile to read from, "userId", "dcmNo" and "cardNo" are left out of the body
    // instead of being sent empty.
    EXPECT_EQ(fnd::toJson(bodiesOf(msg::bindUnit).back()), R"({"deviceType":"0","bindType":"1"})");
    // After the opening code, each tap on the row adds wd0806, followed by wd080602 for the cancel
    // or wd080601 for a confirmation. One cancel and five confirmations make thirteen entries.
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"wd08", "wd0806", "wd080602", "wd0806", "wd080601",
                                                         "wd0806", "wd080601", "wd0806", "wd080601", "wd0806",
                                                         "wd080601", "wd0806", "wd080601"}));
}

TEST_F(ServicesPageTest, LogoutClearsTheLoginAndPopsToTheRoot) {
    logInAs(demoProfile());
    fnd::defaults().set(appkeys::kDcm, "1");
    fnd::defaults().set(appkeys::kFlowWarnning, 0);
    // Fills every key the logout is meant to remove, so that its absence afterwards shows a
    // removal and not a key that was never set.
    for (const auto& key : removedUserDataKeys()) fnd::defaults().set(key, "x");
    auto page = open<SetTableViewController>("系统设置");
    ASSERT_TRUE(ui::drive::selectRow(driver, page->tableView(), {2, 0}).ok);
    driver.settle();
    ASSERT_TRUE(driver.answerAlert("取消").ok);
    EXPECT_EQ(stack->topViewController(), page);
    // The cancelled question left the page in place, so the same row can ask again.
    ASSERT_TRUE(ui::drive::selectRow(driver, page->tableView(), {2, 0}).ok);
    driver.settle();
    // Checked while the second question is still open: each tap gives wd0808, and only the cancel
    // has been answered so far, giving wd080801.
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"wd08", "wd0808", "wd080801", "wd0808"}));
    ASSERT_TRUE(driver.answerAlert("确定").ok);
    driver.settle();
    // Only the root controller is left, so the settings page is gone along with the login.
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_FALSE(fnd::defaults().object(session::kLoggedInKey));
    EXPECT_FALSE(fnd::defaults().object(session::kConversationIdKey));
    // The profile file is deleted, not emptied, unlike after an unbinding, which keeps the file
    // and blanks two members.
    EXPECT_FALSE(fnd::files::exists(ProfileFile::path()));
    for (const auto& key : removedUserDataKeys()) EXPECT_FALSE(fnd::defaults().object(key)) << key;
    // What the logout leaves.
    EXPECT_EQ(fnd::defaults().stringForKey(appkeys::kDcm), "1");
    EXPECT_EQ(fnd::defaults().integerForKey(appkeys::kFlowWarnning), 0);
}

TEST_F(ServicesPageTest, ReminderSwitchesKeepTheirKeys) {
    logInAs(demoProfile());
    // The stored values are set before the page opens, because its switches take their first
    // position from them. The fourth key is removed on purpose: a reminder never stored shows as
    // off.
    fnd::defaults().set(appkeys::kUpdataVersionWarnning, 1);
    fnd::defaults().set(appkeys::kActivityWarnning, 1);
    fnd::defaults().set(appkeys::kVolationWarnning, 0);
    fnd::defaults().remove(appkeys::kFlowWarnning);
    auto page = open<WarnningSetTableViewController>("提醒设置");
    std::vector<bool> shown;
    for (const auto& s : {page->updateVersion, page->activityNotification, page->voilationNotification,
                          page->flowwarnningNotification})
        shown.push_back(s.lock()->isOn());
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false}));

    ASSERT_TRUE(driver.toggle("flowwarnningNotification").ok);
    // The switch is stored as the number 1 or 0 at the moment it is toggled; no save step or
    // leaving of the page is needed.
    EXPECT_EQ(fnd::defaults().object(appkeys::kFlowWarnning), V(1));
    ASSERT_TRUE(driver.toggle("flowwarnningNotification").ok);
    EXPECT_EQ(fnd::defaults().object(appkeys::kFlowWarnning), V(0));
    ASSERT_TRUE(driver.toggle("updateVersion").ok);
    EXPECT_EQ(fnd::defaults().object(appkeys::kUpdataVersionWarnning), V(0));
    ASSERT_TRUE(driver.back().ok);
    driver.settle();
    // Each switch has a pair of codes, on before off: the flow switch gives wd080308 and then
    // wd080309, the version switch turned off gives wd080303. Leaving the page adds wd080301.
    EXPECT_EQ(journalEvents(),
              (std::vector<std::string>{"wd0803", "wd080308", "wd080309", "wd080303", "wd080301"}));
}

TEST_F(ServicesPageTest, FeedbackSendsAfterTheChecksAndAnswers) {
    logInAs(demoProfile());
    stack->pushViewController(std::make_shared<ui::Page>(), false);  // the menu
    auto page = open<OpinionBackViewController>("意见反馈");
    auto text = page->TF.lock();
    auto email = page->emailTF.lock();
    // The hint is the field's real text, so the form has to recognise it as "nothing written yet";
    // the first tap on the button relies on that.
    EXPECT_EQ(text->text(), "请写下您的宝贵意见");
    EXPECT_EQ(email->text(), "demo@example.com");

    ASSERT_TRUE(driver.tap("sendUPButton").ok);
    driver.settle();
    EXPECT_EQ(alerts().back(), "请写下您的宝贵意见|");
    ASSERT_TRUE(driver.answerAlert("确定").ok);
    // Typing replaces the hint: the body sent at the end holds these characters and nothing of the
    // hint.
    ASSERT_TRUE(driver.type(text, "导航很好用").ok);
    // An address without a dot and ending after the host name, which the email check turns down.
    ASSERT_TRUE(driver.replaceText(email, "demo@example").ok);
    ASSERT_TRUE(driver.tap("sendUPButton").ok);
    driver.settle();
    EXPECT_EQ(alerts().back(), "邮箱输入错误|");
    ASSERT_TRUE(driver.answerAlert("确定").ok);
    // Both rejected attempts stopped at the checks, before a request was built.
    EXPECT_TRUE(bodiesOf(msg::submitFeedback).empty());
    ASSERT_TRUE(driver.replaceText(email, "demo@example.com").ok);

    // Failures keep the page and its texts, the button enabled again.
    sim::SocketReply reset;
    reset.silent = true;
    reset.ending = sim::SocketReply::Ending::Reset;
    // A refusal gives one alert. A connection that drops without an answer gives two, first for
    // the read and then for the connection.
    const std::pair<sim::SocketReply, std::vector<std::string>> failures[] = {
        {sim::SocketReply::json({{"errCode", "1"}}), {"提交失败|"}},
        {reset, {"请求数据超时|网络环境差，请稍后再试", "连接服务器失败|请检查网络"}},
    };
    for (const auto& [reply, expected] : failures) {
        service->socket().script(msg::submitFeedback, reply);
        const size_t before = alerts().size();
        ASSERT_TRUE(driver.tap("sendUPButton").ok);
        // Read before the exchange is finished: the button goes off with the tap, which keeps a
        // second tap from sending the same text twice.
        EXPECT_FALSE(page->sendUPButton.lock()->isEnabled());
        finishExchanges();
        const auto all = alerts();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), expected);
        while (!driver.panelsOnScreen().empty()) ASSERT_TRUE(driver.answerAlert(0).ok);
        EXPECT_TRUE(page->sendUPButton.lock()->isEnabled());
        EXPECT_EQ(stack->topViewController(), page);
        EXPECT_EQ(text->text(), "导航很好用");
    }
    // Drops the scripted replies so that the local service answers by itself and really stores the
    // feedback.
    service->socket().clearScripts();
    {
        auto r = driver.tap("sendUPButton");
        ASSERT_TRUE(r.ok) << r.reason << driver.dumpScreen();
    }
    finishExchanges();
    EXPECT_EQ(alerts().back(), "提交成功|");
    // The root and the menu page remain, so success pops exactly one page and does not return to
    // the root.
    EXPECT_EQ(stack->viewControllers().size(), 2u);  // back at the menu
    const auto sent = bodiesOf(msg::submitFeedback);
    // Two failed attempts and the accepted one; the attempts stopped by the checks do not count.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(
        fnd::toJson(sent.back()),
        R"({"deviceType":"0","userId":"10000001","backOpinion":"导航很好用","email":"demo@example.com"})");
    // Only the accepted feedback reached the service's data, although three requests were sent.
    ASSERT_EQ(world->snapshot()["feedback"].size(), 1u);
}

TEST_F(ServicesPageTest, FeedbackMovesForTheKeyboardOnAShortScreenAndCalls) {
    // The form moves on this height, so the short screen is set before the page is opened.
    ui::screen::set(320, 480);
    logInAs(demoProfile());
    auto page = open<OpinionBackViewController>("意见反馈");
    const double y = page->view()->frame().origin.y;
    ASSERT_TRUE(page->emailTF.lock()->becomeFirstResponder());
    // Gives the move time to end before the frame is read; the same wait follows the touch
    // outside.
    rt.advance(1);
    driver.settle();
    // A smaller y is further up, so the whole page has moved up by 100 to keep the email field
    // clear of the keyboard.
    EXPECT_EQ(page->view()->frame().origin.y, y - 100);
    ASSERT_TRUE(driver.touchOutside().ok);
    rt.advance(1);
    driver.settle();
    EXPECT_EQ(page->view()->frame().origin.y, y);

    ASSERT_TRUE(driver.tap("callCSBT").ok);
    EXPECT_EQ(fnd::urlOpener().opened(),
              (std::vector<std::string>{"tel://" + fnd::setting(deployment::kServiceHotline)}));
    // The screen size is not tied to the page or the test object, so the taller size is put back
    // by hand.
    ui::screen::set(320, 568);
}

TEST_F(ServicesPageTest, CodeBuiltFeedbackFormHoldsItsTextTo250Characters) {
    // Made directly, not through a scene of the storyboard, so its fields are plain members and
    // need no lock().
    auto page = std::make_shared<VQFeedbackController>();
    stack->pushViewController(page, false);
    driver.settle();
    EXPECT_EQ(page->title(), "意见反馈");
    EXPECT_EQ(page->textView->text(), " 请填写您的宝贵建议...");
    // One character over the limit: the text is cut back to 250 and the alert names the limit. The
    // hint must be gone as well, or the result would not be 250 times "a".
    ASSERT_TRUE(driver.type(page->textView, std::string(251, 'a')).ok);
    driver.settle();
    EXPECT_EQ(page->textView->text(), std::string(250, 'a'));
    EXPECT_EQ(alerts().back(), "建议有点长|不要超过250个字符");
    ASSERT_TRUE(driver.answerAlert("确定").ok);
    // The address is checked when typing ends, with no tap on a send button.
    ASSERT_TRUE(driver.type(page->textField, "a@b").ok);
    driver.settle();
    EXPECT_EQ(alerts().back(), "请输入正确的邮箱|");
    ASSERT_TRUE(driver.answerAlert("确定").ok);
    ASSERT_TRUE(driver.replaceText(page->textField, "a@b.cn").ok);
    driver.settle();
    EXPECT_EQ(alerts().size(), 2u);
    EXPECT_TRUE(bodiesOf(msg::submitFeedback).empty());
}

TEST_F(ServicesPageTest, AboutPageVersionButtonAndCall) {
    logInAs(demoProfile());
    // The page places its button by the screen's height, so it is opened once for each of the two
    // sizes.
    for (double height : {480.0, 568.0}) {
        ui::screen::set(320, height);
        auto page = open<aboutUSViewController>("关于我们");
        driver.settle();
        EXPECT_EQ(page->versionLabel.lock()->text(), "当前版本:" + fnd::mainBundle().shortVersion());
        auto button = page->phoneButton.lock();
        // The gap between the button's lower edge and the bottom of the view: 10 on the 480
        // screen, 20 on the 568 one.
        EXPECT_EQ(page->view()->bounds().height() - button->frame().maxY(), height < 568 ? 10 : 20) << height;
        EXPECT_EQ(button->frame().width(), 220);
        stack->popToRootViewControllerAnimated(false);
        driver.settle();
    }
    ui::screen::set(320, 568);
    auto page = open<aboutUSViewController>("关于我们");
    ASSERT_TRUE(driver.tap("phoneButton").ok);
    driver.settle();
    EXPECT_EQ(fnd::urlOpener().opened().back(), "tel://" + fnd::setting(deployment::kServiceHotline));
    // The page has been opened three times by now, yet the call's "102" stands second, so the
    // journal does not gain an entry for each opening.
    const auto codes = journalEvents();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], "wd0807");
    EXPECT_EQ(codes[1], "102");
}

}  // namespace
