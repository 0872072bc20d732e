// The login page against the local service: the outcome table, what a login stores, the
// password on the wire, failures and time-outs.

#include <gtest/gtest.h>

#include <filesystem>

#include "AccountFixture.h"
#include "account/VQPersonInfoController.h"
#include "account/userLoginViewController.h"
#include "connection/MemberProfile.h"
#include "connection/Messages.h"
#include "connection/SHAHelper.h"
#include "connection/SessionKeys.h"
#include "connection/writeJournal.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Notifications.h"
#include "net/Reachability.h"

namespace {

using accounttest::AccountTest;
using accounttest::kPassword;
using accounttest::kUserName;
using accounttest::kVin;

// Logs in through the page's own fields and button against the local service, then checks what
// came of it: alerts, stored defaults, the profile file, the navigation stack and the requests the
// service received. A test that wants a particular reply scripts it on the socket before the tap;
// without a script the service answers from its own accounts. Results are looked at after
// finishExchanges, because the tap only starts the exchange. The member login by VIN follows in
// the background, so tests that depend on it wait for its stored key as well.
class LoginTest : public AccountTest {
  protected:
    void SetUp() override {
        AccountTest::SetUp();
        page = open<userLoginViewController>(userLoginViewController::kSceneId);
    }

    // Types both fields and taps the login button as a person would.
    void typeAndTap(const std::string& name, const std::string& secret) {
        // A failed ASSERT here leaves only this helper. The calling test records the failure and
        // still runs on to its own checks.
        ASSERT_TRUE(driver.type("userID", name));
        ASSERT_TRUE(driver.type("password", secret));
        ASSERT_TRUE(driver.tap("loginButton"));
    }
    bool buttonEnabled() { return page->loginButton.lock()->isEnabled(); }
    // The login page sits above the root, so a stack of one means that it has been popped.
    bool onRoot() { return stack->viewControllers().size() == 1; }

    // Holding the page here keeps it alive after a successful login pops it, so buttonEnabled can
    // still lock the page's weak button pointer.
    std::shared_ptr<userLoginViewController> page;
};

// A success reply with `keys` top-level keys in all, "session" among them when asked.
std::string successBody(int keys, bool withSession) {
    fnd::Value v{{"errCode", "0"}};
    if (withSession) v["session"] = "S-scripted";
    v["userId"] = "20000002";
    v["vin"] = kVin;
    // The count starts at the keys already present and adds one per round. For 11 keys with a
    // session, four are there, so k4 to k10 add seven; without a session it is three plus k3 to
    // k10. Asking for fewer keys than are already there adds none.
    for (int i = static_cast<int>(v.size()); i < keys; ++i) v["k" + std::to_string(i)] = "v";
    return fnd::toJson(v);
}

// One scripted reply and what must follow from it. The name becomes part of the test's name, so it
// has to be unique and free of blanks and punctuation.
struct OutcomeCase {
    const char* name;
    std::string body;
    bool loggedIn;
    std::string alert;  // "title|message", "" for none
};

class LoginOutcomeTest : public LoginTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(LoginOutcomeTest, ReplyDecidesLoginAndAlert) {
    const auto& c = GetParam();
    sim::SocketReply reply;
    reply.body = c.body;
    // The script must be in place before the tap, or the service would answer from its own
    // accounts.
    service->socket().script(msg::loginUser, reply);
    typeAndTap(kUserName, kPassword);
    finishExchanges();

    // The whole list is compared, so a second, unexpected alert fails the case just as a missing
    // one does.
    EXPECT_EQ(alerts(), c.alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.alert});
    // The logged-in key, the profile file and the return to the root stand or fall together; a
    // refused login must leave none of them behind.
    EXPECT_EQ(fnd::defaults().has(session::kLoggedInKey), c.loggedIn);
    EXPECT_EQ(fnd::files::exists(ProfileFile::path()), c.loggedIn);
    EXPECT_EQ(onRoot(), c.loggedIn);
    EXPECT_TRUE(buttonEnabled());
    if (c.loggedIn) {
        // Parsing the body again is possible here because the replies expected to log in are all
        // valid JSON; the HTML case takes the other branch. A success without a session still logs
        // in but stores no conversation id.
        const bool hasSession = fnd::parseJson(c.body)->contains("session");
        EXPECT_EQ(fnd::defaults().has(session::kConversationIdKey), hasSession);
        EXPECT_EQ(fnd::notifications().posted("USERLOGIN").size(), 1u);
    } else {
        EXPECT_FALSE(fnd::defaults().has(session::kConversationIdKey));
    }
}

