// Whole exchanges over loopback TCP against the local service.

#include <gtest/gtest.h>

#include <asio.hpp>
#include <chrono>
#include <optional>
#include <thread>
#include <tuple>

#include "connection/Encryption.h"
#include "connection/ForcedLogout.h"
#include "connection/HomePageHook.h"
#include "connection/ProfileFile.h"
#include "connection/SessionAlerts.h"
#include "connection/SessionKeys.h"
#include "connection/analytical.h"
#include "connection/defaultSocket.h"
#include "connection/scoketDelegate.h"
#include "foundation/Deployment.h"
#include "foundation/Log.h"
#include "foundation/Runtime.h"
#include "foundation/UserDefaults.h"
#include "service/SocketService.h"
#include "support/TestRuntime.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationStack.h"
#include "ui/Page.h"
#include "widgets/Presenters.h"

namespace {

using sim::SocketReply;

// A page that records what the socket road tells it.
struct RecordingPage : defaultScoketDelegate {
    // Held through a shared pointer so that a test can keep the list and read it after the page
    // itself is gone.
    std::shared_ptr<std::vector<std::string>> events = std::make_shared<std::vector<std::string>>();
    fnd::Bytes body;
    long type = 0, function = 0, status = 0;

    void getData(const fnd::Bytes& b, long m, long t, long e) override {
        events->push_back("getData");
        body = b;
        type = m;
        function = t;
        status = e;
    }
    // The message follows the prefix, so tests can check either that an entry starts with "error:"
    // or that it contains a certain text.
    void error(const net::SocketError& e) override { events->push_back("error:" + e.message); }
    void readTimeOut() override { events->push_back("readTimeOut"); }
    void writeTimeOut() override { events->push_back("writeTimeOut"); }
};

// A socket-using page on a navigation stack.
struct StackedPage : ui::Page, RecordingPage {};

// Gives a test its own runtime and a local service whose address is stored in the defaults, where
// the socket road looks it up. live() lists the exchanges still under way; an exchange leaves it
// when it has ended, which is what the tests wait for.
class ExchangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The status-10 test needs the session alert presenter; without one the alert is dropped
        // and only logged.
        widgets::installPresenters();  // as the app's start-up does
        sim::SocketServiceOptions options;
        options.table = ScrambleKeyTable::parse(fnd::setting(ScrambleKeyTable::kSettingKey));
        ASSERT_TRUE(options.table);
        service = std::make_unique<sim::SocketService>(options);
        // Without records the tests could not look at received() and rawConnections() afterwards.
        service->keepRecords(true);
        ASSERT_TRUE(service->start());
        fnd::defaults().set(scoketDelegate::kHostKey, "127.0.0.1");
        fnd::defaults().set(scoketDelegate::kPortKey, static_cast<int>(service->port()));
    }
    void TearDown() override { service->stop(); }

    const std::vector<std::shared_ptr<scoketDelegate>>& live() {
        return defaultSocket::defaultsocket().scoketdelegates();
    }

    // Sends and runs until the exchange has left the list.
    void send(const SocketMessage& m, const fnd::Value& params, const std::shared_ptr<RecordingPage>& page,
              double maxSeconds = 60) {
        // The request only starts here; the callbacks come while the runtime runs. A failed ASSERT
        // below leaves this helper but not the calling test, which then goes on to its own checks.
        defaultSocket::defaultsocket().requestWithMessageType(m, 0, params, page);
        ASSERT_TRUE(rt.runUntil([&] { return live().empty(); }, maxSeconds));
    }

    // Declared ahead of the service, so the service is destroyed first and the runtime is still
    // there while it goes.
    vtest::TestRuntime rt;
    std::unique_ptr<sim::SocketService> service;
};

// Being non-null, these parameters make a request go through the handshake and out scrambled.
const fnd::Value kParams = {{"userId", "u1"}, {"dcmNo", "D9"}, {"cycleFlag", "2"}};

