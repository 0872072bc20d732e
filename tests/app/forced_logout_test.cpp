// The service ends the session while a page waits for its answer: whatever the page sent and
// whoever receives the reply, the person sees the logout alert, taps 确定, and is back on the root
// page of the stack the page was on, logged out, with nothing turning and no control left grey.
// One row per page and socket message it sends; every socket message of the catalogue has a row
// or is named as sent by no page.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "VQ.IOS.SDK/VQSession.h"
#include "account/FindbackPassWordMailTableViewController.h"
#include "account/FindbackPasswordTableViewController.h"
#include "account/UserRegistrationTableViewController.h"
#include "account/VQPersonInfoController.h"
#include "app/OpenViewController.h"
#include "connection/AppKeys.h"
#include "connection/ForcedLogout.h"
#include "connection/Messages.h"
#include "connection/SessionKeys.h"
#include "home/HomePageViewController.h"
#include "kits/CallCenter.h"
#include "kits/MapKit.h"
#include "kits/PushChannel.h"
#include "net/Reachability.h"
#include "owner/OpinionBackViewController.h"
#include "owner/VQViolationQueryController.h"
#include "service/Handlers.h"
#include "ui/AlertView.h"
#include "ui/Control.h"
#include "ui/DriverTables.h"
#include "ui/NavigationStack.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"

namespace {

class LogoutTest;
using Act = void (*)(LogoutTest&);

// The tabs, in the tab bar's order.
enum Tab { kHomeTab = 0, kCarTab = 1, kQueryTab = 2, kMyTab = 3 };

struct Row {
    const SocketMessage* message;
    const char* page;  // the class that sends it
    Tab tab;           // the tab whose stack the page is on
    // Sent as the app starts: the service ends the session before the launch.
    bool fromLaunch;
    Act act;  // from the tab's root page: what a person does until the page sends
    // The alert of a page that reads status 10 on its own connection; the forced logout's else.
    const char* alertTitle = kForcedLogoutTitle;
};

std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << r.message->name << " from " << r.page;
}

// The demo account logged in on the whole app.
class LogoutTest : public apptest::AppTest {
  public:
    using PageTest::bodiesOf;
    using PageTest::driver;
    using PageTest::rt;

    // The app finds the service as a user's stored settings would point it there.
    void pointAppAtService() override { PageTest::pointAppAtService(); }

    void SetUp() override {
        // The demo account's world: its car, unit, points, messages and trips.
        world = sim::World::load(sim::World::defaultDataFile(), rt.now());
        ASSERT_TRUE(world);
        AppTest::SetUp();
        VQSession::resetForTesting();
        net::reachability::force(net::NetworkStatus::ReachableViaWiFi);
        logInDirectly("volma");
        fnd::defaults().set(appkeys::kDcm, "1");
        // The push channel binds, and a position names the city, as on a phone.
        kits::pushStandIn().binds.setResponder([](const int&) {
            return kits::PushStandIn::BindAnswer{kits::defaultPushBinding(), std::nullopt};
        });
        kits::mapKitStandIn().geocodes.setResponder(
            [](const kits::Coordinate&) -> std::optional<kits::ReverseGeoCodeAnswer> {
                kits::ReverseGeoCodeAnswer a;
                a.result.addressDetail.city = "上海市";
                return a;
            });
    }
    void TearDown() override {
        AppTest::TearDown();
        net::reachability::force(std::nullopt);
    }

    void endSessionOn(const SocketMessage& m) { service->socket().script(m, sim::sessionEnded()); }

    // ---- what the rows do, as a person on the tab's root page ----

