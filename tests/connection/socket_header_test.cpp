/*
 * Checks the bytes of the request header that dataWithRequestOfMessageType builds, and the readers
 * that take its fields out again. The builder draws on stored state: the login flag, the
 * conversation id with the profile's user id as fallback, and a message counter that moves on with
 * each header. The fixture gives every test a new runtime, and a test stores what it needs before
 * it builds a header, because the values are picked up at that moment.
 */
#include <gtest/gtest.h>

#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "connection/analytical.h"
#include "foundation/UserDefaults.h"
#include "support/TestRuntime.h"

namespace {

fnd::Bytes hex(std::string_view text) {
    fnd::Bytes out;
    // A lone digit at the end is dropped, because the loop needs two characters; spaces may stand
    // between pairs but not inside one.
    for (size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return out;
}

class HeaderTest : public ::testing::Test {
  protected:
    vtest::TestRuntime rt;
    // Members are initialised in declaration order, so this must stay below rt: the defaults are
    // asked for once the runtime exists.
    fnd::UserDefaults& defaults = fnd::defaults();
};

// Written from the wire layout, not produced by our code.
TEST_F(HeaderTest, KnownAnswerForALoggedInRequest) {
    defaults.set(session::kLoggedInKey, "1");
    defaults.set(session::kConversationIdKey, "a1b2c3");
    defaults.set(session::kMessageIdKey, 5);
    // The total at offset 2 is 0x79 = 121, the 71 header bytes plus a body of 50 (0x32, at offset
    // 65). The six id bytes and 40 zeros fill the 46-byte conversation field.
    fnd::Bytes expected = hex("56 51 00 00 00 79 00 41 01 00 69 00 04 00 05 61 31 62 32 63 33") +
                          fnd::Bytes(40, '\0') + hex("00 00 00 00 00 00 00 32 00 00");
    EXPECT_EQ(analytical::dataWithRequestOfMessageType(105, 4, 0, 50), expected);
    EXPECT_EQ(defaults.integerForKey(session::kMessageIdKey), 6);
}

TEST_F(HeaderTest, CounterStartsAtZeroAndWrapsInSixteenBits) {
    auto first = analytical::dataWithRequestOfMessageType(101, 1, 0, 0);
    EXPECT_EQ(readBigEndian16(first, 13), 0);
    EXPECT_EQ(defaults.integerForKey(session::kMessageIdKey), 1);

    struct Case {
        long stored;
        uint16_t onWire;
        long after;
    };
    // The stored counter wraps as a signed 16-bit number: 32767 goes out as 0x7FFF and is followed
    // by -32768. The -1 case must stay last, as the check after reopening expects the 0 it leaves.
    for (const Case& c : {Case{32767, 0x7FFF, -32768}, Case{-32768, 0x8000, -32767}, Case{-1, 0xFFFF, 0}}) {
        defaults.set(session::kMessageIdKey, c.stored);
        auto h = analytical::dataWithRequestOfMessageType(101, 1, 0, 0);
        EXPECT_EQ(readBigEndian16(h, 13), c.onWire) << c.stored;
        EXPECT_EQ(defaults.integerForKey(session::kMessageIdKey), c.after) << c.stored;
    }
    // The counter reaches the disk at once.
    rt.runtime().reopenDefaults();
    // A counter that was never stored also starts at 0, so presence is checked before the value.
    ASSERT_TRUE(fnd::defaults().has(session::kMessageIdKey));
    EXPECT_EQ(fnd::defaults().integerForKey(session::kMessageIdKey), 0);
}

TEST_F(HeaderTest, ConversationFieldFallsBackToTheProfileUserId) {
    auto field = [] {
        auto h = analytical::dataWithRequestOfMessageType(104, 4, 0, 0);
        return h.substr(15, 46);
    };
    EXPECT_EQ(field(), fnd::Bytes(46, '\0'));  // neither a session nor a profile

    ASSERT_TRUE(ProfileFile::write(fnd::Value{{"userId", "u123"}, {"dcmNo", "9"}}));
    EXPECT_EQ(field(), "u123" + fnd::Bytes(42, '\0'));

    const std::string exact(46, 'c');
    defaults.set(session::kConversationIdKey, exact);
    EXPECT_EQ(field(), exact);  // fills the field, no terminating zero
    defaults.set(session::kConversationIdKey, exact + "overflow");
    EXPECT_EQ(field(), exact);  // cut; later offsets stay fixed
    auto h = analytical::dataWithRequestOfMessageType(104, 4, 0, 7);
    // The length lies behind the conversation field, so reading 7 here shows that the overlong id
    // moved nothing.
    EXPECT_EQ(analytical::length(h), 7u);
}

TEST_F(HeaderTest, LoginFlagFollowsPresenceNotValue) {
    EXPECT_EQ(analytical::dataWithRequestOfMessageType(104, 4, 0, 0)[9], 8);
    // Even the text "0" counts as logged in, and byte 9 drops from 8 to 0.
    defaults.set(session::kLoggedInKey, "0");
    EXPECT_EQ(analytical::dataWithRequestOfMessageType(104, 4, 0, 0)[9], 0);
    auto h = analytical::dataWithRequestOfMessageType(104, 4, 0, 0);
    EXPECT_EQ(readBigEndian32(h, 2), 71u);
    EXPECT_EQ(analytical::length(h), 0u);
}

TEST_F(HeaderTest, ReadersSignExtendAndTolerateShortBuffers) {
    MessageHeader h;
    h.messageType = MessageTypeLogin;
    h.function = 0x8065;
    h.status = 10;
    h.bodyLength = 12;
    h.conversationID = "abc";
    auto bytes = h.encode();
    EXPECT_EQ(analytical::modelNumber(bytes), 101);
    // The function field comes back through typeNumber as a signed 16-bit value: 0x8065 is 32869,
    // and 32869 - 65536 = -32667. The status comes back through functionNumber.
    EXPECT_EQ(analytical::typeNumber(bytes), -32667);
    EXPECT_EQ(analytical::functionNumber(bytes), 10);
    EXPECT_EQ(analytical::length(bytes), 12u);
    EXPECT_EQ(analytical::conversationID(bytes), "abc" + std::string(43, '\0'));
    h.status = -5;
    EXPECT_EQ(analytical::functionNumber(h.encode()), -5);

    // One byte short of the 71-byte header: the number readers answer 0, while decode gives no
    // header.
    auto shortBytes = bytes.substr(0, 70);
    EXPECT_EQ(analytical::length(shortBytes), 0u);
    EXPECT_EQ(analytical::typeNumber(shortBytes), 0);
    EXPECT_FALSE(MessageHeader::decode(shortBytes));
    EXPECT_FALSE(MessageHeader::decode("VX" + bytes.substr(2)));
}

}  // namespace