TEST_F(ExchangeTest, RequestWithParametersGoesScrambledAfterTheHandshake) {
    fnd::defaults().set(session::kLoggedInKey, "1");
    // With 41 stored, the request carries 41 and the handshake 42, although the handshake is sent
    // first.
    fnd::defaults().set(session::kMessageIdKey, 41);
    // The reply returns the parameters under "echo", so finding them there shows that both
    // directions were scrambled and read back correctly.
    service->setHandler(msg::queryTravelStatistics, sim::echoHandler);
    auto page = std::make_shared<RecordingPage>();
    send(msg::queryTravelStatistics, kParams, page);

    ASSERT_EQ(*page->events, std::vector<std::string>{"getData"});
    auto reply = fnd::parseJson(page->body);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["echo"], kParams);
    EXPECT_EQ(page->type, 105);
    EXPECT_EQ(page->function, 4);
    EXPECT_EQ(page->status, 0);

    auto got = service->received();
    // One record for the handshake and one for the request; both must share a connection.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].connection, got[1].connection);
    // The handshake (id n+1) goes out before the request (id n).
    EXPECT_EQ(got[0].header.messageType, 101);
    EXPECT_EQ(got[0].header.function, 101);
    EXPECT_EQ(got[0].header.bodyLength, 0u);
    EXPECT_EQ(got[0].header.messageID, 42);
    EXPECT_EQ(got[1].header.messageID, 41);
    const fnd::Bytes json = fnd::toJson(kParams);
    EXPECT_TRUE(got[1].scrambled);
    // The low four bits are 1 for a scrambled body from a logged-in user; the 8 that marks a
    // logged-out one is absent.
    EXPECT_EQ(got[1].header.encryptByte & 0x0F, 1);
    // Scrambling makes the body two bytes longer. The JSON here has 44 bytes, so bodyLength is 46
    // and totalLength 46 + 71 = 117.
    EXPECT_EQ(got[1].header.bodyLength, json.size() + 2);
    EXPECT_EQ(got[1].header.totalLength, json.size() + 2 + 71);
    // The service records the body after unscrambling it, so it compares directly with the JSON.
    EXPECT_EQ(got[1].body, json);
    // Nothing but the two messages crossed the wire.
    EXPECT_EQ(service->rawConnections()[0].size(), 71 + 71 + json.size() + 2);
}

// Null parameters skip the handshake and the scrambling: the header is all that goes out, and the
// reply has to come back unscrambled.
TEST_F(ExchangeTest, RequestWithoutParametersSendsOneBareHeader) {
    service->script(msg::checkAppVersion,
                    SocketReply::json({{"errCode", "0"}, {"errDesc", ""}, {"version", "2.0"}}));
    auto page = std::make_shared<RecordingPage>();
    send(msg::checkAppVersion, nullptr, page);
    ASSERT_EQ(*page->events, std::vector<std::string>{"getData"});
    EXPECT_EQ(fnd::parseJson(page->body)->at("version"), "2.0");
    auto raw = service->rawConnections();
    ASSERT_EQ(raw.size(), 1u);
    ASSERT_EQ(raw[0].size(), 71u);
    // Byte 9 of the header is the encrypt byte. A fresh runtime has no login key, hence the 8
    // without a scramble mark.
    EXPECT_EQ(raw[0][9], 8);  // not logged in
    EXPECT_EQ(readBigEndian32(raw[0], 65), 0u);
}

TEST_F(ExchangeTest, ReplySplitOverThreeReadsArrivesOnce) {
    SocketReply r =
        SocketReply::json({{"errCode", "0"}, {"errDesc", ""}, {"list", fnd::Value::array({1, 2, 3})}});
    // The second cut falls nine bytes into the body, so the pieces end inside the header, inside
    // the body and at the end.
    r.splitAt = {30, 80};  // the first read is shorter than a header
    // The pause between the pieces keeps them from arriving as a single read.
    r.chunkDelay = 0.03;
    service->script(msg::queryTravelStatistics, r);
    auto page = std::make_shared<RecordingPage>();
    send(msg::queryTravelStatistics, kParams, page);
    ASSERT_EQ(*page->events, std::vector<std::string>{"getData"});
    EXPECT_EQ(fnd::parseJson(page->body)->at("list").size(), 3u);
}

