// The app's HTTP road against the local service: member login by VIN, the wrapper's re-login,
// the background login and the logout.
#include <gtest/gtest.h>

#include <set>

#include "VQ.IOS.SDK/VQAlertRoute.h"
#include "VQ.IOS.SDK/VQApns.h"
#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "VQ.IOS.SDK/VQSession.h"
#include "connection/AppKeys.h"
#include "connection/MemberProfile.h"
#include "connection/MemberProfileKeys.h"
#include "connection/Messages.h"
#include "connection/MyHttpRequest.h"
#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "connection/clearLoginState.h"
#include "connection/writeJournal.h"
#include "foundation/Deployment.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Runtime.h"
#include "foundation/UserDefaults.h"
#include "net/Reachability.h"
#include "service/HttpService.h"
#include "support/Replies.h"
#include "support/TestRuntime.h"
#include "widgets/Presenters.h"

namespace {

using sim::HttpService;

// Written in upper case, the form the login must send; some tests pass the lower-case form to
// prove the conversion.
constexpr const char* kVin = "LVMA1234567890123";
constexpr const char* kQuery = msg::submitBooking.code;

// The parse result is dereferenced unchecked, so pass valid JSON text.
fnd::Value obj(std::string_view json) {
    return *fnd::parseJson(json);
}

// Gives every profile field its own value, for example "v-TCU_VERSION" for TCU_VERSION, so a value
// stored under the wrong key is noticed. The fields the session or the tests look at by value are
// then overwritten with fixed ones.
fnd::Value memberFields() {
    fnd::Value f = fnd::Value::object();
    for (const auto& entry : memberProfileKeys()) f[entry.field] = std::string("v-") + entry.field;
    f["VIN"] = kVin;
    f["userid"] = "U100";
    f["usernickname"] = "小王";
    f["organization"] = "ORG1";
    f["usertype"] = "1";
    f["downloadfileservice"] = "http://127.0.0.1/down";
    f["uploadfileservice"] = "http://127.0.0.1/up";
    return f;
}

// Runs the app's login, wrapper and logout code against a service in the same process. Requests
// find it through the host and port settings, its records show what was sent and under which key,
// and the defaults, VQSession and the alert route show what the app made of the answers. SetUp
// leaves the app logged out, with one known member and one answered query.
class HttpRoadTest : public ::testing::Test {
  protected:
    // Clears the session and the shown alerts, which are reached through static calls and not
    // through this fixture. The service must have started before its port is written to the
    // settings.
    void SetUp() override {
        widgets::installPresenters();  // as the app's start-up does
        VQSession::resetForTesting();
        VQAlertRoute::clearShown();
        net::reachability::force(net::NetworkStatus::ReachableViaWiFi);
        service.keepRecords(true);
        ASSERT_GT(service.start(), 0);
        fnd::defaults().set(VQHTTPRequest::kHostKey, "127.0.0.1");
        fnd::defaults().set(VQHTTPRequest::kPortKey, service.port());
        service.addMember(kVin, memberFields());
        // Gives the booking query a success reply with one row, so D1 in a reply proves that it
        // came from this handler.
        service.setHandler(kQuery, [](const sim::HttpServiceRequest&) {
            return obj(
                vtest::replyText(msg::kHttpSuccess, R"("errormessage":"","result":[{"DLR_CODE":"D1"}])")
                    .c_str());
        });
    }
    // Ends the forced network state, which one test sets to NotReachable.
    void TearDown() override { net::reachability::force(std::nullopt); }

    // Posts one query through the wrapper, the road that includes the re-login. The result is
    // empty when there is no network, and otherwise is the reply the caller would get, even an
    // error reply.
    std::optional<fnd::Value> query() {
        fnd::Value params = obj(R"({"CITY":"上海"})");
        return MyHttpRequest::MyHttpRequestServiceCode(params, "2001", kQuery);
    }
    // Lists the codes in order of arrival, so a re-login reads as query, login, query.
    std::vector<std::string> functionCodes() const {
        std::vector<std::string> codes;
        for (const auto& r : service.received()) codes.push_back(r.functionCode);
        return codes;
    }