    // Pushes a page of the storyboard, or made by class, on the visible stack, as its menu does.
    template <class T = ui::Page>
    std::shared_ptr<T> push(const std::string& sceneOrClass) {
        auto page = ui::SceneRegistry::named("Main")->instantiateViewControllerWithIdentifier(sceneOrClass);
        if (!page) page = ui::SceneRegistry::createPage(sceneOrClass);
        auto typed = std::dynamic_pointer_cast<T>(page);
        EXPECT_TRUE(typed) << sceneOrClass;
        if (!typed) return typed;
        driver.visibleNavigationStack()->pushViewController(page, true);
        driver.settle();
        return typed;
    }
    void tap(const std::string& target) {
        auto r = driver.tap(target);
        ASSERT_TRUE(r.ok) << target << ": " << r.reason;
        driver.settle();
    }
    void type(const std::string& target, const std::string& text) { type(driver.find(target), text); }
    void type(const ui::ViewPtr& field, const std::string& text) {
        ASSERT_TRUE(field) << text;
        auto r = driver.replaceText(field, text);
        ASSERT_TRUE(r.ok) << text << ": " << r.reason;
    }
    template <class F>
    void type(const std::weak_ptr<F>& field, const std::string& text) {
        type(ui::ViewPtr(field.lock()), text);
    }
    template <class F>
    void type(const std::shared_ptr<F>& field, const std::string& text) {
        type(ui::ViewPtr(field), text);
    }
    void tap(const ui::ViewPtr& view) {
        auto r = driver.tap(view);
        ASSERT_TRUE(r.ok) << r.reason;
        driver.settle();
    }
    void bar(const std::string& item) {
        auto r = driver.pressBarButton(item);
        ASSERT_TRUE(r.ok) << item << ": " << r.reason;
        driver.settle();
    }
    void row(int section, int row) {
        auto table = driver.find<ui::TableView>("tableView");
        ASSERT_TRUE(table);
        auto r = ui::drive::selectRow(driver, table, {section, row});
        ASSERT_TRUE(r.ok) << r.reason;
        driver.settle();
    }
    void segment(const std::string& target, int index) {
        auto r = driver.selectSegment(target, index);
        ASSERT_TRUE(r.ok) << target << ": " << r.reason;
        driver.settle();
    }
    void answer(const std::string& button) {
        auto r = driver.answerAlert(button);
        ASSERT_TRUE(r.ok) << button << ": " << r.reason;
        driver.settle();
    }
    // Lets the answers to what a page sent as it opened come in.
    void replies() { finishExchanges(); }

    // ---- what a person sees ----

    // The controls on screen that a finger cannot use, by outlet name or text.
    std::vector<std::string> greyControls() const {
        std::vector<std::string> out;
        auto win = driver.keyWindow();
        if (!win) return out;
        win->findAll([&](const ui::View& v) {
            auto control = dynamic_cast<const ui::Control*>(&v);
            if (control && v.isVisible() && !control->isEnabled())
                out.push_back(v.name().empty() ? v.displayText() : v.name());
            return false;
        });
        return out;
    }
    std::string screen() { return driver.dumpScreen(); }
    static bool alertShown(const std::string& title) {
        for (const auto& panel : ui::Application::shared().visiblePanels())
            if (panel->title() == title) return true;
        return false;
    }
};

class ForcedLogoutTest : public LogoutTest, public ::testing::WithParamInterface<Row> {};

// ---- the rows ----

