// The local service seen from a plain blocking client: what any peer of the protocol sees.

#include <gtest/gtest.h>
#include <poll.h>

#include <asio.hpp>
#include <atomic>
#include <chrono>

#include "connection/Encryption.h"
#include "connection/MessageHeader.h"
#include "service/SocketService.h"

namespace {

// Exercises the socket service over a real TCP connection with blocking calls, building and
// reading each message by hand through MessageHeader. SetUp starts a service and connects; a test
// then sends with sendMessage and takes the reply with readMessage. A scrambled exchange needs a
// handshake first on the same connection, because its random number keys both directions. The key
// table here is shared by the service and the tests' own scrambler.
const ScrambleKeyTable kTable = *ScrambleKeyTable::parse("00020406080a0c0e10121416181a1c");

class SocketServiceTest : public ::testing::Test {
  protected:
    void SetUp() override { startService({}); }

    // (Re)starts the service and connects to it.
    void startService(sim::SocketServiceOptions options) {
        // Replaces whatever table the caller's options held, so that both ends use the same one.
        options.table = kTable;
        std::error_code ec;
        // Errors go to ec instead of being thrown; on the first call, from SetUp, no connection is
        // open yet.
        socket.close(ec);
        // Ends the old service before the next is built. The assignment below alone would create
        // the new one while the old still ran.
        service.reset();
        service = std::make_unique<sim::SocketService>(options);
        // Set before the start, so that the records begin with the very first message.
        service->keepRecords(true);
        ASSERT_TRUE(service->start());
        socket.connect({asio::ip::make_address("127.0.0.1"), service->port()});
    }

    // Whether a reply starts to arrive within the real time given (a read would wait forever).
    bool replyArrives(std::chrono::seconds within) {
        pollfd p{socket.native_handle(), POLLIN, 0};
        // poll counts in milliseconds: 10 seconds become 10000. It returns 1 when the descriptor
        // is ready, 0 on a time-out. A closed connection also counts as ready, so the caller still
        // has to read the message.
        return ::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(within).count())) == 1;
    }

    // The body goes out as given: for a scrambled message the caller scrambles it first and passes
    // an encryptByte with the low bit set and the key index four bits up, as 1 | (6 << 4) = 97 for
    // index 6.
    void sendMessage(int8_t type, uint16_t function, const fnd::Bytes& body = {}, uint8_t encryptByte = 0) {
        MessageHeader h;
        h.messageType = type;
        h.function = function;
        h.encryptByte = encryptByte;
        h.bodyLength = static_cast<uint32_t>(body.size());
        // 71 is the size of the header, the same number readMessage reads first; an empty body
        // gives a total of 71.
        h.totalLength = h.bodyLength + 71;
        asio::write(socket, asio::buffer(h.encode() + body));
    }

    // Blocks until a whole message is in, and takes exactly bodyLength bytes after the header, so
    // the next call begins at the next header. A scrambled body is returned still scrambled.
    fnd::Bytes readMessage(MessageHeader& header) {
        fnd::Bytes head(71, '\0');
        asio::read(socket, asio::buffer(head));
        header = *MessageHeader::decode(head);
        fnd::Bytes body(header.bodyLength, '\0');
        asio::read(socket, asio::buffer(body));
        return body;
    }

    // Fetches the random number from which a BodyScrambler is built. The reply must be plain, as
    // the client has no key before reading it, and the range 1 to 65535 means the cast loses
    // nothing.
    uint16_t handshake() {
        sendMessage(MessageTypeLogin, MessageHeader::kFetchRandomFunction);
        MessageHeader h;
        auto body = readMessage(h);
        EXPECT_EQ(h.messageType, MessageTypeLogin);
        EXPECT_EQ(h.function, MessageHeader::kFetchRandomReplyFunction);
        EXPECT_FALSE(h.scrambled());
        auto rand = fnd::parseJson(body)->at("rand").get<int>();
        EXPECT_GT(rand, 0);
        EXPECT_LE(rand, 0xFFFF);
        return static_cast<uint16_t>(rand);
    }

    // True when the service closed the connection.
    bool closedByService() {
        char c;
        std::error_code ec;
        // Waits for a byte or an error. A reset counts as closed too, because closing a socket
        // that still has unread input can reach the peer as a reset instead of an end of stream.
        socket.read_some(asio::buffer(&c, 1), ec);
        return ec == asio::error::eof || ec == asio::error::connection_reset;
    }

    std::unique_ptr<sim::SocketService> service;
    asio::io_context io;
    // Declared after io, so it is destroyed before the io_context it refers to.
    asio::ip::tcp::socket socket{io};
};