// The first three cases pin the limit on the number of keys: with errCode 0, eleven keys log in
// and ten do not, whereas a missing session does no harm. Both account error codes share one
// alert, and any other code, no code or a body that is not JSON gets the general one.
INSTANTIATE_TEST_SUITE_P(
    Replies, LoginOutcomeTest,
    ::testing::Values(
        OutcomeCase{"ElevenKeys", successBody(11, true), true, ""},
        OutcomeCase{"ElevenKeysWithoutSession", successBody(11, false), true, ""},
        OutcomeCase{"ExactlyTenKeys", successBody(10, true), false, "登录失败|请使用用户名或者VIN码重新登录"},
        OutcomeCase{"UnknownUserCode", fnd::toJson({{"errCode", msg::kErrUnknownUser}, {"errDesc", "x"}}),
                    false, "用户名或者密码错误|"},
        OutcomeCase{"WrongPasswordCode", fnd::toJson({{"errCode", msg::kErrWrongPassword}, {"errDesc", "x"}}),
                    false, "用户名或者密码错误|"},
        OutcomeCase{"OtherCode", R"({"errCode":"5","errDesc":"x"})", false, "登录失败|请核对用户名和密码"},
        OutcomeCase{"NoErrCode", R"({"errDesc":"x"})", false, "登录失败|请核对用户名和密码"},
        OutcomeCase{"NotJson", "<html>busy</html>", false, "登录失败|请核对用户名和密码"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginTest, RealLoginStoresSessionFileAsSentAndStartsMemberLogin) {
    typeAndTap(kUserName, kPassword);
    finishExchanges();
    ASSERT_TRUE(alerts().empty()) << alerts().front();
    EXPECT_TRUE(onRoot());
    EXPECT_EQ(fnd::defaults().stringForKey(session::kLoggedInKey), "1");
    // The stored id must be the one the service holds for this user, not merely some value.
    EXPECT_EQ(fnd::defaults().stringForKey(session::kConversationIdKey), world->findUser(kUserName)->session);
    auto profile = ProfileFile::read();
    ASSERT_TRUE(profile);
    EXPECT_EQ(fnd::stringMember(*profile, "dcmNo"), "860000000000777");
    // The member login by VIN runs in the background with the profile's VIN.
    ASSERT_TRUE(rt.runUntil([&] { return fnd::defaults().has(loginByVin::kKorvionIsLogin); }));
    auto posts = service->http().received();
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ(posts.front().functionCode, msg::loginByVin.code);
    EXPECT_EQ(fnd::stringMember(posts.front().parameters, "LOGIN"), kVin);
}

TEST_F(LoginTest, ProfileFileHoldsTheReplyBytesExactly) {
    // Spacing, key order and keys no page reads all survive.
    sim::SocketReply reply;
    // Twelve top-level keys, enough to count as a success. The odd spacing and the array would
    // change if the page parsed the reply and wrote it out again.
    reply.body =
        "{ \"zeta\": \"1\", \"errCode\":\"0\",\"session\":\"S9\", \"vin\":\"\" ,\"a\":1,\"b\":2,\"c\":3,"
        "\"d\":4,\"e\":5,\"f\":6,\"g\":7,\"h\":[1, 2] }";
    service->socket().script(msg::loginUser, reply);
    typeAndTap(kUserName, kPassword);
    finishExchanges();
    // A missing file reads as an empty string here, which cannot equal the body, so it fails the
    // check rather than the read.
    EXPECT_EQ(fnd::files::read(ProfileFile::path()).value_or(""), reply.body);
    EXPECT_EQ(fnd::defaults().stringForKey(session::kConversationIdKey), "S9");
}

TEST_F(LoginTest, PasswordLeavesOnlyAsItsDigest) {
    const std::string name = " vmaab12c3d4000777 ";  // blanks and lower case go as typed
    typeAndTap(name, kPassword);
    finishExchanges();
    auto sent = bodiesOf(msg::loginUser);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(fnd::stringMember(sent[0], "userId"), name);
    EXPECT_EQ(fnd::stringMember(sent[0], "passWord"), SHAHelper::getSha512(kPassword));
    EXPECT_TRUE(sent[0].contains("channelId"));
    EXPECT_EQ(fnd::stringMember(sent[0], "deviceType"), "0");  // the template's own key
    // Looks through every request the socket received, not just the login, for the plain password.
    for (const auto& r : service->socket().received()) EXPECT_EQ(r.body.find(kPassword), std::string::npos);
    auto& log = rt.runtime().log();
    EXPECT_FALSE(log.contains(kPassword));
    // The digest is what the service accepts as the password, so it must stay out of the log too.
    EXPECT_FALSE(log.contains(SHAHelper::getSha512(kPassword)));
    EXPECT_TRUE(page->password.lock()->isSecureTextEntry());
}

TEST_F(LoginTest, WrongPasswordAtTheServiceShowsItsAlertAndStoresNothing) {
    typeAndTap(kUserName, "not-it");
    finishExchanges();
    EXPECT_EQ(alerts(), std::vector<std::string>{"用户名或者密码错误|"});
    EXPECT_FALSE(fnd::defaults().has(session::kLoggedInKey));
    EXPECT_FALSE(ProfileFile::read());
}

TEST_F(LoginTest, ProfileNotWrittenLeavesNoHalfLogin) {
    // A folder where the file should go makes the write fail.
    fnd::files::createDirectories(ProfileFile::path());
    typeAndTap(kUserName, kPassword);
    finishExchanges();
    EXPECT_EQ(alerts(), std::vector<std::string>{"获取登录信息失败|"});
    EXPECT_FALSE(fnd::defaults().has(session::kLoggedInKey));
    EXPECT_FALSE(fnd::defaults().has(session::kConversationIdKey));
    EXPECT_FALSE(onRoot());
    // Gives a member login started by mistake time to reach the service, so that the empty list
    // below means something.
    rt.runUntilIdle();
    EXPECT_TRUE(service->http().received().empty());
}

TEST_F(LoginTest, ReadTimeOutShowsTimeOutThenBusyAndEnablesTheButton) {
    sim::SocketReply silent;
    silent.silent = true;
    service->socket().script(msg::loginUser, silent);
    // Taken before the tap, so the difference below covers the whole wait, which must be at least
    // 15 seconds.
    const double start = rt.now();
    typeAndTap(kUserName, kPassword);
    // The button stays off while the request is out, which keeps a second tap from starting
    // another login.
    EXPECT_FALSE(buttonEnabled());
    finishExchanges(120);
    EXPECT_GE(rt.now() - start, 15.0);
    // Both alerts are expected, in this order. The outer parentheses keep the macro from splitting
    // its arguments at the commas inside the braces.
    EXPECT_EQ(alerts(),
              (std::vector<std::string>{"请求数据超时|网络环境差，请稍后再试", "服务器繁忙|请稍后再试"}));
    EXPECT_TRUE(buttonEnabled());
    EXPECT_FALSE(onRoot());
}

TEST_F(LoginTest, NothingIsSentWithoutNetworkOrWithAnEmptyField) {
    struct Case {
        std::string name, secret;
        bool offline;
        std::string alert;
    };
    // Each case breaks one condition only: the offline one has both fields filled, and the others
    // have a network and one empty field. The offline alert has no title, hence the leading bar.
    const Case cases[] = {
        {kUserName, kPassword, true, "|检测到当前网络不可用,请联网后重试"},
        {"", kPassword, false, "用户名密码不能为空|"},
        {kUserName, "", false, "用户名密码不能为空|"},
    };
    for (const auto& c : cases) {
        if (c.offline) net::reachability::force(net::NetworkStatus::NotReachable);
        page->userID.lock()->setText(c.name);
        page->password.lock()->setText(c.secret);
        ASSERT_TRUE(driver.tap("loginButton"));
        driver.settle();
        // Lifts the forced status once the tap has been handled, so the next case runs with the
        // network back.
        net::reachability::force(std::nullopt);
        ASSERT_FALSE(driver.alertLog().empty());
        const auto last = driver.alertLog().back();
        EXPECT_EQ(last.title.value_or("") + "|" + last.message.value_or(""), c.alert);
        // The alert is answered so that it is gone before the next case taps the button.
        ASSERT_TRUE(driver.answerAlert("确定"));
        EXPECT_TRUE(buttonEnabled());
    }
    EXPECT_TRUE(service->socket().received().empty());
}

TEST_F(LoginTest, PasswordOfBlanksIsSentAndRegistrationLoginLeavesTheButton) {
    sim::SocketReply refused;
    // A refusal keeps the login page open for the second half of the test.
    refused.body = fnd::toJson({{"errCode", msg::kErrWrongPassword}});
    service->socket().script(msg::loginUser, refused);
    typeAndTap(kUserName, "   ");
    finishExchanges();
    ASSERT_EQ(bodiesOf(msg::loginUser).size(), 1u);
    // Three blanks pass the empty-field check and are hashed as typed, without trimming.
    EXPECT_EQ(fnd::stringMember(bodiesOf(msg::loginUser)[0], "passWord"), SHAHelper::getSha512("   "));

    // Switched off by hand, so that a login which turned the button on would show.
    page->loginButton.lock()->setEnabled(false);
    // The second argument is already a digest: it arrives at the service unchanged, not hashed
    // again.
    page->loginWithUserId("new-user", "DIGEST==");
    EXPECT_FALSE(buttonEnabled());  // the registration page's login does not touch it
    ASSERT_TRUE(rt.runUntil([&] { return bodiesOf(msg::loginUser).size() == 2; }));
    EXPECT_EQ(fnd::stringMember(bodiesOf(msg::loginUser)[1], "passWord"), "DIGEST==");
}

}  // namespace

namespace {

// The data file: the demo account exists only when the service was given its password, and its
// car passes the app's own VIN check.
TEST(AccountDataset, DemoAccountNeedsItsPasswordSetting) {
    vtest::TestRuntime rt;
    auto without = sim::LocalService::demoWorld("", std::nullopt);
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->findUser(sim::World::kDemoUserName));
    auto with = sim::LocalService::demoWorld("", std::string("demo-pw"));
    ASSERT_TRUE(with);
    // Looked up by VIN here and by user name above; both must lead to the same account.
    auto demo = with->findUser(sim::World::kDemoVin);
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->userName, sim::World::kDemoUserName);
    EXPECT_EQ(demo->passwordDigest, SHAHelper::getSha512("demo-pw"));
    // A login reply needs more than ten keys to be accepted, so a smaller demo profile could not
    // log in.
    EXPECT_GT(demo->profile.size(), 10u);
    EXPECT_TRUE(with->member(sim::World::kDemoVin));
    EXPECT_TRUE(with->car(sim::World::kDemoVin));
    EXPECT_TRUE(writeJournal::VinIsRight(sim::World::kDemoVin));
}

}  // namespace