    // The runtime is built first because the service's initialiser reads the default key from the
    // settings; it is also destroyed last.
    vtest::TestRuntime rt;
    HttpService service{fnd::setting(VQHTTPRequest::kDefaultKeySetting)};
};

// Follows the login through to its results: profile fields in the defaults, identity and key in
// the session, and a later post that uses both.
TEST_F(HttpRoadTest, MemberLoginByVinFillsProfileAndSessionThenPostsUnderTheSessionKey) {
    writeJournal::startWithVin("lvma1234567890123");
    ASSERT_EQ(service.received().size(), 1u);
    EXPECT_EQ(service.received()[0].parameters["LOGIN"], kVin);  // upper-cased
    // No session key exists yet, so the login itself travels under the default key.
    EXPECT_EQ(service.received()[0].isDefault, "1");

    auto& store = fnd::defaults();
    const fnd::Value fields = memberFields();
    for (const auto& entry : memberProfileKeys()) {
        EXPECT_EQ(store.object(entry.key), fields[entry.field]) << entry.key;
    }
    // Pins the size of the table, so adding or removing a profile key needs a change here as well.
    EXPECT_EQ(memberProfileKeys().size(), 29u);
    EXPECT_EQ(store.stringForKey(loginByVin::kKorvionIsLogin), "1");
    // The session key belongs to the session alone and must not be written to the defaults.
    EXPECT_FALSE(store.has(member::kDynamicKey));

    auto s = VQSession::snapshot();
    EXPECT_EQ(s.sessionDynamicKey, service.sessionKeyOf("U100"));
    EXPECT_EQ(s.sessionUserId, "U100");
    EXPECT_EQ(s.sessionLoginFlag, "YES");
    EXPECT_EQ(s.sessionUserNickname, "小王");
    EXPECT_EQ(s.sessionOrganization, "ORG1");
    EXPECT_EQ(s.sessionUserType, "1");
    EXPECT_EQ(s.sessionDownloadFileService, "http://127.0.0.1/down");
    EXPECT_EQ(s.sessionUploadFileService, "http://127.0.0.1/up");
    EXPECT_TRUE(VQSession::isLoggedIn());

    // The stored session lives in files only the owner reads.
    ASSERT_TRUE(store.synchronize());
    EXPECT_EQ(fnd::files::mode(store.file()), 0600u);

    auto reply = query();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["result"][0]["DLR_CODE"], "D1");
    // The login has changed how posts go out: isDefault turns from "1" to "0", the user is filled
    // in, and the service confirms the session key.
    const auto last = service.received().back();
    EXPECT_EQ(last.isDefault, "0");
    EXPECT_EQ(last.user, "U100");
    EXPECT_TRUE(last.underSessionKey);

    // Nothing secret reached the log: not the session key, the VIN or the default key.
    const auto lines = rt.runtime().log().lines();
    // Without this an empty log would let the loop pass with nothing checked.
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(*s.sessionDynamicKey), std::string::npos) << line;
        EXPECT_EQ(line.find(kVin), std::string::npos) << line;
        EXPECT_EQ(line.find(fnd::setting(VQHTTPRequest::kDefaultKeySetting)), std::string::npos) << line;
    }
}

// A field absent from the login result must delete the value stored under its key, or the old
// unit's id would stay beside the new data. TCU_VERSION is still sent and shows that the other
// fields are stored as usual.
TEST_F(HttpRoadTest, MissingResultFieldRemovesItsKey) {
    fnd::defaults().set(member::kTcuId, "OLD");
    fnd::Value fields = memberFields();
    fields.erase("TCU_ID");
    // Registering the same VIN again replaces the record made in SetUp.
    service.addMember(kVin, fields);
    writeJournal::startWithVin(kVin);
    EXPECT_FALSE(fnd::defaults().has(member::kTcuId));
    EXPECT_EQ(fnd::defaults().stringForKey(member::kTcuVersion), "v-TCU_VERSION");
}

