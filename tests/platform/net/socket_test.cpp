// The socket's event order against a loopback peer the test drives by hand with plain blocking
// calls: it accepts, reads the exact bytes, replies in chosen chunks, stays silent, closes or
// resets. Time-outs run on the virtual clock.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "foundation/RealWork.h"
#include "foundation/RunLoop.h"
#include "net/AsyncSocket.h"
#include "support/TestRuntime.h"

namespace {

using net::AsyncSocket;
using net::SocketErrorCode;

// A listening socket on a port the OS picks, and the one connection it accepts.
class Peer {
  public:
    Peer() {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        EXPECT_EQ(::listen(listen_, 4), 0);
        socklen_t len = sizeof(addr);
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~Peer() {
        if (conn_ >= 0) ::close(conn_);
        if (listen_ >= 0) ::close(listen_);
    }
    uint16_t port() const { return port_; }

    // Runs the client's loop while waiting, since its connect starts from the loop.
    bool accept(vtest::TestRuntime& rt) {
        for (int i = 0; i < 500; ++i) {
            rt.runUntilIdle();
            pollfd p{listen_, POLLIN, 0};
            if (poll(&p, 1, 10) == 1) {
                conn_ = ::accept(listen_, nullptr, nullptr);
                return conn_ >= 0;
            }
        }
        return false;
    }
    // Exactly n bytes, or what came until nothing more did for `quiet` seconds.
    std::string receive(size_t n, int quiet = 5) {
        std::string out;
        while (out.size() < n) {
            pollfd p{conn_, POLLIN, 0};
            if (poll(&p, 1, quiet * 1000) != 1) break;
            char buf[4096];
            ssize_t got = ::recv(conn_, buf, std::min(sizeof(buf), n - out.size()), 0);
            if (got <= 0) break;
            out.append(buf, static_cast<size_t>(got));
        }
        return out;
    }
    // True when the client has closed its end (EOF within five seconds).
    bool sawClose() {
        pollfd p{conn_, POLLIN, 0};
        if (poll(&p, 1, 5000) != 1) return false;
        char c;
        return ::recv(conn_, &c, 1, 0) == 0;
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(::send(conn_, bytes.data(), bytes.size(), MSG_NOSIGNAL), (ssize_t)bytes.size());
    }
    void close() {
        ::close(conn_);
        conn_ = -1;
    }
    // Ends the connection both ways without giving up the descriptor: a thread waiting on it
    // wakes at once and sees it end.
    void hangUp() {
        if (conn_ >= 0) ::shutdown(conn_, SHUT_RDWR);
    }
    void reset() {
        linger l{1, 0};
        setsockopt(conn_, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
        close();
    }
    // Small socket buffers on the accepted connection, so a large write waits for our reads.
    void smallReceiveBuffer() {
        const int small = 64 << 10;
        EXPECT_EQ(setsockopt(listen_, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small)), 0);
    }
    // A port nobody listens on.
    static uint16_t closedPort() {
        Peer p;
        uint16_t port = p.port();
        return port;
    }

  private:
    int listen_ = -1, conn_ = -1;
    uint16_t port_ = 0;
};

struct Recorder : net::SocketReceiver {
    std::vector<std::string> events;
    std::vector<double> askedElapsed;
    std::vector<size_t> askedBytesDone;
    std::vector<double> extensions;  // answers to the time-out question, in order; 0 after
    std::string connectedHost;
    uint16_t connectedPort = 0;
    AsyncSocket* seen = nullptr;
    std::shared_ptr<AsyncSocket>* dropOnDisconnect = nullptr;