TEST_F(ExchangeTest, SurplusBytesAreIgnoredWithoutWaitingForTheTimeOut) {
    SocketReply r = SocketReply::json({{"errCode", "0"}, {"errDesc", ""}});
    r.trailing = "xyz";
    service->script(msg::queryTravelStatistics, r);
    auto page = std::make_shared<RecordingPage>();
    // Measured on the runtime's clock: staying under one second shows that the 15-second read
    // time-out was not waited for.
    const double start = rt.now();
    send(msg::queryTravelStatistics, kParams, page);
    ASSERT_EQ(*page->events, std::vector<std::string>{"getData"});
    EXPECT_LT(rt.now() - start, 1.0);
    EXPECT_TRUE(rt.runtime().log().contains("ignored 3 bytes"));
}

// Replies that cannot be read end in error:, never in a made-up success.
TEST_F(ExchangeTest, UnreadableRepliesEndInError) {
    // The scripted message is the one that gets the bad reply. When that is fetchRandom, the test
    // sends a travel statistics request, whose handshake then meets the reply.
    struct Case {
        const char* name;
        SocketMessage scripted;
        SocketReply reply;
        fnd::Value params;
        const char* expectedError;
    };
    // Takes the reply by value, so changing it leaves the shared ok reply as it was for the next
    // row.
    auto with = [](SocketReply r, auto change) {
        change(r);
        return r;
    };
    const SocketReply ok = SocketReply::json({{"errCode", "0"}, {"errDesc", ""}});
    // A random number of 0 is treated like a missing one. A scrambled handshake reply fails
    // whether or not it has a body, and an excessive announced length is refused from the header,
    // without waiting for the bytes.
    const std::vector<Case> cases = {
        {"random 0", msg::fetchRandom, SocketReply::json({{"rand", 0}}), kParams, "no random number"},
        {"no rand", msg::fetchRandom, SocketReply::json({{"x", 1}}), kParams, "no random number"},
        {"handshake not JSON", msg::fetchRandom, with(ok, [](auto& r) { r.body = "rand=5"; }), kParams,
         "no random number"},
        {"scrambled handshake", msg::fetchRandom,
         with(SocketReply::json({{"rand", 77}}),
              [](auto& r) { r.scramble = SocketReply::Scramble::Scrambled; }),
         kParams, "the request was not sent"},
        {"scrambled empty handshake", msg::fetchRandom,
         with(SocketReply{}, [](auto& r) { r.scramble = SocketReply::Scramble::Scrambled; }), kParams,
         "the request was not sent"},
        {"scrambled reply without parameters", msg::checkAppVersion,
         with(ok, [](auto& r) { r.scramble = SocketReply::Scramble::Scrambled; }), nullptr,
         "without parameters"},
        {"failed check", msg::queryTravelStatistics,
         with(ok,
              [](auto& r) {
                  // The body goes out as plain JSON while the header says otherwise: 0x31 has 1 in
                  // its low four bits, the mark of a scrambled body. Unscrambling it must fail.
                  r.scramble = SocketReply::Scramble::Plain;
                  r.encryptByte = 0x31;
              }),
         kParams, "could not be unscrambled"},
        {"wrong start bytes", msg::queryTravelStatistics,
         with(ok,
              [](auto& r) {
                  // Nothing of the regular reply is sent, so the trailing text is the first thing
                  // the client reads, and "H" cannot start a header.
                  r.cutAfter = 0;
                  r.trailing = "HELLO, this is no header";
              }),
         kParams, "does not start with a message header"},
        {"4 GiB announced", msg::queryTravelStatistics,
         with(ok, [](auto& r) { r.announcedLength = 0xFFFFFFFFu; }), kParams,
         "longer than the accepted limit"},
    };
    for (const Case& c : cases) {
        // Removes the previous row's script, which could otherwise answer this row's messages.
        service->clearScripts();
        service->script(c.scripted, c.reply);
        // The records pile up over the rows, so the check below uses the difference.
        const size_t before = service->received().size();
        auto page = std::make_shared<RecordingPage>();
        const bool handshakeScripted = c.scripted.is(msg::fetchRandom.type, msg::fetchRandom.function);
        // The handshake is not requested by itself; it is reached through a request with
        // parameters.
        send(handshakeScripted ? msg::queryTravelStatistics : c.scripted, c.params, page);
        ASSERT_EQ(page->events->size(), 1u) << c.name;
        EXPECT_NE(page->events->front().find(c.expectedError), std::string::npos)
            << c.name << ": " << page->events->front();
        // The row without parameters has no handshake and is left out. For the others, 1 is the
        // handshake alone and 2 is the handshake plus the request.
        if (c.params == kParams) {
            // After a bad handshake reply the request itself never goes out.
            EXPECT_EQ(service->received().size() - before, handshakeScripted ? 1u : 2u) << c.name;
        }
    }
}