void openPersonInfo(LogoutTest& t) {
    t.push(VQPersonInfoController::kSceneId);
}
void openChangePage(LogoutTest& t, int row) {
    openPersonInfo(t);
    t.row(0, row);
}
void askChangeCode(LogoutTest& t, int row) {
    openChangePage(t, row);
    t.tap("getCode");
}
void submitChange(LogoutTest& t, int row, const char* next, const char* confirm, const char* value) {
    openChangePage(t, row);
    t.type("VerifiCode", "123456");
    t.type(next, value);
    t.type(confirm, value);
    t.tap("submitBtn");
}
// The password recovery page with the account's phone number typed.
std::shared_ptr<PasswordRecoveryForm> openPhoneForm(LogoutTest& t) {
    auto page = t.push<FindbackPasswordTableViewController>("FindbackPasswordTableViewController");
    if (page) t.type(page->phoneTextField, "13800000001");
    return page;
}
// Its e-mail form, which lies over it, with the account's address and VIN typed.
std::shared_ptr<PasswordRecoveryForm> openMailForm(LogoutTest& t) {
    auto page = t.push<FindbackPasswordTableViewController>("FindbackPasswordTableViewController");
    if (!page) return nullptr;
    t.segment("mySegmentedControl", 1);
    if (page->childViewControllers().empty()) return nullptr;
    auto mail = std::dynamic_pointer_cast<FindbackPassWordMailTableViewController>(
        page->childViewControllers().front());
    if (!mail) return nullptr;
    t.type(mail->phoneTextField, "demo@example.com");
    t.type(mail->vinTextField, "VMAAB12C7D4000001");
    return mail;
}
void askRecoveryCode(LogoutTest& t, const std::shared_ptr<PasswordRecoveryForm>& form) {
    ASSERT_TRUE(form);
    t.tap(form->getCodeButton.lock());
}
void resetPassword(LogoutTest& t, const std::shared_ptr<PasswordRecoveryForm>& form) {
    ASSERT_TRUE(form);
    t.type(form->phoneCodeTextField, "123456");
    t.type(form->passwordTextField, "newpass1");
    t.type(form->passwordCheckTextField, "newpass1");
    t.tap(form->uploadButton.lock());
}
void openMoney(LogoutTest& t) {
    t.push("我的蓝币");
    t.replies();
}

