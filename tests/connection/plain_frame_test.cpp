// The plain road's frame and its sending over loopback against the local service.

#include <gtest/gtest.h>

#include "connection/Encryption.h"
#include "connection/MessageHeader.h"
#include "connection/PlainFrame.h"
#include "connection/SessionKeys.h"
#include "connection/defaultScoketDelegate.h"
#include "connection/defaultSocket.h"
#include "connection/scoketDelegate.h"
#include "foundation/Deployment.h"
#include "foundation/UserDefaults.h"
#include "service/SocketService.h"
#include "support/TestRuntime.h"

namespace {

// The login key is stored or removed before the frame is built, because the encrypt byte is taken
// from it: 0 with the key present, kNotLoggedInBit without it. Neither value marks the body as
// scrambled.
TEST(PlainFrame, HeaderThenTheCompactBodyNeitherScrambled) {
    vtest::TestRuntime rt;
    struct Case {
        const char* name;
        SocketMessage message;
        fnd::Value body;
        bool loggedIn;
        // The exact bytes expected behind the header, with the keys in the order they were given:
        // userId stays ahead of deviceType, so the body is not sorted.
        fnd::Bytes wireBody;
        uint8_t encryptByte;
    };
    const Case cases[] = {
        {"route, logged in", msg::queryServiceRoute, {{"userId", "u1"}}, true, R"({"userId":"u1"})", 0},
        {"journal, logged out",
         msg::sendJournalEvent,
         {{"userId", ""}, {"deviceType", "0"}, {"funcNo", "7"}, {"msgType", "107"}},
         false,
         R"({"userId":"","deviceType":"0","funcNo":"7","msgType":"107"})",
         MessageHeader::kNotLoggedInBit},
        // The length counts bytes: each of these characters is three.
        {"multi-byte text", msg::sendUnitCommand, {{"cmdValue", "轿车"}}, true, R"({"cmdValue":"轿车"})", 0},
        {"empty object", msg::queryServiceRoute, fnd::Value::object(), true, "{}", 0},
    };
    // The ids start at 0 in a fresh runtime and rise by one per frame, so the four rows expect 0,
    // 1, 2 and 3.
    long counter = 0;
    for (const Case& c : cases) {
        if (c.loggedIn)
            fnd::defaults().set(session::kLoggedInKey, "1");
        else
            fnd::defaults().remove(session::kLoggedInKey);
        const fnd::Bytes frame = plainframe::frameFor(c.message, c.body);
        auto header = MessageHeader::decode(frame);
        ASSERT_TRUE(header) << c.name;
        EXPECT_EQ(header->messageType, c.message.type) << c.name;
        EXPECT_EQ(header->function, c.message.function) << c.name;
        EXPECT_EQ(header->encryptByte, c.encryptByte) << c.name;
        EXPECT_FALSE(header->scrambled()) << c.name;
        // For the multi-byte row the body is 13 + 6 + 2 = 21 bytes, although it has only 17
        // characters.
        EXPECT_EQ(header->bodyLength, c.wireBody.size()) << c.name;
        EXPECT_EQ(header->totalLength, c.wireBody.size() + MessageHeader::kLength) << c.name;
        EXPECT_EQ(header->messageID, counter++) << c.name;  // one counter with the other requests
        EXPECT_EQ(frame.substr(MessageHeader::kLength), c.wireBody) << c.name;
    }
}

// 65536 + 9001 = 74537 does not fit a uint16_t; its low sixteen bits are 9001 again. A numeric
// string is read as its number, while text without a number and null both give port 0.
TEST(PlainFrame, ServerFromTheStoredHostAndTheLowSixteenBitsOfThePort) {
    vtest::TestRuntime rt;
    struct Case {
        fnd::Value port;
        uint16_t expected;
    };
    fnd::defaults().set(scoketDelegate::kHostKey, "svc.example");
    for (const Case& c :
         {Case{9001, 9001}, Case{"9001", 9001}, Case{65536 + 9001, 9001}, Case{"x", 0}, Case{nullptr, 0}}) {
        fnd::defaults().set(scoketDelegate::kPortKey, c.port);
        EXPECT_EQ(plainframe::server().port, c.expected) << c.port;
        EXPECT_EQ(plainframe::server().host, "svc.example");
    }
}

// Keeps bodies and errors for the test to read. A time-out leaves no entry of its own, so it shows
// as an awaited body that does not come.
struct Receiver : defaultScoketDelegate {
    std::vector<fnd::Bytes> bodies;
    std::vector<std::string> errors;
    void getData(const fnd::Bytes& body, long, long, long) override { bodies.push_back(body); }
    void error(const net::SocketError& e) override { errors.push_back(e.message); }
    void readTimeOut() override {}
    void writeTimeOut() override {}
};

// Starts a local service for the test and stores its host and port in the defaults, the place
// plainframe::server() reads them from.
class PlainFrameSendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::SocketServiceOptions options;
        options.table = ScrambleKeyTable::parse(fnd::setting(ScrambleKeyTable::kSettingKey));
        service = std::make_unique<sim::SocketService>(options);
        service->keepRecords(true);
        ASSERT_TRUE(service->start());
        fnd::defaults().set(scoketDelegate::kHostKey, "127.0.0.1");
        fnd::defaults().set(scoketDelegate::kPortKey, static_cast<int>(service->port()));
    }
    // gtest runs this even after a failed ASSERT in SetUp; the service is created before the first
    // ASSERT, so the pointer is set.
    void TearDown() override { service->stop(); }

    // Declared before the service, so the runtime exists when SetUp writes the defaults and is
    // destroyed after the service.
    vtest::TestRuntime rt;
    std::unique_ptr<sim::SocketService> service;
};

// On the shared socket, twice: each send drops the last connection and the service sees one
// plain request per connection, with no handshake before it.
TEST_F(PlainFrameSendTest, SharedSocketSendsEachFrameOnAFreshConnection) {
    service->script(msg::queryServiceRoute, sim::SocketReply::json({{"errCode", "0"}}));
    auto receiver = std::make_shared<Receiver>();
    defaultSocket::defauletSocketDelegate()->delegate = receiver;
    auto socket = defaultSocket::defauletSocket();
    for (int round = 1; round <= 2; ++round) {
        plainframe::send(*socket, plainframe::frameFor(msg::queryServiceRoute, {{"round", round}}));
        // The body must be in before the next round, since the next send drops the connection it
        // would arrive on.
        ASSERT_TRUE(rt.runUntil([&] { return receiver->bodies.size() == static_cast<size_t>(round); }));
    }
    const auto received = service->received();
    // A handshake would have left a record too, so two records for two sends show that none went
    // out.
    ASSERT_EQ(received.size(), 2u);
    for (size_t i = 0; i < received.size(); ++i) {
        EXPECT_FALSE(received[i].scrambled);
        EXPECT_TRUE(msg::queryServiceRoute.is(received[i].header.messageType, received[i].header.function));
        EXPECT_EQ(received[i].body, fnd::toJson({{"round", i + 1}}));
        // The service numbers its connections from 1: round 1 came on connection 1, round 2 on
        // connection 2.
        EXPECT_EQ(received[i].connection, i + 1);
    }
    EXPECT_EQ(fnd::parseJson(receiver->bodies.back())->at("errCode"), "0");
    EXPECT_TRUE(receiver->errors.empty());
}

}  // namespace
