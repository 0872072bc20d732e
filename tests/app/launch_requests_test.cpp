// The launch page's four requests against the local service, and what their replies leave in
// the store and on screen.

#include <gtest/gtest.h>

#include "LaunchFixture.h"
#include "app/OpenViewController.h"
#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "connection/writeJournal.h"
#include "foundation/Device.h"
#include "foundation/Files.h"
#include "foundation/Log.h"

namespace {

using launchtest::LaunchTest;
using sim::SocketReply;

// Counts by title and tag together, so other alerts do not matter. The driver's log starts anew
// with each show(), which lets callers expect exactly 0 or 1 per start.
int updateAlerts(const ui::Driver& driver) {
    int n = 0;
    for (const auto& a : driver.alertLog()) n += a.title == "有新版本" && a.tag == 1000;
    return n;
}

// Without a login only the two requests that need no account are sent. The channel upload still
// carries userId, as an empty string.
TEST_F(LaunchTest, LoggedOutStartChecksTheVersionAndUploadsTheChannelOnly) {
    offerUpdate();
    show();
    auto version = received(msg::checkAppVersion);
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(version[0]["appNo"], "VELMOAPP");
    EXPECT_EQ(version[0]["deviceType"], "0");

    auto channel = received(msg::uploadPushChannel);
    ASSERT_EQ(channel.size(), 1u);
    // Compares the whole body, so an extra field fails the test as surely as a missing or changed
    // one.
    EXPECT_EQ(channel[0], (fnd::Value{{"userId", ""},
                                      {"channelId", "4715203398216650231"},
                                      {"userIdMsgPush", "1093382746501288410"},
                                      {"requestId", "2318807461"},
                                      {"deviceType", "4"},
                                      {"tag", ""},
                                      {"versionNo", "1.0"},
                                      {"phoneType", "iPhone 6S (A1549/A1586)"}}));
    EXPECT_TRUE(received(msg::queryActivityImage).empty());
    EXPECT_TRUE(received(msg::completeTask).empty());
    // A fresh installation records its version and claims nothing.
    EXPECT_EQ(fnd::defaults().stringForKey(OpenViewController::kAppVersionKey), "1.0");
    // This key is filled from the activity image reply, and a logged-out start never asks for it.
    EXPECT_FALSE(fnd::defaults().has(OpenViewController::kImgUrlKey));

    // The world offers build 2 to an app of build 1; "确定" opens its download page, which the
    // content server serves.
    ASSERT_EQ(updateAlerts(driver), 1);
    ASSERT_TRUE(driver.answerAlert("确定"));
    // Taken from the world's data rather than written out, because the address depends on where
    // the local content server runs.
    const std::string download = fnd::stringMember(launchData(), "downloadAddr");
    EXPECT_EQ(fnd::urlOpener().opened(), std::vector<std::string>{download});
    EXPECT_EQ(download, service->contentBase() + "/download.html");

    // The replies reach the log as their size, code and keys only.
    auto& log = rt.runtime().log();
    EXPECT_FALSE(log.contains(download));
    EXPECT_TRUE(log.contains("检查更新：")) << ::testing::PrintToString(log.lines());
    for (const auto& line : log.lines())
        if (line.rfind("检查更新：", 0) == 0 || line.rfind("pushstr is :", 0) == 0) {
            // The text has to match from the size up to the first key, so a line that printed the
            // reply's body instead would fail.
            EXPECT_NE(line.find(" bytes, errCode 0, keys errCode"), std::string::npos) << line;
        }
}

TEST_F(LaunchTest, TheDefaultWorldOffersNoUpdate) {
    show();
    EXPECT_EQ(received(msg::checkAppVersion).size(), 1u);
    EXPECT_EQ(updateAlerts(driver), 0);
}

// The app is build 1. "2" and the JSON number 10 are higher and raise the alert; "1" is equal, "0"
// lower, and "abc" or a missing versionNo gives no number to compare. With errCode "1" even
// version 9 is ignored.
TEST_F(LaunchTest, UpdateAlertOnlyForAHigherNumericVersion) {
    struct Case {
        fnd::Value reply;
        bool alert;
    };
    const Case cases[] = {
        {{{"errCode", "0"}, {"versionNo", "2"}, {"downloadAddr", "http://h/d"}}, true},
        {{{"errCode", "0"}, {"versionNo", 10}, {"downloadAddr", "http://h/d"}}, true},
        {{{"errCode", "0"}, {"versionNo", "1"}, {"downloadAddr", "http://h/d"}}, false},
        {{{"errCode", "0"}, {"versionNo", "0"}}, false},
        {{{"errCode", "0"}, {"versionNo", "abc"}}, false},
        {{{"errCode", "0"}}, false},
        {{{"errCode", "1"}, {"versionNo", "9"}}, false},
    };
    for (const auto& c : cases) {
        // The reply must be scripted before show(), since the page sends its version check while
        // starting.
        service->socket().script(msg::checkAppVersion, SocketReply::json(c.reply));
        show();  // each start is a fresh app
        EXPECT_EQ(updateAlerts(driver), c.alert ? 1 : 0) << c.reply.dump();
    }
    // A body that is no JSON shows nothing either.
    SocketReply garbage;
    garbage.body = "{versionNo";
    service->socket().script(msg::checkAppVersion, garbage);
    show();
    EXPECT_EQ(updateAlerts(driver), 0);
}

TEST_F(LaunchTest, AlertWithoutAValidAddressOpensNothing) {
    // Version 5 is above build 1, so the alert does appear; only the address is unusable, and
    // confirming must then open nothing.
    service->socket().script(
        104, 4, SocketReply::json({{"errCode", "0"}, {"versionNo", "5"}, {"downloadAddr", "no address"}}));
    show();
    ASSERT_TRUE(driver.answerAlert("确定"));
    EXPECT_TRUE(fnd::urlOpener().opened().empty());
}

// Stores the profile and the login flag before any show(), because the launch requests take the
// account from them as the page starts.
class LoggedInLaunchTest : public LaunchTest {
  protected:
    void SetUp() override {
        LaunchTest::SetUp();
        // No VIN: the background member login has nothing to do here.
        ASSERT_TRUE(ProfileFile::write({{"userId", "10000001"}, {"userName", "volma"}}));
        fnd::defaults().set(session::kLoggedInKey, "1");
    }
};

// Three starts share one store: the first claim is refused, the second accepted, and the third
// start sends none. The received requests add up over the starts, hence the counts 1, 2 and 2.
TEST_F(LoggedInLaunchTest, ActivityImageAndTheUpdateClaimAreStoredOnSuccessOnly) {
    // A stored "0.9" against the running "1.0" is what marks this start as an update and triggers
    // the claim.
    fnd::defaults().set(OpenViewController::kAppVersionKey, "0.9");
    offerUpdate();
    // Only the claim is scripted to fail. The other requests get the world's own replies, so the
    // image address below is stored in spite of the refusal.
    service->socket().script(msg::completeTask, SocketReply::json({{"errCode", "1"}, {"errDesc", "busy"}}));
    show();
    ASSERT_EQ(received(msg::queryActivityImage).size(), 1u);
    EXPECT_EQ(received(msg::queryActivityImage)[0], (fnd::Value{{"userId", "10000001"}}));
    EXPECT_EQ(fnd::defaults().stringForKey(OpenViewController::kImgUrlKey),
              fnd::stringMember(launchData(), "imgUrl"));
    EXPECT_EQ(received(msg::uploadPushChannel).at(0)["userId"], "10000001");
    // A refused claim leaves the old version: the next start claims again.
    ASSERT_EQ(received(msg::completeTask).size(), 1u);
    EXPECT_EQ(fnd::defaults().stringForKey(OpenViewController::kAppVersionKey), "0.9");

    service->socket().clearScripts();
    show();
    ASSERT_EQ(received(msg::completeTask).size(), 2u);
    EXPECT_EQ(received(msg::completeTask)[1],
              (fnd::Value{{"userId", "10000001"}, {"taskId", "1004"}, {"taskPoint", "20"}}));
    // One entry for two requests: the scripted refusal was answered without the world recording a
    // claim.
    EXPECT_EQ(world->section("taskClaims").size(), 1u);
    EXPECT_EQ(fnd::defaults().stringForKey(OpenViewController::kAppVersionKey), "1.0");

    show();  // claimed once per version
    EXPECT_EQ(received(msg::completeTask).size(), 2u);

    // "确定" on the update alert writes its journal event.
    ASSERT_TRUE(driver.answerAlert("确定"));
    auto name = writeJournal::currentJournalName();
    ASSERT_TRUE(name);
    // The semicolons on both sides make sy31 match as a whole field of the journal line, not as
    // part of a longer value.
    EXPECT_NE(fnd::files::read(*writeJournal::journalPath(*name)).value_or("").find(";sy31;"),
              std::string::npos);
}

// The lookup takes the exact identifier. One without an entry, such as "iPhone9,1", comes back
// unchanged, and an empty one stays empty.
TEST(DeviceModels, KnownIdentifiersGetTheirNameOthersStayAsTheyAre) {
    const std::pair<const char*, const char*> cases[] = {
        {"iPhone3,2", "iPhone 4 (A1332)"},
        {"iPhone8,2", "iPhone 6S Plus (A1549/A1586)"},
        {"iPad2,4", "iPad 2 (A1395+New Chip)"},
        {"x86_64", "iPhone Simulator"},
        {"iPhone9,1", "iPhone9,1"},
        {"", ""},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(OpenViewController::deviceModelName(id), name) << id;
}

}  // namespace