namespace {

// Every file a login leaves in the home folder holds personal data or the session: the profile,
// the stored defaults with the session id, the usage journal. None is readable by others.
TEST_F(LoginTest, FilesALoginLeavesAreReadableByTheUserOnly) {
    typeAndTap(kUserName, kPassword);
    finishExchanges();
    ASSERT_TRUE(rt.runUntil([&] { return fnd::defaults().has(loginByVin::kKorvionIsLogin); }));
    open<VQPersonInfoController>(VQPersonInfoController::kSceneId);  // its first usage record
    finishExchanges();
    // Writes the defaults out now, so that their file is there for the walk below.
    fnd::defaults().synchronize();
    ASSERT_TRUE(writeJournal::currentJournalName());
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(rt.home())) {
        if (!entry.is_regular_file()) continue;
        // The mask keeps the nine read, write and execute bits and drops special ones such as
        // setuid, so the comparison is with exactly 0600.
        const auto mode = entry.status().permissions() & std::filesystem::perms::all;
        files.push_back(entry.path().lexically_relative(rt.home()).string());
        EXPECT_EQ(mode, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << files.back();
    }
    // Without a minimum, a walk that found no files would pass. On failure the list shows which
    // were there.
    EXPECT_GE(files.size(), 3u) << ::testing::PrintToString(files);
}

}  // namespace