const Row kRows[] = {
    // The launch page, under the tab bar once it has shown.
    {&msg::checkAppVersion, "OpenViewController", kHomeTab, true, [](LogoutTest&) {}},
    {&msg::uploadPushChannel, "OpenViewController", kHomeTab, true, [](LogoutTest&) {}},
    {&msg::queryActivityImage, "OpenViewController", kHomeTab, true, [](LogoutTest&) {}},
    {&msg::completeTask, "OpenViewController", kHomeTab, true, [](LogoutTest&) {}},
    // The home page, the root of its own stack.
    {&msg::queryMenuBadges, "HomePageViewController", kHomeTab, true, [](LogoutTest&) {}},
    {&msg::querySkinVersions, "HomePageViewController", kHomeTab, true, [](LogoutTest&) {}},
    {&msg::queryReminders, "HomePageViewController", kHomeTab, false,
     [](LogoutTest& t) {
         kits::mapKitStandIn().deliverLocation({{31.23, 121.47}, -1});
         t.driver.settle();
     }},
    {&msg::queryVehicleData, "HomePageViewController", kHomeTab, false,
     [](LogoutTest& t) {
         auto home = std::dynamic_pointer_cast<HomePageViewController>(t.driver.visiblePage());
         ASSERT_TRUE(home);
         ASSERT_TRUE(ui::drive::pullToRefresh(t.driver, home->myscrollView.lock()).ok);
     }},
    // 我的 and the account pages.
    {&msg::loginUser, "userLoginViewController", kMyTab, false,
     [](LogoutTest& t) {
         t.push("登录");
         t.type("userID", "volma");
         t.type("password", "volma2026");
         t.tap("loginButton");
     }},
    {&msg::registerUser, "UserRegistrationTableViewController", kMyTab, false,
     [](LogoutTest& t) {
         auto page = t.push<UserRegistrationTableViewController>("UserRegistrationTableViewController");
         ASSERT_TRUE(page);
         t.type(page->userID, "newuser");
         t.type(page->phoneTextField, "13912345678");
         t.type(page->password, "abc123");
         t.type(page->passwordCheck, "abc123");
         t.type(page->email, "new@example.com");
         t.type(page->VINTextField, "VMAAB12C7D4000001");
         t.tap("button");
     }},
    {&msg::changePassword, "passwordChangeViewController", kMyTab, false,
     [](LogoutTest& t) {
         t.push("修改密码");
         t.type("old", "volma2026");
         t.type("now", "Drive-2027");
         t.type("nowsure", "Drive-2027");
         t.tap("sendUPbutton");
     }},
    {&msg::sendSmsCode, "FindbackPasswordTableViewController", kMyTab, false,
     [](LogoutTest& t) { askRecoveryCode(t, openPhoneForm(t)); }},
    {&msg::resetPassword, "FindbackPasswordTableViewController", kMyTab, false,
     [](LogoutTest& t) { resetPassword(t, openPhoneForm(t)); }},
    {&msg::sendMailCode, "FindbackPassWordMailTableViewController", kMyTab, false,
     [](LogoutTest& t) { askRecoveryCode(t, openMailForm(t)); }},
    {&msg::resetPassword, "FindbackPassWordMailTableViewController", kMyTab, false,
     [](LogoutTest& t) { resetPassword(t, openMailForm(t)); }},
    {&msg::updateUserInfo, "VQPersonInfoController", kMyTab, false,
     [](LogoutTest& t) {
         openPersonInfo(t);
         t.bar("保存");
     }},
    {&msg::sendUnitCommand, "VQPersonInfoController", kMyTab, false,
     [](LogoutTest& t) {
         openPersonInfo(t);
         t.bar("保存");
     }},
    {&msg::sendMailCode, "VQEditPhoneViewController", kMyTab, false,
     [](LogoutTest& t) { askChangeCode(t, VQPersonInfoController::kPhoneRow); }},
    {&msg::changePhone, "VQEditPhoneViewController", kMyTab, false,
     [](LogoutTest& t) {
         submitChange(t, VQPersonInfoController::kPhoneRow, "newphone", "confirmphone", "13900000055");
     }},
    {&msg::sendSmsCode, "VQEditEmailViewController", kMyTab, false,
     [](LogoutTest& t) { askChangeCode(t, VQPersonInfoController::kEmailRow); }},
    {&msg::changeEmail, "VQEditEmailViewController", kMyTab, false,
     [](LogoutTest& t) {
         submitChange(t, VQPersonInfoController::kEmailRow, "newemail", "confirmEmail", "new@example.com");
     }},
    {&msg::queryTasks, "VQMyMoneyController", kMyTab, false, [](LogoutTest& t) { t.push("我的蓝币"); }},
    {&msg::completeTask, "VQTaskController", kMyTab, false,
     [](LogoutTest& t) {
         openMoney(t);
         t.tap("signInBtn");
     }},
    {&msg::queryPointDetails, "VQDetailController", kMyTab, false,
     [](LogoutTest& t) {
         openMoney(t);
         t.segment("segmenetcontrol", 1);
     }},
    {&msg::queryPointRanking, "VQRankingController", kMyTab, false,
     [](LogoutTest& t) {
         openMoney(t);
         t.segment("segmenetcontrol", 2);
     }},
    {&msg::queryMessageSummary, "VQNewsCenterController", kMyTab, false,
     [](LogoutTest& t) { t.push("消息中心"); }},
    {&msg::submitFeedback, "OpinionBackViewController", kMyTab, false,
     [](LogoutTest& t) {
         auto page = t.push<OpinionBackViewController>("意见反馈");
         ASSERT_TRUE(page);
         t.type(page->TF, "导航很好用");
         t.tap("sendUPButton");
     }},
    {&msg::bindUnit, "SetTableViewController", kMyTab, false,
     [](LogoutTest& t) {
         t.push("系统设置");
         t.row(1, 2);
         t.answer("确定");
     }},
    // 爱车.
    {&msg::bindUnit, "bindingDCMViewController", kCarTab, false,
     [](LogoutTest& t) {
         t.push("bindingDCMViewController");
         t.type("InPutVinTF", "969400000002");
         t.type("InPutVinTF1", "8986011500000000002");
         t.tap("binddcm");
     }},
    {&msg::queryVehicleData, "ParentViewController", kCarTab, false,
     [](LogoutTest& t) { t.push("车辆状态"); }},
    {&msg::queryVehicleData, "findCarViewController", kCarTab, false,
     [](LogoutTest& t) { t.push("车辆位置"); }},
    {&msg::queryVehicleData, "carAddressViewController", kCarTab, false,
     [](LogoutTest& t) { t.push("carAddressViewController"); }, "您的帐号在别处登陆"},
    {&msg::sendUnitCommand, "dcmSetTableViewController", kCarTab, false,
     [](LogoutTest& t) {
         t.push("OBD设置");
         t.tap("sumit");
     },
     "您的帐号在别处登陆"},
    {&msg::queryDataPlan, "VQFlowQueryController", kCarTab, false, [](LogoutTest& t) { t.push("流量查询"); }},
    {&msg::queryServiceRoute, "BDMPViewController", kCarTab, false,
     [](LogoutTest& t) {
         t.push("导航");
         // A call to the call centre ends, on the telephony thread.
         kits::callStandIn().fireCallState(kits::CallState::Disconnected);
         ASSERT_TRUE(t.rt.runUntil([&] { return !t.bodiesOf(msg::queryServiceRoute).empty(); }));
     }},
    {&msg::queryTravelStatistics, "TravelStatisticsPage", kCarTab, false,
     [](LogoutTest& t) { t.push("WeekParentViewController"); }},
    {&msg::completeTask, "WeekParentViewController", kCarTab, false,
     [](LogoutTest& t) {
         t.push("WeekParentViewController");
         t.replies();
         t.bar("share");
     }},
    {&msg::completeTask, "TravelAnalysisTableViewController", kCarTab, false,
     [](LogoutTest& t) {
         t.push("行程分析");
         t.bar("分享");
     }},
    // 预约查询.
    {&msg::queryViolations, "VQViolationQueryController", kQueryTab, false,
     [](LogoutTest& t) {
         auto page = t.push<VQViolationQueryController>("违章查询");
         ASSERT_TRUE(page);
         t.type(page->carNoField, "沪A12345");
         t.type(page->vinNOField, "000001");
         t.type(page->engineNOField, "000001");
         t.tap("提交");
     }},
};