    void didConnect(AsyncSocket& s, const std::string& host, uint16_t port) override {
        seen = &s;
        connectedHost = host;
        connectedPort = port;
        events.push_back("connect");
    }
    void didWrite(AsyncSocket&, long tag) override { events.push_back("write:" + std::to_string(tag)); }
    void didRead(AsyncSocket&, const std::string& data, long tag) override {
        events.push_back("read:" + std::to_string(tag) + ":" + data);
    }
    double answer(const char* kind, long tag, double elapsed, size_t done) {
        events.push_back(std::string(kind) + ":" + std::to_string(tag));
        askedElapsed.push_back(elapsed);
        askedBytesDone.push_back(done);
        size_t i = askedElapsed.size() - 1;
        return i < extensions.size() ? extensions[i] : 0;
    }
    double shouldTimeoutRead(AsyncSocket&, long tag, double elapsed, size_t done) override {
        return answer("readTimeout", tag, elapsed, done);
    }
    double shouldTimeoutWrite(AsyncSocket&, long tag, double elapsed, size_t done) override {
        return answer("writeTimeout", tag, elapsed, done);
    }
    void willDisconnectWithError(AsyncSocket&, const net::SocketError& e) override {
        events.push_back("error:" + std::to_string(static_cast<int>(e.code)));
    }
    void didDisconnect(AsyncSocket&) override {
        events.push_back("disconnect");
        if (dropOnDisconnect) dropOnDisconnect->reset();
    }
    bool has(const std::string& e) const {
        return std::find(events.begin(), events.end(), e) != events.end();
    }
};

// Hangs up the peer when it goes out of scope. Declared after a thread that reads from the peer,
// it runs before that thread is joined: an assertion that fails while the thread still waits for
// bytes is told at once, not after the reader's patience.
struct HangUpOnExit {
    Peer& peer;
    ~HangUpOnExit() { peer.hangUp(); }
};

std::string err(SocketErrorCode c) {
    return "error:" + std::to_string(static_cast<int>(c));
}

class SocketTest : public ::testing::Test {
  protected:
    vtest::TestRuntime rt;
    std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();
    std::shared_ptr<AsyncSocket> sock = AsyncSocket::create(rec);
    Peer peer;

    void until(const std::string& event) {
        ASSERT_TRUE(rt.runUntil([&] { return rec->has(event); }, 1)) << "no " << event;
    }
    void connectAndAccept() {
        ASSERT_TRUE(sock->connect("127.0.0.1", peer.port(), 15));
        ASSERT_TRUE(peer.accept(rt));
        until("connect");
    }
};

TEST_F(SocketTest, WritesQueuedBeforeConnectGoOutInOrderWithOneEventEach) {
    sock->write("first|", 15, 1);  // before connect() is even called
    ASSERT_TRUE(sock->connect("localhost", peer.port(), 15));
    sock->write("second|", 15, 2);
    sock->write("third", 15, 3);
    ASSERT_TRUE(peer.accept(rt));
    until("write:3");
    EXPECT_EQ(peer.receive(18), "first|second|third");
    EXPECT_EQ(rec->events, (std::vector<std::string>{"connect", "write:1", "write:2", "write:3"}));
    EXPECT_EQ(rec->seen, sock.get());
    EXPECT_TRUE(rec->connectedHost == "127.0.0.1" || rec->connectedHost == "::1") << rec->connectedHost;
    EXPECT_EQ(rec->connectedPort, peer.port());
    EXPECT_TRUE(sock->isConnected());
}

// Writes made from inside the socket's own events are told after that event returns, never from
// inside the write, in issue order, whether they went out at once or only in part; one made just
// before a disconnect in the same event is not told at all.
TEST_F(SocketTest, WritesFromInsideEventsAreToldAfterTheEventInOrder) {
    struct Writer : Recorder {
        std::function<void(AsyncSocket&)> onConnect, onRead;
        void didConnect(AsyncSocket& s, const std::string& host, uint16_t port) override {
            Recorder::didConnect(s, host, port);
            if (onConnect) onConnect(s);
            events.push_back("connect returned");
        }
        void didRead(AsyncSocket& s, const std::string& data, long tag) override {
            Recorder::didRead(s, data, tag);
            if (onRead) onRead(s);
            events.push_back("read returned");
        }
    };
    auto w = std::make_shared<Writer>();
    sock->setReceiver(w);
    // More than the connection takes at once while the peer is not reading.
    const std::string big(16 << 20, 'x');
    w->onConnect = [](AsyncSocket& s) {
        s.write("a|", 15, 1);
        s.write("b|", 15, 2);
        s.read(15, 9);
    };
    w->onRead = [&](AsyncSocket& s) {
        s.write(big, 15, 3);
        s.write("c", 15, 4);
    };
    ASSERT_TRUE(sock->connect("127.0.0.1", peer.port(), 15));
    ASSERT_TRUE(peer.accept(rt));
    ASSERT_TRUE(rt.runUntil([&] { return w->has("write:2"); }, 1));
    EXPECT_EQ(w->events, (std::vector<std::string>{"connect", "connect returned", "write:1", "write:2"}));
    EXPECT_EQ(peer.receive(4), "a|b|");

    std::string got;
    // A reader on a busy machine may wait long for the first bytes; it never ends the test early.
    std::jthread reader([&] { got = peer.receive(big.size() + 1, 60); });
    const HangUpOnExit hangUp{peer};
    peer.send("go");
    ASSERT_TRUE(rt.runUntil([&] { return w->has("write:4"); }, 10));
    reader.join();
    EXPECT_EQ(got.size(), big.size() + 1);
    EXPECT_EQ(got.back(), 'c');
    EXPECT_EQ(w->events, (std::vector<std::string>{"connect", "connect returned", "write:1", "write:2",
                                                   "read:9:go", "read returned", "write:3", "write:4"}));

    w->events.clear();
    w->onRead = [](AsyncSocket& s) {
        s.write("z", 15, 5);
        s.disconnect();
    };
    sock->read(15, 10);
    peer.send("bye");
    ASSERT_TRUE(rt.runUntil([&] { return w->has("disconnect"); }, 1));
    rt.runUntilIdle();
    EXPECT_EQ(w->events, (std::vector<std::string>{"read:10:bye", "read returned", "disconnect"}));
}

// The client's own descriptor, found by the local port the socket reports.
int descriptorWithLocalPort(uint16_t port) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        sockaddr_in addr{};
        socklen_t len = sizeof(addr);
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0 && addr.sin_family == AF_INET &&
            ntohs(addr.sin_port) == port)
            return fd;
    }
    return -1;
}