TEST_F(ExchangeTest, ScrambledReplyWithAnEmptyBodyReadsAsSuccess) {
    service->script(msg::queryTravelStatistics, SocketReply{});  // empty body, scrambled like the request
    auto page = std::make_shared<RecordingPage>();
    send(msg::queryTravelStatistics, kParams, page);
    ASSERT_EQ(*page->events, std::vector<std::string>{"getData"});
    // The service sent no body at all, so this success text is put in on the client's side. An
    // empty scrambled reply to the handshake is an error instead.
    EXPECT_EQ(page->body, R"({"errCode":"0","errDesc":""})");
}

TEST_F(ExchangeTest, ConnectionFailuresReachThePage) {
    struct Case {
        const char* name;
        SocketReply reply;
    };
    SocketReply early = SocketReply::json({{"errCode", "0"}, {"errDesc", "a longer body than what is sent"}});
    // The 71-byte header and 19 bytes of the body arrive, then the connection ends short of the
    // announced length.
    early.cutAfter = 90;
    early.ending = SocketReply::Ending::Close;
    SocketReply reset = early;
    reset.ending = SocketReply::Ending::Reset;
    for (const Case& c : {Case{"peer closes early", early}, Case{"peer resets", reset}}) {
        service->script(msg::queryTravelStatistics, c.reply);
        auto page = std::make_shared<RecordingPage>();
        send(msg::queryTravelStatistics, kParams, page);
        ASSERT_EQ(page->events->size(), 1u) << c.name;
        // rfind with position 0 is a starts-with test; the wording after the prefix is left open,
        // as it depends on how the connection broke.
        EXPECT_EQ(page->events->front().rfind("error:", 0), 0u) << c.name;
    }

    // A port nobody listens on: the refusal arrives later, as error:.
    asio::io_context io;
    // Port 0 lets the system choose a free port. Its number is noted before the acceptor closes,
    // which leaves a port without a listener.
    asio::ip::tcp::acceptor probe(io, {asio::ip::make_address("127.0.0.1"), 0});
    const auto closedPort = probe.local_endpoint().port();
    probe.close();
    fnd::defaults().set(scoketDelegate::kPortKey, static_cast<int>(closedPort));
    auto page = std::make_shared<RecordingPage>();
    defaultSocket::defaultsocket().requestWithMessageType(msg::queryTravelStatistics, 0, kParams, page);
    // The request call returns before the page hears of the failure; the callback comes from the
    // loop.
    EXPECT_TRUE(page->events->empty());
    ASSERT_TRUE(rt.runUntil([&] { return live().empty(); }));
    ASSERT_EQ(page->events->size(), 1u);
    EXPECT_EQ(page->events->front().rfind("error:", 0), 0u);
}

TEST_F(ExchangeTest, ReadTimeOutThenErrorOnTheVirtualClock) {
    SocketReply silent;
    // The script covers the travel statistics message only, so the handshake still succeeds and
    // the wait is for the reply to the request.
    silent.silent = true;
    service->script(msg::queryTravelStatistics, silent);
    auto page = std::make_shared<RecordingPage>();
    const double start = rt.now();
    // The limit must lie beyond the 15-second read time-out, or the wait would end before the
    // exchange does.
    send(msg::queryTravelStatistics, kParams, page, 120);
    // A time-out is reported twice, first as readTimeOut and then as the error with which the
    // exchange ends.
    ASSERT_EQ(page->events->size(), 2u);
    EXPECT_EQ((*page->events)[0], "readTimeOut");
    EXPECT_EQ((*page->events)[1].rfind("error:", 0), 0u);
    EXPECT_GE(rt.now() - start, 15.0);
    EXPECT_LT(rt.now() - start, 16.0);
}