TEST_F(SocketServiceTest, ScrambledRequestGetsAScrambledReplyUnderItsOwnKey) {
    const uint16_t random = handshake();
    const fnd::Bytes body = R"({"userId":"u1"})";
    // Scrambling works in place, so a copy is used and body stays plain for the comparisons below.
    fnd::Bytes scrambled = body;
    ASSERT_TRUE(BodyScrambler(random).scrambleBody(scrambled, 6, kTable));
    sendMessage(sim::SocketService::kEchoType, sim::SocketService::kEchoFunction, scrambled, 1 | (6 << 4));

    MessageHeader h;
    auto reply = readMessage(h);
    EXPECT_TRUE(h.scrambled());
    EXPECT_EQ(h.messageType, sim::SocketService::kEchoType);
    EXPECT_EQ(h.function, sim::SocketService::kEchoFunction);
    // The key index is taken from the reply's header, so the test does not rely on which one the
    // service picks.
    ASSERT_TRUE(BodyScrambler(random).unscrambleBody(reply, h.keyIndex(), kTable));
    EXPECT_EQ(fnd::parseJson(reply)->at("echo"), fnd::Value::parse(body));
    auto got = service->received();
    // The handshake request is the first record and the echo the second, kept with its body
    // unscrambled.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].body, body);
}

TEST_F(SocketServiceTest, PlainRequestGetsAPlainReplyAndUnknownMessagesAnError) {
    // No handshake comes before this: a plain message is answered on a fresh connection.
    sendMessage(MessageTypeApp, 77);
    MessageHeader h;
    auto reply = readMessage(h);
    EXPECT_FALSE(h.scrambled());
    EXPECT_EQ(fnd::parseJson(reply)->at("errCode"), "1");
}

TEST_F(SocketServiceTest, AScrambledBodyThatFailsItsCheckIsRefused) {
    handshake();
    // The header claims key index 2, but the bytes were never scrambled. The answer is an error
    // reply, not a closed connection.
    sendMessage(sim::SocketService::kEchoType, sim::SocketService::kEchoFunction, "garbage!", 1 | (2 << 4));
    MessageHeader h;
    auto reply = readMessage(h);
    EXPECT_EQ(fnd::parseJson(reply)->at("errCode"), "1");
}

TEST_F(SocketServiceTest, BadInputClosesTheConnectionAndTheServiceLivesOn) {
    struct Case {
        const char* name;
        fnd::Bytes bytes;
    };
    MessageHeader huge;
    huge.messageType = MessageTypeApp;
    // Only the header is sent, so the service has to refuse on the announced 4294967295 bytes
    // alone, without waiting for a body.
    huge.bodyLength = 0xFFFFFFFFu;
    // The 80 extra bytes make the first case longer than a 71-byte header, so the service is not
    // left waiting for the rest of one.
    for (const Case& c : {Case{"wrong start", fnd::Bytes("HTTP/1.1 GET /\r\n\r\n") + fnd::Bytes(80, 'x')},
                          Case{"4 GiB announced", huge.encode()}}) {
        asio::write(socket, asio::buffer(c.bytes));
        EXPECT_TRUE(closedByService()) << c.name;
        socket.close();
        socket.connect({asio::ip::make_address("127.0.0.1"), service->port()});
    }
    handshake();  // still serving
}

// An accept that fails ends neither the accept loop nor the service for the connection waiting
// behind it: a connection aborted while queued, or a protocol error, is nothing to accept now;
// running out of descriptors is tried again shortly. The next accept takes the connection.
TEST_F(SocketServiceTest, AFailedAcceptIsFollowedByAGoodOne) {
    const std::pair<const char*, std::error_code> cases[] = {
        {"connection aborted", asio::error::connection_aborted},
        {"protocol error", std::make_error_code(std::errc::protocol_error)},
        {"too many open files", std::make_error_code(std::errc::too_many_files_open)},
        {"too many open files in the system", std::make_error_code(std::errc::too_many_files_open_in_system)},
    };
    for (const auto& [name, error] : cases) {
        SCOPED_TRACE(name);
        // Shared with the callback, because the service in the fixture keeps its options beyond
        // this turn of the loop; atomic, as the service may call it from another thread.
        auto asked = std::make_shared<std::atomic<int>>(0);
        sim::SocketServiceOptions options;
        // error = error makes a copy under the same name: a C++17 lambda cannot capture a
        // structured binding directly.
        options.acceptFault = [asked, error = error]() -> std::error_code {
            // The first call returns the fault; later ones return an empty code, which lets the
            // accept go ahead.
            return (*asked)++ == 0 ? error : std::error_code();
        };
        startService(options);
        // The connect has already succeeded, as the system completes it in the listen queue before
        // any accept. Only a reply proves that the service took the connection.
        sendMessage(MessageTypeLogin, MessageHeader::kFetchRandomFunction);
        ASSERT_TRUE(replyArrives(std::chrono::seconds(10))) << "the service stopped accepting";
        MessageHeader h;
        readMessage(h);
        EXPECT_EQ(h.function, MessageHeader::kFetchRandomReplyFunction);
        EXPECT_EQ(service->connectionsAccepted(), 1u);
        // One call for the failed accept and one for the good one; the failed one is not counted
        // as a connection.
        EXPECT_EQ(*asked, 2);
    }
}

}  // namespace