// Each message goes out in one write and waits for its answer; a small one must not wait for
// the peer to acknowledge the one before.
TEST_F(SocketTest, SmallWritesAreNotHeldBackOnceConnected) {
    connectAndAccept();
    const int fd = descriptorWithLocalPort(sock->localPort());
    ASSERT_GE(fd, 0);
    int noDelay = 0;
    socklen_t len = sizeof(noDelay);
    ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &len), 0);
    EXPECT_EQ(noDelay, 1);
}

// A write holds the test clock while the peer keeps draining it, however slowly (a reader thread
// off the processor for a while on a busy machine), and lets it go once the peer stops reading,
// so the write's time-out still comes at once. Both ends get small buffers, so the write can
// only end through the peer's reads.
TEST_F(SocketTest, AWriteThePeerDrainsWithPausesHoldsTheClockAndAStalledOneTimesOut) {
    peer.smallReceiveBuffer();
    connectAndAccept();
    const int fd = descriptorWithLocalPort(sock->localPort());
    ASSERT_GE(fd, 0);
    const int small = 64 << 10;
    ASSERT_EQ(setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small)), 0);

    const size_t chunk = 1 << 20, chunks = 4;
    const double start = rt.now();
    sock->write(std::string(chunk * chunks, 'p'), 15, 1);
    std::string got;
    std::jthread reader([&] {
        for (size_t i = 0; i < chunks; ++i) {
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const std::string part = peer.receive(chunk, 60);
            got += part;
            if (part.size() < chunk) break;  // the connection ended, or the writer never came
        }
    });
    const HangUpOnExit hangUp{peer};
    ASSERT_TRUE(rt.runUntil([&] { return rec->has("write:1"); }, 10));
    reader.join();
    EXPECT_EQ(got.size(), chunk * chunks);
    EXPECT_DOUBLE_EQ(rt.now(), start);

    // The peer reads no more: the next write stalls and meets its time-out on the virtual clock.
    sock->write(std::string(chunk * chunks, 'q'), 15, 2);
    ASSERT_TRUE(rt.runUntil([&] { return rec->has("disconnect"); }, 60));
    EXPECT_EQ(rec->events, (std::vector<std::string>{"connect", "write:1", "writeTimeout:2",
                                                     err(SocketErrorCode::WriteTimeout), "disconnect"}));
    EXPECT_NEAR(rt.now() - start, 15, 1e-6);
}