// Follows a forced logout in order: the header ends the exchange, the alert appears, and the tap
// clears the session, calls the stopper and takes the stack back to its root.
TEST_F(ExchangeTest, StatusTenLogsOutWithOneAlertAndNoPageCallback) {
    fnd::defaults().set(session::kLoggedInKey, "1");
    fnd::defaults().set(session::kConversationIdKey, "c1");
    ASSERT_TRUE(ProfileFile::write(fnd::Value{{"userId", "u1"}}));
    // The pointers serve for comparison with the page and are not followed.
    std::vector<defaultScoketDelegate*> hookCalls;
    setHomePageRefreshStopper([&](const std::shared_ptr<defaultScoketDelegate>& p) {
        hookCalls.push_back(p.get());
        return true;
    });

    // The service sends the header and then stays silent with the connection open.
    SocketReply ended = SocketReply::json({{"errCode", "0"}, {"errDesc", ""}});
    ended.status = 10;
    // Exactly the header, so the status must be acted on without the announced body; waiting for
    // it would run into the time-out.
    ended.cutAfter = 71;
    service->script(msg::queryTravelStatistics, ended);
    // One root page with the requesting page on top, so that the return to the root shows in the
    // count.
    auto stack = ui::NavigationStack::create(std::make_shared<ui::Page>());
    auto page = std::make_shared<StackedPage>();
    stack->pushViewController(page, false);
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    const double start = rt.now();
    send(msg::queryTravelStatistics, kParams, page);
    EXPECT_LT(rt.now() - start, 1.0);  // the exchange closed at once
    EXPECT_TRUE(page->events->empty());
    auto& app = ui::Application::shared();
    ASSERT_EQ(app.visiblePanels().size(), 1u);
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(app.topPanel());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "账号已退出,请重新登录");
    EXPECT_FALSE(alert->message());
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"确定"});
    EXPECT_TRUE(fnd::defaults().has(session::kLoggedInKey));  // nothing happens before the tap

    ASSERT_TRUE(alert->tapButton(0));
    // The second tap is refused, so the logout cannot run twice from one alert.
    EXPECT_FALSE(alert->tapButton(0));
    EXPECT_TRUE(app.visiblePanels().empty());
    EXPECT_FALSE(fnd::defaults().has(session::kLoggedInKey));
    EXPECT_FALSE(fnd::defaults().has(session::kConversationIdKey));
    EXPECT_FALSE(ProfileFile::read());
    // One entry: the stopper was called once, with the page that made the request.
    EXPECT_EQ(hookCalls, std::vector<defaultScoketDelegate*>{page.get()});
    // Lets work still queued on the loop finish before the stack is counted.
    rt.runUntilIdle();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_TRUE(page->events->empty());
    // The stopper refers to hookCalls, a local of this test, so it is taken out before that goes.
    setHomePageRefreshStopper({});
}

// A runtime whose start-up installed no session presenter hears the status-10 reply in its log
// only: no alert, and nothing ends the session without the user's answer.
TEST_F(ExchangeTest, StatusTenWithoutASessionPresenterIsLoggedAndKeepsTheSession) {
    // Takes back what SetUp installed through installPresenters().
    setSessionAlerts(nullptr);
    fnd::defaults().set(session::kLoggedInKey, "1");
    SocketReply ended = SocketReply::json({{"errCode", "0"}, {"errDesc", ""}});
    ended.status = 10;
    service->script(msg::queryTravelStatistics, ended);
    auto page = std::make_shared<RecordingPage>();
    send(msg::queryTravelStatistics, kParams, page);
    rt.runUntilIdle();
    EXPECT_TRUE(page->events->empty());
    EXPECT_TRUE(ui::Application::shared().visiblePanels().empty());
    // The login key is removed by the tap on the alert; with no alert to tap, it has to stay.
    EXPECT_TRUE(fnd::defaults().has(session::kLoggedInKey));
    EXPECT_TRUE(
        fnd::Runtime::current().log().contains("forced logout: no session alert presenter, alert dropped"));
}