// What goes over the socket but is no page's request: the handshake before each request with a
// body; and the route page's journal event, whose sender nothing calls and whose reply is never
// read.
const char* const kSentByNoPage[] = {"fetchRandom", "sendJournalEvent"};

TEST_P(ForcedLogoutTest, EndsOnTheRootPageLoggedOutWithNothingBusy) {
    const Row& row = GetParam();
    if (row.fromLaunch) {
        endSessionOn(*row.message);
        // The version that ran last differs, so the launch claims the update task.
        fnd::defaults().set(OpenViewController::kAppVersionKey, "0.9");
    }
    launchToTabBar();
    finishExchanges();
    if (!row.fromLaunch) {
        ASSERT_TRUE(driver.panelsOnScreen().empty()) << screen();
        ASSERT_TRUE(driver.selectTab(row.tab).ok);
        driver.settle();
        endSessionOn(*row.message);
        row.act(*this);
        finishExchanges();
    }
    // The pages on connections of their own are no exchanges of the shared client: their alert
    // is what tells that the reply came.
    ASSERT_TRUE(rt.runUntil([&] { return alertShown(row.alertTitle); }, 60)) << screen();
    ASSERT_FALSE(bodiesOf(*row.message).empty()) << "nothing sent";
    const auto root = driver.visibleNavigationStack();
    ASSERT_TRUE(root);

    // The logout alert, under or over what else the page raised (保存成功 of the save whose unit
    // command met the ended session); the others are answered as a person does to reach it.
    int logouts = 0;
    for (int i = 0; i < 10 && !driver.panelsOnScreen().empty(); ++i) {
        auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Application::shared().topPanel());
        ASSERT_TRUE(alert) << screen();
        if (alert->title() == row.alertTitle) {
            ASSERT_TRUE(driver.answerAlert("确定").ok);
            ++logouts;
        } else {
            ASSERT_TRUE(driver.answerAlert(0).ok);
        }
        driver.settle();
    }
    ASSERT_GE(logouts, 1) << screen();
    finishExchanges();

    EXPECT_FALSE(fnd::defaults().has(session::kLoggedInKey));
    EXPECT_EQ(driver.visibleNavigationStack(), root);
    EXPECT_EQ(root->viewControllers().size(), 1u) << screen();
    EXPECT_TRUE(driver.visiblePage() == root->viewControllers().front()) << screen();
    EXPECT_EQ(driver.busyViews(), std::vector<std::string>{}) << screen();
    EXPECT_EQ(greyControls(), std::vector<std::string>{}) << screen();
    EXPECT_TRUE(driver.panelsOnScreen().empty()) << screen();
}