// An expired session leads to at most one login and one repeat. The query is repeated when the
// login succeeds or answers 20010006; on another login error, here 20010002, the login's own reply
// goes back to the caller and nothing is stored.
TEST_F(HttpRoadTest, ReLoginOnExpiredSessionTable) {
    struct Case {
        std::string name;
        std::optional<HttpService::Scripted> relogin;  // nothing: the real login
        std::optional<HttpService::Scripted> repeat;   // nothing: the handler
        std::vector<std::string> codes;                // function codes the service saw
        std::string replyError;                        // of the reply the caller gets
        // Whether the login's result was kept. This is separate from the final reply: in the last
        // row the login is stored although the repeated query expires again.
        bool stored;
    };
    const std::vector<Case> cases = {
        {"login succeeds, repeat once",
         std::nullopt,
         std::nullopt,
         {kQuery, msg::loginByVin.code, kQuery},
         msg::kHttpSuccess,
         true},
        {"login answers 20010006, repeat without storing",
         HttpService::business({{"error", msg::kHttpRepeat}}),
         std::nullopt,
         {kQuery, msg::loginByVin.code, kQuery},
         msg::kHttpSessionExpired,
         false},
        {"login fails, its reply goes back",
         HttpService::business({{"error", msg::kHttpUnknownMember}, {"errormessage", "会员不存在"}}),
         std::nullopt,
         {kQuery, msg::loginByVin.code},
         msg::kHttpUnknownMember,
         false},
        {"repeat expires again, no second round",
         std::nullopt,
         HttpService::business({{"error", msg::kHttpSessionExpired}}),
         {kQuery, msg::loginByVin.code, kQuery},
         msg::kHttpSessionExpired,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so the session on both sides, the records and the stored
        // profile are cleared before each row.
        VQSession::resetForTesting();
        service.expireSessions();
        service.clearReceived();
        auto& store = fnd::defaults();
        for (const auto& entry : memberProfileKeys()) store.remove(entry.key);
        // Set after the sweep above, which would otherwise remove it. This is the one place on the
        // app side where the test leaves a VIN, and the re-login has to send it.
        store.set(member::kVin, kVin);
        store.remove(loginByVin::kKorvionIsLogin);

        // Without a script the service answers the login itself, with a real session for the
        // member.
        if (c.relogin) service.script(msg::loginByVin.code, *c.relogin);
        if (c.repeat) {
            // The first answer is the handler's "session expired" (no session yet); script the second.
            service.script(kQuery, HttpService::business({{"error", msg::kHttpSessionExpired}}));
            service.script(kQuery, *c.repeat);
        }
        auto reply = query();
        ASSERT_TRUE(reply);
        EXPECT_EQ(fnd::textOf((*reply)["error"]), c.replyError);
        EXPECT_EQ(functionCodes(), c.codes);
        // The session and the stored profile must agree: either both come from the login or
        // neither does.
        EXPECT_EQ(VQSession::isLoggedIn(), c.stored);
        EXPECT_EQ(store.has(member::kUserId), c.stored);
        EXPECT_FALSE(store.has(loginByVin::kKorvionIsLogin));  // the re-login never sets it
        // In this row record 1 is the login and record 2 the repeated query, which must already
        // use the new key.
        if (c.name == "login succeeds, repeat once") {
            EXPECT_EQ((*reply)["result"][0]["DLR_CODE"], "D1");
            EXPECT_EQ(service.received()[1].parameters["LOGIN"], kVin);
            EXPECT_TRUE(service.received()[2].underSessionKey);
        }
    }
}

// With no network the wrapper returns nothing to its caller and tells the user through an alert
// instead.
TEST_F(HttpRoadTest, NoNetworkShowsTheAlertAndSendsNothing) {
    net::reachability::force(net::NetworkStatus::NotReachable);
    EXPECT_FALSE(query());
    EXPECT_TRUE(VQAlertRoute::shown().empty());  // queued, not shown inline
    // Lets the queued alert run; before this the list is still empty.
    rt.runUntilIdle();
    auto alerts = VQAlertRoute::shown();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "");
    EXPECT_EQ(alerts[0].message, "检测到当前网络不可用,请联网后重试");
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"确定"});
    EXPECT_TRUE(service.formBodies().empty());
}

