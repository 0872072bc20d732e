/*
 * Sends push payloads to the launched app and checks what their actions did: broadcasts posted and
 * addresses opened. The foreground and background tests run the same table from actionCases(), so
 * both paths must end in the same effects. In use, an alert stands between the payload and its
 * action; in the background, the action waits until a tab bar is up. Posts and opened addresses
 * pile up in records, so a test that compares whole effects empties them before each payload.
 * WaitTest holds the tab bar back to examine the wait, and the last tests cover the hand-over to
 * the kits and the payload reader alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppFixture.h"
#include "VQ.IOS.SDK/VQApns.h"
#include "app/PushPayload.h"
#include "foundation/Device.h"
#include "foundation/Log.h"
#include "foundation/Notifications.h"
#include "foundation/RunLoop.h"
#include "home/SkinPackages.h"
#include "kits/PushChannel.h"
#include "kits/Sharing.h"

namespace {

using apptest::AppTest;

// Counts from the notification record, so the result covers every post since the record was last
// cleared, not just those of the latest payload.
size_t posts(const char* name) {
    return fnd::notifications().posted(name).size();
}

// An argument left out drops its key instead of writing a null: payloadOf(1) holds only aps and
// infoType. Type and id are plain values, so a case can send 1 or "1". The alert text is fixed,
// and the foreground test compares against it.
fnd::Value payloadOf(fnd::Value infoType, fnd::Value infoId = nullptr, const char* url = nullptr) {
    fnd::Value p{{"aps", {{"alert", "您有一条新消息"}}}};
    if (!infoType.is_null()) p["infoType"] = infoType;
    if (!infoId.is_null()) p["infoId"] = infoId;
    if (url) p["url"] = url;
    return p;
}

// What one payload's action did: posts of the two broadcasts, their user information, and the
// URLs opened.
struct Effect {
    size_t messages = 0;
    size_t activities = 0;
    // Stays null when no message was posted, which differs from the empty object of a message
    // posted without an id.
    fnd::Value messageInfo;
    std::vector<std::string> opened;
    // Compares all fields at once, so a check for one effect also fails on a stray broadcast or an
    // extra opened address.
    bool operator==(const Effect&) const = default;
};
Effect effect() {
    Effect e;
    auto messages = fnd::notifications().posted("PUSH_MESSAGE");
    e.messages = messages.size();
    // The list may be empty, and back() needs an element. Of several posts the last one's
    // information is kept, while the count shows that there were more.
    if (!messages.empty()) e.messageInfo = messages.back().notification.userInfo;
    e.activities = posts("PUSH_ACTIVITY");
    e.opened = fnd::urlOpener().opened();
    return e;
}
void clearEffects() {
    fnd::notifications().clearRecord();
    fnd::urlOpener().clear();
}

struct ActionCase {
    const char* name;
    fnd::Value payload;
    Effect expected;
};
// Type 1 posts the message broadcast, 2 the activity broadcast, and 3 opens the address. The id
// keeps its own kind: "88" arrives as text, 88 as a number. An unknown or absent type, or an
// address that is no URL, expects the empty Effect.
std::vector<ActionCase> actionCases() {
    return {
        {"message", payloadOf(1, "88"), {1, 0, fnd::Value{{"infoId", "88"}}, {}}},
        {"message, number id", payloadOf("1", 88), {1, 0, fnd::Value{{"infoId", 88}}, {}}},
        {"message without id", payloadOf(1), {1, 0, fnd::Value::object(), {}}},
        {"activity", payloadOf(2), {0, 1, nullptr, {}}},
        {"web address",
         payloadOf(3, nullptr, "http://127.0.0.1/news/7"),
         {0, 0, nullptr, {"http://127.0.0.1/news/7"}}},
        {"web address that is none", payloadOf(3, nullptr, "not a url"), {}},
        {"unknown type", payloadOf(5), {}},
        {"no type", payloadOf(nullptr, "9"), {}},
    };
}

TEST_F(AppTest, InUseEveryPayloadAsksFirstAndOnlyViewDetailsActs) {
    launch();
    for (const auto& c : actionCases()) {
        for (const char* answer : {"取消", "查看详情"}) {
            clearEffects();
            auto completions = driver.receiveRemoteNotification(c.payload);
            // The completion is called once, with 0, while the alert is still unanswered; it does
            // not wait for the user's choice.
            EXPECT_EQ(completions, std::vector<int>{0}) << c.name;
            auto alert = driver.alertLog().back();
            EXPECT_EQ(alert.title, "提示") << c.name;
            EXPECT_EQ(alert.message, "您有一条新消息") << c.name;
            EXPECT_EQ(alert.buttons, (std::vector<std::string>{"取消", "查看详情"})) << c.name;
            EXPECT_EQ(alert.cancelIndex, 0) << c.name;
            EXPECT_EQ(effect(), Effect{}) << c.name;  // nothing before the answer
            ASSERT_TRUE(driver.answerAlert(answer)) << c.name;
            // Queued work has to run before the effect is read, or a late action after 取消 would go
            // unnoticed.
            driver.idle();
            EXPECT_EQ(effect(), std::string(answer) == "取消" ? Effect{} : c.expected)
                << c.name << " " << answer;
        }
    }
}

TEST_F(AppTest, APayloadWithoutAlertTextShowsTheAlertWithoutAMessage) {
    launch();
    driver.receiveRemoteNotification(fnd::Value{{"infoType", 2}});
    EXPECT_EQ(driver.alertLog().back().title, "提示");
    // The message must be absent; no substitute text is shown for the missing alert.
    EXPECT_FALSE(driver.alertLog().back().message);
}

TEST_F(AppTest, InTheBackgroundTheActionRunsOnceTheTabBarIsUpWithoutAlert) {
    launchToTabBar();  // the launch page has presented the tab bar
    driver.enterBackground();
    for (const auto& c : actionCases()) {
        clearEffects();
        EXPECT_EQ(driver.receiveRemoteNotification(c.payload), std::vector<int>{0}) << c.name;
        EXPECT_EQ(effect(), Effect{}) << c.name;  // the first look is on a later turn
        driver.idle();
        EXPECT_EQ(effect(), c.expected) << c.name;
        // At one look every half second this spans ten more looks, so a wait left running would
        // act again and raise the counts.
        driver.advance(5);
        EXPECT_EQ(effect(), c.expected) << c.name;  // and only once
    }
    // The log is not cleared in the loop, so this one check covers every payload.
    EXPECT_TRUE(driver.alertLog().empty());
}

// A window whose root page has not presented the tab bar yet, as while the launch page waits.
class WaitTest : public AppTest {
  protected:
    // The window is swapped after launch(), so the delegate then finds a root page that presents
    // nothing until presentTabBar(). Going to the background comes last and puts the payloads on
    // the waiting path, where no alert asks first.
    void SetUp() override {
        AppTest::SetUp();
        launch();
        root = std::make_shared<ui::Page>();
        delegate->window = ui::Window::create();
        delegate->window->setRootViewController(root);
        delegate->window->makeKeyAndVisible();
        driver.enterBackground();
    }
    // A plain page is enough to end the wait, so what counts is that the root presents something,
    // not the class of that page.
    void presentTabBar() { root->presentViewController(std::make_shared<ui::Page>(), false); }
    ui::PagePtr root;
};

TEST_F(WaitTest, TheActionWaitsForTheTabBarLookingEveryHalfSecond) {
    driver.receiveRemoteNotification(payloadOf(1, "88"));
    // About twenty looks pass without a tab bar, and none of them may act.
    driver.advance(10);
    EXPECT_EQ(posts("PUSH_MESSAGE"), 0u);
    presentTabBar();
    // One full interval, so a look falls inside it wherever the last one stood.
    driver.advance(0.5);
    EXPECT_EQ(posts("PUSH_MESSAGE"), 1u);
    EXPECT_EQ(fnd::notifications().posted("PUSH_MESSAGE")[0].notification.userInfo,
              (fnd::Value{{"infoId", "88"}}));
    EXPECT_TRUE(fnd::notifications().posted("PUSH_MESSAGE")[0].onMainThread);
}

TEST_F(WaitTest, TheWaitGivesUpAfterItsLimitAndSaysSo) {
    // The launch page's upload timer repeats; the wait must leave no timer of its own. The
    // launch page's requests are done first: their time-out timers would change the count.
    finishExchanges();
    const auto timersBefore = rt.runtime().mainLoop().pendingTimers();
    driver.receiveRemoteNotification(payloadOf(2));
    // The extra second takes the clock past the limit even if the looks do not fall exactly on it.
    driver.advance(AppDelegate::kPushActionWaitLimit + 1);
    EXPECT_TRUE(fnd::Runtime::current().log().contains("push action 2 dropped"));
    // A tab bar that comes after the limit must not revive the payload: it is dropped, not just
    // late.
    presentTabBar();
    driver.advance(5);
    EXPECT_EQ(posts("PUSH_ACTIVITY"), 0u);
    // Requests still open here could hold time-out timers, so they are finished before the second
    // count just as before the first.
    finishExchanges();
    EXPECT_EQ(rt.runtime().mainLoop().pendingTimers(), timersBefore);
}

// A newer payload replaces the waiting one: the message waits two seconds, the activity arrives,
// and once the tab bar is up only the activity is posted.
TEST_F(WaitTest, OfTwoWaitingPayloadsOnlyTheLatestActsAndOnlyOnce) {
    driver.receiveRemoteNotification(payloadOf(1, "1"));
    driver.advance(2);
    driver.receiveRemoteNotification(payloadOf(2));
    driver.advance(2);
    presentTabBar();
    // Long enough for several looks, so a leftover first wait would show as a message or as a
    // second activity.
    driver.advance(5);
    EXPECT_EQ(posts("PUSH_MESSAGE"), 0u);
    EXPECT_EQ(posts("PUSH_ACTIVITY"), 1u);
}

TEST_F(AppTest, OnTheOwnWindowTheTabBarRootCountsAsReady) {
    // Stored before launch() so that the start already sees it. The tab bar is then the root
    // itself, so readiness cannot depend on a presented page alone.
    fnd::defaults().set(home::kSkinVerKey, "2.0");
    launch();
    driver.enterBackground();
    driver.receiveRemoteNotification(payloadOf(2));
    driver.idle();
    EXPECT_EQ(posts("PUSH_ACTIVITY"), 1u);
}

TEST_F(AppTest, TokenLocalNotificationAndURLsGoToTheirKits) {
    launch();
    auto& app = ui::Application::shared();
    // The explicit length keeps the zero byte; built from the bare literal, the string would end
    // after two bytes. The log line below shows all four in hex.
    app.deliverDeviceToken(std::string("\x01\xab\x00\xff", 4));
    auto push = kits::pushStandIn().calls.named("registerDeviceToken");
    ASSERT_EQ(push.size(), 1u);
    EXPECT_TRUE(fnd::Runtime::current().log().contains("test:<01ab00ff>"));
    EXPECT_EQ(fnd::defaults().stringForKey(VQApns::kDeviceTokenKey), "");  // the token is kept nowhere

    app.deliverRegistrationError("no network");
    EXPECT_TRUE(fnd::Runtime::current().log().contains("DeviceToken 获取失败，原因：no network"));

    fnd::Value note{{"body", "hi"}};
    app.deliverLocalNotification(note);
    EXPECT_TRUE(fnd::Runtime::current().log().contains("接收本地通知啦！！！"));
    auto shown = kits::pushStandIn().calls.named("showLocalNotificationAtFront");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].args, fnd::Value::array({note, ""}));

    // The older delivery only hands the payload on.
    delegate->applicationDidReceiveRemoteNotification(app, payloadOf(2));
    EXPECT_EQ(kits::pushStandIn().calls.named("handleNotification").size(), 1u);
    EXPECT_EQ(posts("PUSH_ACTIVITY"), 0u);

    // Both answers are tried, so an entry point that returned a constant instead of the kit's own
    // answer would fail.
    for (bool handled : {true, false}) {
        kits::shareStandIn().handlesUrls = handled;
        EXPECT_EQ(driver.openURL("wx0123456789abcdef://oauth", "com.tencent.xin"), handled);
        EXPECT_EQ(delegate->applicationHandleOpenURL(app, "wx0123456789abcdef://oauth"), handled);
    }
    // Two answers times two entry points: each call reached the kit.
    EXPECT_EQ(kits::shareStandIn().calls.named("handleOpenUrl").size(), 4u);
}

// The payload reader on shapes a push service may send: what is not of its type reads as absent.
TEST(PushPayloadTest, OddShapesReadAsAbsentFields) {
    struct Case {
        const char* json;
        std::string url;
        fnd::Value infoId;
        long type;
        std::optional<std::string> alert;
    };
    // A numeric string counts as a type, and "2abc" yields its leading 2; a list or a missing type
    // reads as 0. An alert that is not text is absent. A payload whose top level is no object
    // gives nothing, so the infoType inside the list is not picked up.
    const Case cases[] = {
        {R"({"aps":{"alert":"新消息"},"infoType":"3","infoId":7,"url":"http://a/b"})", "http://a/b", 7, 3,
         "新消息"},
        {R"({"aps":{"alert":{"body":"x"}},"infoType":[1],"url":5})", "", nullptr, 0, std::nullopt},
        {R"({"aps":"alert","infoType":"2abc","infoId":null})", "", nullptr, 2, std::nullopt},
        {R"([{"infoType":1}])", "", nullptr, 0, std::nullopt},
        {R"("text")", "", nullptr, 0, std::nullopt},
        {"null", "", nullptr, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        // The result is dereferenced unchecked, so each case must be well-formed JSON; even the
        // text null has to parse to a value.
        const PushPayload p = readPushPayload(*fnd::parseJson(c.json));
        EXPECT_EQ(p.url, c.url) << c.json;
        EXPECT_EQ(p.infoId, c.infoId) << c.json;
        EXPECT_EQ(p.type, c.type) << c.json;
        EXPECT_EQ(p.alert, c.alert) << c.json;
    }
}

}  // namespace