// A connect on loopback needs no such rule: the kernel completes it without the peer's thread,
// here a peer that never even accepts, so the loop's short grace sees it done.
TEST_F(SocketTest, ALoopbackConnectCompletesWithoutThePeerRunning) {
    const double start = rt.now();
    ASSERT_TRUE(sock->connect("127.0.0.1", peer.port(), 15));
    ASSERT_TRUE(rt.runUntil([&] { return rec->has("connect"); }, 15));
    EXPECT_DOUBLE_EQ(rt.now(), start);
}

// A name lookup holds the test clock for as long as the resolver takes, here longer than a write
// that makes no progress is given: the connect then stands with no virtual time gone, as with a
// quick resolver, and its time-out has not fired on the way.
TEST_F(SocketTest, ASlowNameLookupHoldsTheClockUntilItsAnswer) {
    sock->delayLookupForTesting(7);
    const double start = rt.now();
    ASSERT_TRUE(sock->connect("localhost", peer.port(), 1));
    ASSERT_TRUE(rt.runUntil([&] { return rec->has("disconnect") || rec->has("connect"); }, 1));
    EXPECT_EQ(rec->events, std::vector<std::string>{"connect"});
    EXPECT_DOUBLE_EQ(rt.now(), start);
}

// A name lookup is counted as real work from connect() on, and the count is given back however
// the lookup ends: answered, failed, cancelled by a disconnect, or cut short by the socket going
// away. One left behind would keep every idle loop waiting in real time.
TEST_F(SocketTest, ANameLookupIsCountedUntilItEndsWhicheverWayItEnds) {
    enum class End { byItself, disconnect, destroy };
    struct Case {
        const char* name;
        std::string host;
        End end;
        std::vector<std::string> events;
    };
    // A label longer than a name server query can carry: the lookup fails without asking one.
    const std::string unresolvable = std::string(70, 'x') + ".example";
    const Case cases[] = {
        {"answered", "localhost", End::byItself, {"connect"}},
        {"failed", unresolvable, End::byItself, {err(SocketErrorCode::ConnectFailed), "disconnect"}},
        {"cancelled", "localhost", End::disconnect, {"disconnect"}},
        {"socket destroyed", "localhost", End::destroy, {}},
    };
    auto& loop = rt.runtime().mainLoop();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = std::make_shared<Recorder>();
        auto s = AsyncSocket::create(r);
        ASSERT_FALSE(fnd::realWorkPending(loop));
        ASSERT_TRUE(s->connect(c.host, peer.port(), 15));
        EXPECT_TRUE(fnd::realWorkPending(loop));
        if (c.end == End::disconnect) s->disconnect();
        if (c.end == End::destroy) s.reset();
        if (c.end == End::byItself)
            ASSERT_TRUE(rt.runUntil([&] { return !r->events.empty(); }, 15));
        else
            rt.runUntilIdle();
        EXPECT_FALSE(fnd::realWorkPending(loop));
        EXPECT_EQ(r->events, c.events);
    }
}

TEST_F(SocketTest, EachReadDeliversWhateverHasArrivedAsOneChunk) {
    sock->read(15, 7);  // queued until the connection stands
    connectAndAccept();
    peer.send("abc");
    until("read:7:abc");
    // Two sends that both arrived before the next read come as one chunk.
    peer.send("de");
    peer.send("fgh");
    rt.runUntilIdle();
    sock->read(15, 8);
    until("read:8:defgh");
    // A large reply may take several reads; nothing is lost or repeated.
    std::string big(300000, 'x');
    peer.send(big);
    std::string got;
    while (got.size() < big.size()) {
        size_t before = rec->events.size();
        sock->read(15, 9);
        ASSERT_TRUE(rt.runUntil([&] { return rec->events.size() > before; }, 1));
        got += rec->events.back().substr(std::string("read:9:").size());
    }
    EXPECT_EQ(got, big);
    EXPECT_FALSE(rec->has(err(SocketErrorCode::Io)));
}