// The person leaves the page before the service's status-10 answer comes. As for any page that
// is gone, 确定 logs out and pops nothing: the person stays where they went, with nothing
// turning, whether the page received its own answer or a receiver that outlives it did.
TEST_F(LogoutTest, AnAnswerAfterThePageWasLeftPopsNothing) {
    struct Case {
        const char* what;
        const SocketMessage* message;
        Act send;  // two pages deep on 我的
    };
    const Case cases[] = {
        {"修改手机号, whose answer outlives it", &msg::changePhone,
         [](LogoutTest& t) {
             submitChange(t, VQPersonInfoController::kPhoneRow, "newphone", "confirmphone", "13900000055");
         }},
        {"修改密码, which receives its own answer", &msg::changePassword,
         [](LogoutTest& t) {
             t.push("系统设置");
             t.push("修改密码");
             t.type("old", "volma2026");
             t.type("now", "Drive-2027");
             t.type("nowsure", "Drive-2027");
             t.tap("sendUPbutton");
         }},
    };
    launchToTabBar();
    finishExchanges();
    ASSERT_TRUE(driver.selectTab(kMyTab).ok);
    driver.settle();
    const auto stack = driver.visibleNavigationStack();
    ASSERT_TRUE(stack);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        logInDirectly("volma");
        // The account logs in on another phone, which ends this one's session; the answer is
        // held until the person has left the page.
        world->editUser("volma", [](sim::AccountUser& u) { u.session = "S-elsewhere"; });
        auto gate = holdReplies(*c.message);
        c.send(*this);
        ASSERT_EQ(stack->viewControllers().size(), 3u) << screen();
        ASSERT_TRUE(driver.back().ok);
        driver.settle();
        const auto left = stack->topViewController();
        gate->open();
        ASSERT_TRUE(rt.runUntil([] { return alertShown(kForcedLogoutTitle); }, 60)) << screen();
        answer(kForcedLogoutButton);
        finishExchanges();

        EXPECT_FALSE(fnd::defaults().has(session::kLoggedInKey));
        EXPECT_EQ(stack->viewControllers().size(), 2u) << screen();
        EXPECT_TRUE(stack->topViewController() == left) << screen();
        EXPECT_EQ(driver.busyViews(), std::vector<std::string>{}) << screen();
        EXPECT_TRUE(driver.panelsOnScreen().empty()) << screen();
        stack->popToRootViewControllerAnimated(false);
        driver.settle();
    }
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    return std::string(info.param.message->name) + "_" + info.param.page;
}

INSTANTIATE_TEST_SUITE_P(EveryPageRequest, ForcedLogoutTest, ::testing::ValuesIn(kRows), rowName);

TEST(ForcedLogoutRows, EverySocketMessageHasARowOrIsSentByNoPage) {
    for (const auto& m : msg::socketMessages()) {
        const bool hasRow = std::any_of(std::begin(kRows), std::end(kRows),
                                        [&](const Row& r) { return r.message->is(m.type, m.function); });
        const bool noPage = std::any_of(std::begin(kSentByNoPage), std::end(kSentByNoPage),
                                        [&](const char* name) { return std::string(name) == m.name; });
        EXPECT_TRUE(hasRow != noPage) << m.name
                                      << (hasRow ? ": a row, and named as sent by no page"
                                                 : ": no row, and not named as sent by no page");
    }
}

}  // namespace
