#include <gtest/gtest.h>

#include "kits/PushChannel.h"
#include "platform/kits/KitsFixture.h"

namespace {

using namespace kits;
using kitstest::KitsTest;

TEST_F(KitsTest, PushRecordsTheStartUpCallsAndTheBindAnswerComesOnMain) {
    auto launch = fnd::Value::object({{"remote", {{"infoType", 1}}}});
    PushChannel::registerChannel(launch, "KEY", 1, "", "", "", true);
    PushChannel::handleNotification(launch["remote"]);
    // The token is raw bytes and not text, so it is built with an explicit length of three.
    PushChannel::registerDeviceToken(std::string("\x01\x02\xff", 3));
    PushChannel::showLocalNotificationAtFront(fnd::Value::object({{"body", "x"}}), "");
    PushChannel::scheduleLocalNotification({5, "这是本地通知", 3, {"打开", "关闭"}, nullptr});
    fnd::Value got;
    bool onMain = false;
    PushChannel::bindChannel([&](const fnd::Value& result, const std::optional<KitError>& error) {
        got = result;
        onMain = fnd::isMainThread() && !error;
    });
    EXPECT_EQ(pushStandIn().calls.ops(),
              (std::vector<std::string>{"registerChannel", "handleNotification", "registerDeviceToken",
                                        "showLocalNotificationAtFront", "scheduleLocalNotification",
                                        "bindChannel"}));
    EXPECT_EQ(pushStandIn().calls.named("registerChannel")[0].args[2], 1);
    EXPECT_EQ(pushStandIn().scheduled()[0].actions[1], "关闭");

    EXPECT_TRUE(pushStandIn().binds.answer({defaultPushBinding(), std::nullopt}));
    // The answer has been accepted, but the callback has not run: it waits for the loop, so the
    // result is still null here.
    EXPECT_TRUE(got.is_null());
    rt.runUntilIdle();
    EXPECT_TRUE(onMain);
    EXPECT_EQ(got["channel_id"], "4715203398216650231");

    // A remote notification reaches the receiver the host wired up, on main.
    EXPECT_FALSE(pushStandIn().deliverRemoteNotification({{"infoType", 3}}));
    // With no handler set the delivery above returns false. Once one is set it returns true, and
    // the payload arrives with the next run of the loop.
    fnd::Value payload;
    pushStandIn().setRemoteNotificationHandler([&](const fnd::Value& p) { payload = p; });
    EXPECT_TRUE(pushStandIn().deliverRemoteNotification({{"infoType", 3}, {"url", "http://a/"}}));
    rt.runUntilIdle();
    EXPECT_EQ(payload["url"], "http://a/");
}

}  // namespace