TEST_F(ExchangeTest, TwoPagesAtOnceGetTheirOwnReplies) {
    auto first = std::make_shared<RecordingPage>(), second = std::make_shared<RecordingPage>();
    // Both requests are started before the loop runs, so the two exchanges overlap. Each carries
    // its sender's name, which the echo brings back, so a mixed-up reply would show.
    defaultSocket::defaultsocket().requestWithMessageType(sim::SocketService::kEchoType,
                                                          sim::SocketService::kEchoFunction, 0,
                                                          fnd::Value{{"who", "first"}}, first);
    defaultSocket::defaultsocket().requestWithMessageType(sim::SocketService::kEchoType,
                                                          sim::SocketService::kEchoFunction, 0,
                                                          fnd::Value{{"who", "second"}}, second);
    EXPECT_EQ(live().size(), 2u);
    ASSERT_TRUE(rt.runUntil([&] { return live().empty(); }));
    ASSERT_EQ(*first->events, std::vector<std::string>{"getData"});
    ASSERT_EQ(*second->events, std::vector<std::string>{"getData"});
    EXPECT_EQ(fnd::parseJson(first->body)->at("echo").at("who"), "first");
    EXPECT_EQ(fnd::parseJson(second->body)->at("echo").at("who"), "second");
    // Each exchange has a connection of its own, which is what keeps the replies apart.
    EXPECT_EQ(service->connectionsAccepted(), 2u);
}

