// The access gates of the menus, against the local service for the member login by VIN.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "VQ.IOS.SDK/VQAlertRoute.h"
#include "VQ.IOS.SDK/VQSession.h"
#include "connection/MemberProfile.h"
#include "connection/MemberProfileKeys.h"
#include "connection/Messages.h"
#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "foundation/Deployment.h"
#include "foundation/Text.h"
#include "net/Reachability.h"
#include "ui/AlertView.h"

namespace {

constexpr const char* kVin = "LVMA1234567890123";

// Every test here starts as a logged-in user on forced Wi-Fi, with one member in the simulated
// world under kVin. From that state a test removes or presets stored flags to stop a tap at the
// gate it wants: the app login, the member login by VIN, or the membership check.
class GateTest : public menutest::MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        VQSession::resetForTesting();
        VQAlertRoute::clearShown();
        net::reachability::force(net::NetworkStatus::ReachableViaWiFi);
        world->addMember(kVin, fnd::Value{{"userid", "U1"}, {"ISMEMBER", "1"}});
        fnd::defaults().set(session::kLoggedInKey, "1");
    }
    void TearDown() override {
        MenuTest::TearDown();
        // The forced status is set through a free function and does not belong to the fixture, so
        // it has to be lifted here or the next test would inherit Wi-Fi.
        net::reachability::force(std::nullopt);
    }

    sim::HttpService& http() { return service->http(); }
};

TEST_F(GateTest, MemberLoginRunsBeforeTheBookingPagesAndOpensThemOnlyOnSuccess) {
    struct Case {
        const char* name;
        const char* profileVin;  // nullptr: no profile file
        const char* menu;
        int section, row;
        const char* opened;
        bool loggedIn;
    };
    const Case cases[] = {
        {"我的预约, lower-case VIN", "lvma1234567890123", "VQMyController", 0, 2, "VQMyAppointController",
         true},
        {"保养维修预约", kVin, "VQQueryController", 0, 1, "VQMaintainQueryController", true},
        {"代办预约, member", kVin, "VQQueryController", 0, 0, "VQScheduleController", true},
        {"unknown VIN", "LVMA0000000000000", "VQMyController", 0, 2, "", false},
        {"no profile file", nullptr, "VQMyController", 0, 2, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags and the profile are cleared each round. A login flag left by a successful
        // case would make the next tap skip the request that this test expects first.
        fnd::defaults().remove(loginByVin::kKorvionIsLogin);
        fnd::defaults().remove(member::kIsMember);
        ProfileFile::remove();
        if (c.profileVin) {
            ASSERT_TRUE(ProfileFile::write({{"userId", "u1"}, {"vin", c.profileVin}}));
        }
        http().clearReceived();
        // The alert log keeps growing over the cases, so each one is judged by the difference: no
        // new entry after a success, exactly one after a failure.
        const size_t alertsBefore = driver.alertLog().size();

        show(c.menu);
        EXPECT_EQ(tapRow(c.section, c.row), c.opened);
        // The member login first; what the opened page asks for comes after it.
        ASSERT_GE(http().received().size(), 1u);
        EXPECT_EQ(http().received()[0].functionCode, msg::loginByVin.code);
        const auto params = http().received()[0].parameters;
        if (c.profileVin) {
            // The profile's "lvma1234567890123" goes out as "LVMA1234567890123", the spelling
            // under which the member was added.
            EXPECT_EQ(params["LOGIN"], fnd::toUpper(c.profileVin));
        } else {
            // Without a profile the request is still sent, but the LOGIN key is absent rather than
            // empty.
            EXPECT_FALSE(params.contains("LOGIN"));
        }
        EXPECT_EQ(params["devicetype"], "2");
        // The flag is stored on success only, so a failed login does not let later taps through.
        EXPECT_EQ(fnd::defaults().has(loginByVin::kKorvionIsLogin), c.loggedIn);
        EXPECT_FALSE(menu->MYactivity()->isAnimating());
        const auto log = driver.alertLog();
        if (c.loggedIn) {
            EXPECT_EQ(log.size(), alertsBefore);
            // "U1" is the userid of the world's member record; the profile holds "u1", so the
            // session id must come from the reply.
            EXPECT_EQ(VQSession::sessionUserId(), "U1");
        } else {
            ASSERT_EQ(log.size(), alertsBefore + 1);
            EXPECT_EQ(log.back().title, "此功能暂不能使用");
            EXPECT_EQ(log.back().message, "您还没有专营店相关信息");
            EXPECT_EQ(log.back().buttons, std::vector<std::string>{"确定"});
            driver.answerAlert("确定");
        }
    }
}

TEST_F(GateTest, LaterTapsSkipTheMemberLoginAndANonMemberGetsTheMembershipAlert) {
    ASSERT_TRUE(ProfileFile::write({{"vin", kVin}}));
    fnd::defaults().set(loginByVin::kKorvionIsLogin, "1");
    fnd::defaults().set(member::kIsMember, "0");
    show("VQQueryController");
    EXPECT_EQ(tapRow(0, 0), "");
    // The refusal comes from the stored "0" alone: the world's record for this VIN says ISMEMBER
    // "1", and nobody asked for it.
    EXPECT_TRUE(http().received().empty());
    ASSERT_FALSE(driver.alertLog().empty());
    // This alert carries no title at all, unlike the one for a failed member login.
    EXPECT_FALSE(driver.alertLog().back().title);
    EXPECT_EQ(driver.alertLog().back().message, "该功能只对会员开放！");
    driver.answerAlert("确定");

    // The member-only row aside, the same user opens the other booking page at once.
    EXPECT_EQ(tapRow(0, 1), "VQMaintainQueryController");
    EXPECT_TRUE(http().received().empty());
}

// The app login is checked before the member login. Had the tap reached the later gate, a request
// would have been received.
TEST_F(GateTest, NotLoggedInOpensTheLoginPageWithoutAnyRequest) {
    fnd::defaults().remove(session::kLoggedInKey);
    show("VQMyController");
    EXPECT_EQ(tapRow(0, 2), "登录");
    EXPECT_TRUE(http().received().empty());
    EXPECT_TRUE(driver.alertLog().empty());
}

}  // namespace