// The login needs three things: no member login yet, a socket login, and a VIN in the profile
// file. Each of the first three rows breaks exactly one of them, and the last row meets them all.
TEST_F(HttpRoadTest, BackgroundLoginRunsOnlyWhenNeeded) {
    struct Case {
        std::string name;
        bool korvion, volmaLogin, profileVin;
        bool sends;
    };
    const std::vector<Case> cases = {
        {"already a member", true, true, true, false},
        {"no socket login", false, false, true, false},
        {"profile without a VIN", false, true, false, false},
        {"logs in", false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearReceived();
        auto& store = fnd::defaults();
        // Each flag is either set or removed, so nothing is left over from the row before.
        c.korvion ? store.set(loginByVin::kKorvionIsLogin, "1") : store.remove(loginByVin::kKorvionIsLogin);
        c.volmaLogin ? store.set(session::kLoggedInKey, "1") : store.remove(session::kLoggedInKey);
        fnd::Value profile = obj(R"({"userId":"7"})");
        if (c.profileVin) profile["vin"] = "lvma1234567890123";
        // Writes the whole profile anew, so a VIN from an earlier row does not survive.
        ASSERT_TRUE(ProfileFile::write(profile));
        writeJournal::getKorvonData();
        // The outcome is read after the loop has gone idle, so work queued by the call has been
        // done by the time requests are counted.
        rt.runUntilIdle();
        EXPECT_EQ(service.received().size(), c.sends ? 1u : 0u);
        if (c.sends) {
            // A successful background login sets the flag, which is the very condition that stops
            // the next one.
            EXPECT_EQ(store.stringForKey(loginByVin::kKorvionIsLogin), "1");
        }
    }
}

TEST_F(HttpRoadTest, LoginFinishingAfterALogoutStoresNothing) {
    // The service answers the login only after the user has logged out on the app side.
    service.setHandler(msg::loginByVin.code, [this](const sim::HttpServiceRequest& r) {
        // Called while the app waits for its answer, which places the logout exactly between
        // request and reply.
        clearLoginState();
        // The service still answers with its normal login result, so it is up to the app to drop a
        // reply that belongs to a login the user has since ended.
        return service.loginByVin(r);
    });
    writeJournal::startWithVin(kVin);
    EXPECT_FALSE(VQSession::isLoggedIn());
    EXPECT_FALSE(VQSession::sessionDynamicKey());
    EXPECT_FALSE(fnd::defaults().has(loginByVin::kKorvionIsLogin));
    EXPECT_FALSE(fnd::defaults().has(member::kUserId));
}

// Checks both sides of the logout: every key it should remove is given a value first, and every
// key it should leave is present too.
TEST_F(HttpRoadTest, LogoutClearsExactlyWhatItShould) {
    writeJournal::startWithVin(kVin);
    ASSERT_TRUE(VQSession::isLoggedIn());
    auto& store = fnd::defaults();
    for (const auto& key : removedUserDataKeys()) store.set(key, "x");
    for (const char* key : {session::kLoggedInKey, session::kConversationIdKey, session::kMessageIdKey})
        store.set(key, "1");
    // These keys survive a logout: the push token, the menu layouts, the journal name, the server
    // address and the unit and navigation ids and versions.
    const std::set<std::string> kept = {VQApns::kDeviceTokenKey, appkeys::kMainMenu,
                                        appkeys::kSuspenMenu,    writeJournal::kUploadFileTimeKey,
                                        VQHTTPRequest::kHostKey, VQHTTPRequest::kPortKey,
                                        member::kTcuVersion,     member::kTcuId,
                                        member::kNaviId,         member::kNaviVersion};
    for (const auto& key : kept) {
        // Values already present stay as they are. The host and port must keep working because a
        // query is sent after the logout.
        if (!store.has(key)) store.set(key, "kept");
    }
    ASSERT_TRUE(ProfileFile::write(obj(R"({"userId":"7"})")));
    // Pins the size of the removal list, so a key added there has to be considered here too.
    EXPECT_EQ(removedUserDataKeys().size(), 38u);

    clearLoginState();

    std::set<std::string> left;
    const fnd::Value snapshot = store.storedSnapshot();
    for (const auto& [key, value] : snapshot.items()) left.insert(key);
    // Comparing whole sets catches both mistakes: a key left behind that should have gone, and a
    // kept key that was removed.
    EXPECT_EQ(left, kept);
    EXPECT_FALSE(fnd::files::exists(ProfileFile::path()));
    EXPECT_TRUE(rt.runtime().log().contains("succes:1"));
    auto s = VQSession::snapshot();
    // The login flag becomes "NO", while the other session values below become empty.
    EXPECT_EQ(s.sessionLoginFlag, "NO");
    EXPECT_FALSE(s.sessionUserId || s.sessionDynamicKey || s.sessionUserNickname || s.sessionOrganization ||
                 s.sessionUserType || s.sessionDownloadFileService || s.sessionUploadFileService);

    // The next post falls back to the default key and no user; a second logout is harmless.
    service.clearReceived();
    query();
    ASSERT_FALSE(service.received().empty());
    // The first record is the query itself, whatever the wrapper sends after it.
    EXPECT_EQ(service.received()[0].isDefault, "1");
    EXPECT_EQ(service.received()[0].user, "");
    clearLoginState();
}

}  // namespace
