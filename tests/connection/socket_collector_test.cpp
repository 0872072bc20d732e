/*
 * Feeds hand-built replies to a ReplyCollector and checks the state that comes back, the body and
 * the count of surplus bytes. reply() encodes a header and appends a body; the tests then cut,
 * lengthen or spoil those bytes. The collector keeps what it was fed, judges the header as soon as
 * it can, and asks for more until the announced body is in. A final state holds until reset(),
 * except that readOnPastSessionEnd() takes a reply stopped by status 10 further.
 */
#include <gtest/gtest.h>

#include "connection/ReplyCollector.h"

namespace {

// A value in announced replaces the real body size in the header, so a reply can promise bytes
// that it does not carry.
fnd::Bytes reply(const fnd::Bytes& body, int32_t status = 0,
                 std::optional<uint32_t> announced = std::nullopt) {
    MessageHeader h;
    h.messageType = MessageTypeVehicle;
    h.function = 4;
    h.status = status;
    h.bodyLength = announced.value_or(static_cast<uint32_t>(body.size()));
    return h.encode() + body;
}

using State = ReplyCollector::State;

// The reply is 71 + 102 = 173 bytes. Cut at 71, the second chunk begins with "VQ" like a header
// would, and must still be taken as body.
TEST(ReplyCollectorTest, JudgesTheWholeBufferNotEachChunk) {
    const fnd::Bytes body = "VQ" + fnd::Bytes(100, 'b');  // a body chunk that starts with "VQ"
    const fnd::Bytes whole = reply(body);
    struct Case {
        const char* name;
        // Offsets into the whole reply where one feed ends and the next begins; the end itself is
        // left out. {10, 71, 80} gives chunks of 10, 61, 9 and 93 bytes.
        std::vector<size_t> cuts;
    };
    for (const Case& c : {Case{"one read", {}}, Case{"header split, first read short", {10, 71, 80}},
                          Case{"body chunk starting with VQ", {71}}, Case{"byte by byte", {}}}) {
        std::vector<size_t> cuts = c.cuts;
        if (std::string_view(c.name) == "byte by byte")
            for (size_t i = 1; i < whole.size(); ++i) cuts.push_back(i);
        ReplyCollector collector;
        size_t from = 0;
        State state = State::NeedMore;
        for (size_t cut : cuts) {
            state = collector.feed(std::string_view(whole).substr(from, cut - from));
            // Even at cut 71, with the header whole, the announced body is still missing, so the
            // collector has to ask for more.
            EXPECT_EQ(state, State::NeedMore) << c.name << " at " << cut;
            from = cut;
        }
        state = collector.feed(std::string_view(whole).substr(from));
        ASSERT_EQ(state, State::Complete) << c.name;
        EXPECT_EQ(collector.body(), body) << c.name;
        EXPECT_EQ(collector.header()->function, 4);
        EXPECT_EQ(collector.surplus(), 0u);
    }
}

TEST(ReplyCollectorTest, SurplusIsDroppedAndCounted) {
    ReplyCollector collector;
    EXPECT_EQ(collector.feed(reply("{}") + "extra"), State::Complete);
    EXPECT_EQ(collector.body(), "{}");
    EXPECT_EQ(collector.surplus(), 5u);

    collector.reset();
    // The reply is 73 bytes, so 72 leave out the closing brace. The next feed supplies it as its
    // first byte, and the other four count as surplus.
    EXPECT_EQ(collector.feed(reply("{}").substr(0, 72)), State::NeedMore);
    EXPECT_EQ(collector.feed("}tail"), State::Complete);
    EXPECT_EQ(collector.body(), "{}");
    EXPECT_EQ(collector.surplus(), 4u);
    // Final states ignore later bytes until reset.
    EXPECT_EQ(collector.feed("more"), State::Complete);
    EXPECT_EQ(collector.surplus(), 4u);
}

TEST(ReplyCollectorTest, BadInputEndsTheReply) {
    struct Case {
        const char* name;
        fnd::Bytes bytes;
        State expected;
    };
    // The start is judged byte by byte: one wrong byte is enough to fail, while a lone "V" may
    // still become a header. The length and the status are judged from the header alone, without
    // waiting for the body.
    for (const Case& c : {
             Case{"wrong start", "XQ" + reply("{}").substr(2), State::BadStart},
             Case{"wrong second byte", "VX", State::BadStart},
             Case{"garbage first byte", fnd::Bytes(1, '\0'), State::BadStart},
             Case{"4 GiB announced", reply("", 0, 0xFFFFFFFF), State::TooLong},
             Case{"just above the limit", reply("", 0, ReplyCollector::kMaxBodyLength + 1), State::TooLong},
             Case{"session ended", reply("{}", 10), State::SessionEnded},
             Case{"session ended, body never sent", reply("", 10, 50), State::SessionEnded},
             Case{"empty reply", reply(""), State::Complete},
             Case{"only V so far", "V", State::NeedMore},
         }) {
        ReplyCollector collector;
        EXPECT_EQ(collector.feed(c.bytes), c.expected) << c.name;
    }
}

// A reader that takes status 10 for a notice reads the body on, whatever the header's reads.
TEST(ReplyCollectorTest, ReadingOnPastASessionEndFramesTheBody) {
    const fnd::Bytes whole = reply(R"({"errCode":"0"})", 10) + "extra";
    // The cuts stop after the header, four bytes into the 15-byte body, and at the very end. Body
    // bytes that came in before the call must be kept, or the second and third cut would lose
    // them.
    for (size_t cut : {MessageHeader::kLength, MessageHeader::kLength + 4, whole.size()}) {
        ReplyCollector collector;
        ASSERT_EQ(collector.feed(std::string_view(whole).substr(0, cut)), State::SessionEnded) << cut;
        State state = collector.readOnPastSessionEnd();
        // With everything already fed, the call itself has to return Complete, as no further feed
        // will come.
        if (cut < whole.size()) {
            EXPECT_EQ(state, State::NeedMore) << cut;
            state = collector.feed(std::string_view(whole).substr(cut));
        }
        ASSERT_EQ(state, State::Complete) << cut;
        EXPECT_EQ(collector.body(), R"({"errCode":"0"})") << cut;
        EXPECT_EQ(collector.surplus(), 5u) << cut;
    }
    ReplyCollector tooLong;
    // Status 10 is reported ahead of the excessive length; the limit is applied once the caller
    // wants to read on.
    EXPECT_EQ(tooLong.feed(reply("", 10, ReplyCollector::kMaxBodyLength + 1)), State::SessionEnded);
    EXPECT_EQ(tooLong.readOnPastSessionEnd(), State::TooLong);
    ReplyCollector plain;
    EXPECT_EQ(plain.feed(reply("{}")), State::Complete);
    EXPECT_EQ(plain.readOnPastSessionEnd(), State::Complete);
}

}  // namespace