TEST_F(SocketTest, TimeoutQuestionCanExtendAndOtherwiseClosesWithError) {
    struct Case {
        const char* name;
        bool write;
        std::vector<double> extensions;
        std::vector<double> askedAt;  // virtual seconds after the operation started
    };
    const Case cases[] = {
        {"read, not extended", false, {}, {15}},
        {"read, extended once by 5", false, {5}, {15, 20}},
        {"write, not extended", true, {}, {15}},
        {"write, extended twice", true, {2, 3}, {15, 17, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = std::make_shared<Recorder>();
        r->extensions = c.extensions;
        auto s = AsyncSocket::create(r);
        Peer p;
        ASSERT_TRUE(s->connect("127.0.0.1", p.port(), 15));
        ASSERT_TRUE(p.accept(rt));
        ASSERT_TRUE(rt.runUntil([&] { return r->has("connect"); }, 1));
        double start = rt.now();
        // A silent peer for reads; a peer that never reads for a write too big for the buffers.
        if (c.write)
            s->write(std::string(64u << 20, 'w'), 15, 4);
        else
            s->read(15, 4);
        rt.runUntilIdle();
        rt.advance(c.askedAt.back() - 0.01);
        EXPECT_EQ(r->askedElapsed.size(), c.askedAt.size() - 1);
        EXPECT_FALSE(r->has("disconnect"));
        rt.advance(0.02);
        ASSERT_EQ(r->askedElapsed.size(), c.askedAt.size());
        for (size_t i = 0; i < c.askedAt.size(); ++i) EXPECT_NEAR(r->askedElapsed[i], c.askedAt[i], 1e-6);
        const char* kind = c.write ? "writeTimeout:4" : "readTimeout:4";
        std::vector<std::string> expected{"connect"};
        for (size_t i = 0; i < c.askedAt.size(); ++i) expected.push_back(kind);
        expected.push_back(err(c.write ? SocketErrorCode::WriteTimeout : SocketErrorCode::ReadTimeout));
        expected.push_back("disconnect");
        EXPECT_EQ(r->events, expected);
        if (c.write) {
            EXPECT_GT(r->askedBytesDone.front(), 0u);  // part of it went out
            EXPECT_LT(r->askedBytesDone.front(), 64u << 20);
        }
        EXPECT_NEAR(rt.now() - start, c.askedAt.back() + 0.01, 1e-6);
        EXPECT_TRUE(s->isDisconnected());
    }
}

TEST_F(SocketTest, FailedConnectsAlwaysReportAnErrorAsEvents) {
    struct Case {
        const char* name;
        std::string host;
        uint16_t port;
        bool accepted;  // connect()'s own answer
        SocketErrorCode code;
    };
    const Case cases[] = {
        {"refused", "127.0.0.1", Peer::closedPort(), true, SocketErrorCode::ConnectFailed},
        {"no host", "", 8080, false, SocketErrorCode::BadParameters},
        {"port 0", "127.0.0.1", 0, false, SocketErrorCode::BadParameters},
        {"unresolvable name", "no-such-host.invalid", 80, true, SocketErrorCode::ConnectFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = std::make_shared<Recorder>();
        auto s = AsyncSocket::create(r);
        net::SocketError e;
        EXPECT_EQ(s->connect(c.host, c.port, 15, &e), c.accepted);
        s->write("lost", 15, 1);
        EXPECT_TRUE(r->events.empty());  // never from inside the call
        ASSERT_TRUE(rt.runUntil([&] { return r->has("disconnect"); }, 1));
        EXPECT_EQ(r->events, (std::vector<std::string>{err(c.code), "disconnect"}));
        EXPECT_TRUE(s->isDisconnected());
    }
}

TEST_F(SocketTest, PeerResetWhileReadingClosesWithError) {
    connectAndAccept();
    sock->read(15, 1);
    peer.send("partial");
    until("read:1:partial");
    sock->read(15, 2);
    peer.reset();
    until("disconnect");
    EXPECT_EQ(rec->events, (std::vector<std::string>{"connect", "read:1:partial", err(SocketErrorCode::Io),
                                                     "disconnect"}));
}

TEST_F(SocketTest, PeerCloseIsAnErrorOnlyWhileAReadIsPending) {
    struct Case {
        const char* name;
        bool readAgain;       // the owner asks for more after the reply
        bool sendBeforeRead;  // the reply and the close both land before the owner reads
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"read pending",
         true,
         false,
         {"connect", "read:1:reply", err(SocketErrorCode::ClosedByPeer), "disconnect"}},
        {"nothing pending", false, false, {"connect", "read:1:reply", "disconnect"}},
        {"unread reply, then read", false, true, {"connect", "read:1:reply", "disconnect"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = std::make_shared<Recorder>();
        auto s = AsyncSocket::create(r);
        Peer p;
        ASSERT_TRUE(s->connect("127.0.0.1", p.port(), 15));
        ASSERT_TRUE(p.accept(rt));
        ASSERT_TRUE(rt.runUntil([&] { return r->has("connect"); }, 1));
        if (c.sendBeforeRead) {
            p.send("reply");
            p.close();
            rt.runUntilIdle();
            EXPECT_FALSE(r->has("disconnect"));  // the reply still waits for its read
            s->read(15, 1);
        } else {
            s->read(15, 1);
            p.send("reply");
            ASSERT_TRUE(rt.runUntil([&] { return r->has("read:1:reply"); }, 1));
            if (c.readAgain) s->read(15, 2);
            p.close();
        }
        ASSERT_TRUE(rt.runUntil([&] { return r->has("disconnect"); }, 1));
        rt.runUntilIdle();
        EXPECT_EQ(r->events, c.expected);
    }
}

TEST_F(SocketTest, AskedForDisconnectReportsOnlyTheClosedEvent) {
    connectAndAccept();
    sock->read(15, 1);
    sock->write(std::string(64u << 20, 'w'), 15, 2);  // still going out
    rt.runUntilIdle();
    sock->disconnect();
    EXPECT_TRUE(sock->isDisconnected());
    EXPECT_EQ(rec->events, std::vector<std::string>{"connect"});  // not from inside the call
    rt.advance(30);                                               // the dropped read and write time out never
    EXPECT_EQ(rec->events, (std::vector<std::string>{"connect", "disconnect"}));
}

TEST_F(SocketTest, DisconnectThenReconnectOrderAndOwnerDroppingTheSocketInAnEvent) {
    connectAndAccept();
    sock->read(15, 1);
    sock->write("never sent", 15, 2);
    sock->disconnect();
    ASSERT_TRUE(sock->connect("127.0.0.1", peer.port(), 15));
    sock->write("hello", 15, 3);
    ASSERT_TRUE(peer.accept(rt));
    until("write:3");
    EXPECT_EQ(peer.receive(5), "hello");
    EXPECT_EQ(rec->events, (std::vector<std::string>{"connect", "disconnect", "connect", "write:3"}));

    // The owner lets go of the socket from inside its closed event.
    rec->dropOnDisconnect = &sock;
    peer.close();
    until("disconnect");
    rt.runUntilIdle();
    EXPECT_EQ(sock, nullptr);
}

TEST_F(SocketTest, ReceiverThatIsGoneGetsNothingAndTimeoutsAreNotExtended) {
    connectAndAccept();
    sock->read(5, 1);
    rec.reset();
    rt.advance(5.01);
    EXPECT_TRUE(sock->isDisconnected());
    EXPECT_TRUE(peer.sawClose());
}

TEST_F(SocketTest, ConnectWhileConnectedIsRefusedAndKeepsTheConnection) {
    connectAndAccept();
    net::SocketError e;
    EXPECT_FALSE(sock->connect("127.0.0.1", peer.port(), 15, &e));
    EXPECT_EQ(e.code, SocketErrorCode::AlreadyConnected);
    rt.runUntilIdle();
    EXPECT_TRUE(sock->isConnected());
    EXPECT_EQ(rec->events, std::vector<std::string>{"connect"});
}

}  // namespace