TEST_F(ExchangeTest, AGonePageOrNoPageHearsNothingAndTheExchangeStillEnds) {
    SocketReply delayed = SocketReply::json({{"errCode", "0"}, {"errDesc", ""}});
    // Makes sure the reply comes after the page has been released.
    delayed.delay = 0.05;
    service->script(msg::queryTravelStatistics, delayed);
    auto page = std::make_shared<RecordingPage>();
    // Keeps the list alive beyond the page, so a callback made after the reset would still be
    // seen.
    auto events = page->events;
    defaultSocket::defaultsocket().requestWithMessageType(msg::queryTravelStatistics, 0, kParams, page);
    // This has to destroy the page. If the exchange kept it alive, getData would turn up in the
    // list.
    page.reset();
    defaultSocket::defaultsocket().requestWithMessageType(msg::queryTravelStatistics, 0, kParams, {});
    ASSERT_TRUE(rt.runUntil([&] { return live().empty(); }));
    EXPECT_TRUE(events->empty());
    // Two handshakes and two requests: a missing page does not stop an exchange before its request
    // is sent.
    EXPECT_EQ(service->received().size(), 4u);  // both requests went out whole
    // The service sees both connections closed.
    for (int i = 0; i < 200 && service->openConnections() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(service->openConnections(), 0u);
}

TEST_F(ExchangeTest, ForgottenRepliesReachNobodyWhileTheOthersStillArrive) {
    // A page asks for one message and for another, a second page for the first; then the first
    // page forgets the first message's replies. Neither its reply nor its failure reaches it.
    SocketReply silent;
    silent.silent = true;
    // Without a scripted reply the service gives its own answer, so the second page hears getData.
    // With the silent one it hears the time-out followed by the error.
    for (const auto& [name, reply, secondHears] :
         std::vector<std::tuple<std::string, std::optional<SocketReply>, std::vector<std::string>>>{
             {"reply", std::nullopt, {"getData"}}, {"time-out", silent, {"readTimeOut", "error"}}}) {
        service->clearScripts();
        if (reply) service->script(msg::queryTravelStatistics, *reply);
        auto first = std::make_shared<RecordingPage>(), second = std::make_shared<RecordingPage>();
        auto& socket = defaultSocket::defaultsocket();
        socket.requestWithMessageType(msg::queryTravelStatistics, 0, kParams, first);
        socket.requestWithMessageType(sim::SocketService::kEchoType, sim::SocketService::kEchoFunction, 0,
                                      fnd::Value{{"who", "first"}}, first);
        socket.requestWithMessageType(msg::queryTravelStatistics, 0, kParams, second);
        // Forgetting goes by page and message together: the first page's echo and the second
        // page's request for the same message are untouched.
        socket.forgetReplies(*first, msg::queryTravelStatistics);
        // The forgotten exchange still runs to its end and leaves the list; 120 seconds leave room
        // for the 15-second time-out.
        ASSERT_TRUE(rt.runUntil([&] { return live().empty(); }, 120)) << name;

        // The single getData must be the echo's, which the type checked next confirms.
        EXPECT_EQ(*first->events, std::vector<std::string>{"getData"}) << name;
        EXPECT_EQ(first->type, sim::SocketService::kEchoType) << name;
        std::vector<std::string> heard;
        // Cuts "error:..." down to "error". An entry without a colon stays whole, because find
        // then gives npos.
        for (const auto& e : *second->events) heard.push_back(e.substr(0, e.find(':')));
        EXPECT_EQ(heard, secondHears) << name;
    }
}

TEST_F(ExchangeTest, PortIsCutToSixteenBits) {
    // A service port of 50000 would be stored as 115536, whose low sixteen bits are 50000 again.
    fnd::defaults().set(scoketDelegate::kPortKey, 65536 + static_cast<int>(service->port()));
    auto page = std::make_shared<RecordingPage>();
    send(msg::queryTravelStatistics, kParams, page);
    EXPECT_EQ(*page->events, std::vector<std::string>{"getData"});
}

TEST_F(ExchangeTest, SharedSocketServesOneExchangeAfterAnother) {
    auto socket = defaultSocket::defauletSocket();
    // Repeated calls hand out the same socket, so whoever uses it shares its one connection.
    EXPECT_EQ(socket, defaultSocket::defauletSocket());
    auto receiver = defaultSocket::defauletSocketDelegate();
    auto page = std::make_shared<RecordingPage>();
    receiver->delegate = page;
    SocketReply split = SocketReply::json({{"errCode", "0"}, {"errDesc", ""}, {"n", 1}});
    // The first piece ends inside the header, so the shared receiver has to hold a partial reply,
    // and must start afresh in the second round.
    split.splitAt = {40};
    split.chunkDelay = 0.02;
    service->script(msg::queryServiceRoute, split);
    for (int round = 0; round < 2; ++round) {
        // Drops any earlier connection before connecting again; in the first round there is none
        // yet.
        socket->disconnect();
        socket->connect("127.0.0.1", service->port(), 15);
        const fnd::Bytes body = R"({"userId":"u1"})";
        // The header is built for the body's 15 bytes and written together with it, 86 bytes in
        // one write.
        socket->write(analytical::dataWithRequestOfMessageType(103, 4, 0, body.size()) + body, 15, 0);
        ASSERT_TRUE(rt.runUntil([&] { return page->events->size() == static_cast<size_t>(round + 1); }));
        // The socket closes by itself once the reply is in. Waiting for that keeps the rounds
        // apart.
        ASSERT_TRUE(rt.runUntil([&] { return socket->isDisconnected(); }));
    }
    EXPECT_EQ(*page->events, (std::vector<std::string>{"getData", "getData"}));
    EXPECT_EQ(fnd::parseJson(page->body)->at("n"), 1);
    EXPECT_EQ(service->received().back().body, R"({"userId":"u1"})");
}

// The shared socket belongs to the runtime: a second runtime in the same process (a second test
// of this program, a restart in the host) gets a fresh socket on its own loop, not the first's.
TEST(SharedSocketPerRuntime, ASecondRuntimeGetsItsOwnSocket) {
    // Watches the first socket without keeping it alive, so that its end can be seen after the
    // loop.
    std::weak_ptr<net::AsyncSocket> first;
    for (int run = 0; run < 2; ++run) {
        vtest::TestRuntime rt;
        sim::SocketServiceOptions options;
        options.table = ScrambleKeyTable::parse(fnd::setting(ScrambleKeyTable::kSettingKey));
        sim::SocketService service(options);
        ASSERT_TRUE(service.start());
        // The run number in the reply shows that the second page heard from its own runtime's
        // service.
        service.script(msg::queryServiceRoute, SocketReply::json({{"errCode", "0"}, {"run", run}}));
        auto socket = defaultSocket::defauletSocket();
        if (run == 0) first = socket;
        auto page = std::make_shared<RecordingPage>();
        defaultSocket::defauletSocketDelegate()->delegate = page;
        socket->connect("127.0.0.1", service.port(), 15);
        const fnd::Bytes body = R"({"userId":"u1"})";
        socket->write(analytical::dataWithRequestOfMessageType(103, 4, 0, body.size()) + body, 15, 0);
        ASSERT_TRUE(rt.runUntil([&] { return !page->events->empty(); }));
        EXPECT_EQ(*page->events, std::vector<std::string>{"getData"});
        EXPECT_EQ(fnd::parseJson(page->body)->at("run"), run);
        // Gives up the test's own reference, leaving the runtime's side to decide how long the
        // socket lives.
        socket.reset();
        service.stop();
    }
    // The first runtime's socket went with it.
    EXPECT_TRUE(first.expired());
}

}  // namespace
