/*
 * Checks the body scrambling and the request header rewritten to match it. BodyScrambler adds two
 * check bytes made from its 16-bit random number, reorders the bytes by the mode of the chosen
 * table entry and XORs them with the same number; unscrambling reverses this and compares the
 * check bytes. Encryption picks the key index from the random source, scrambles the body and
 * updates the flag byte and both lengths. Sender and receiver must agree on table, key index and
 * random number.
 */
#include <gtest/gtest.h>

#include "connection/Encryption.h"
#include "connection/MessageHeader.h"
#include "connection/SessionKeys.h"
#include "connection/analytical.h"
#include "foundation/Device.h"
#include "foundation/UserDefaults.h"
#include "support/TestRuntime.h"

namespace {

// Entry k has mode k % 4 for k < 4: 0 and 1 reverse, 2 evens first, 3 odds first.
const ScrambleKeyTable kTable = *ScrambleKeyTable::parse("00020406080a0c0e10121416181a1c");

fnd::Bytes bytes(std::initializer_list<int> list) {
    fnd::Bytes out;
    for (int b : list) out.push_back(static_cast<char>(b));
    return out;
}

// Written from the scrambling rules, not produced by our code.
TEST(ScrambleTest, KnownAnswers) {
    struct Case {
        unsigned keyIndex;
        fnd::Bytes expected;
    };
    const BodyScrambler scrambler(0x1234);
    // The body 7B 7D gets 34 12 appended, low byte of 0x1234 first. Key 2 puts positions 0 and 2
    // before 1 and 3, giving 7B 34 7D 12; XOR with 34 12 34 12 makes 4F 26 49 00. Key 3 takes the
    // odd positions first.
    for (const Case& c : {Case{2, bytes({0x4F, 0x26, 0x49, 0x00})}, Case{3, bytes({0x49, 0x00, 0x4F, 0x26})},
                          // reversal: 12 34 7D 7B, XOR 34 12 34 12
                          Case{0, bytes({0x26, 0x26, 0x49, 0x69})}}) {
        fnd::Bytes buffer = "{}";
        ASSERT_TRUE(scrambler.scrambleBody(buffer, c.keyIndex, kTable));
        EXPECT_EQ(buffer, c.expected) << "key " << c.keyIndex;
        ASSERT_TRUE(scrambler.unscrambleBody(buffer, c.keyIndex, kTable));
        EXPECT_EQ(buffer, "{}");
    }
}

TEST(ScrambleTest, RoundTripsEveryModeAtOddAndEvenLengths) {
    // The last two numbers each have one zero byte, which is allowed; it is the value 0 as a whole
    // that is refused.
    for (uint16_t random : {uint16_t{0x1234}, uint16_t{0x0100}, uint16_t{0x00FF}}) {
        for (unsigned key = 0; key < 16; ++key) {
            // Length 0 leaves just the two check bytes to scramble, and the odd lengths make the
            // even and odd halves unequal.
            for (size_t length : {0u, 1u, 2u, 5u, 6u, 301u}) {
                fnd::Bytes plain;
                for (size_t i = 0; i < length; ++i) plain.push_back(static_cast<char>('a' + i % 26));
                fnd::Bytes buffer = plain;
                const BodyScrambler scrambler(random);
                ASSERT_TRUE(scrambler.scrambleBody(buffer, key, kTable));
                EXPECT_EQ(buffer.size(), length + 2);
                ASSERT_TRUE(scrambler.unscrambleBody(buffer, key, kTable)) << key << " " << length;
                EXPECT_EQ(buffer, plain);
            }
        }
    }
}

// The table has 15 entries, 0 to 14, so index 15 has none of its own.
TEST(ScrambleTest, KeyIndexFifteenUsesEntryZero) {
    const BodyScrambler scrambler(0x1234);
    fnd::Bytes a = "hello", b = "hello";
    scrambler.scrambleBody(a, 15, kTable);
    scrambler.scrambleBody(b, 0, kTable);
    EXPECT_EQ(a, b);
}

TEST(ScrambleTest, RefusalsAndFailedChecks) {
    fnd::Bytes buffer = "{}";
    EXPECT_FALSE(BodyScrambler(0).scrambleBody(buffer, 2, kTable));
    EXPECT_EQ(buffer, "{}");
    EXPECT_FALSE(BodyScrambler().unscrambleBody(buffer, 2, kTable));

    const BodyScrambler scrambler(0x1234);
    // One byte cannot hold the two check bytes, so it is refused, as is an empty buffer.
    fnd::Bytes one = "x";
    EXPECT_FALSE(scrambler.unscrambleBody(one, 2, kTable));
    fnd::Bytes empty;
    EXPECT_FALSE(scrambler.unscrambleBody(empty, 2, kTable));

    fnd::Bytes scrambled = R"({"a":1})";
    ASSERT_TRUE(scrambler.scrambleBody(scrambled, 2, kTable));
    // Each failing attempt gets its own copy, so the second does not depend on what the first did
    // to its buffer.
    fnd::Bytes wrongKey = scrambled, wrongRandom = scrambled;
    EXPECT_FALSE(scrambler.unscrambleBody(wrongKey, 3, kTable));
    EXPECT_FALSE(BodyScrambler(0x1235).unscrambleBody(wrongRandom, 2, kTable));
}

TEST(ScrambleTest, TableParsing) {
    EXPECT_TRUE(ScrambleKeyTable::parse("00020406080A0C0E10121416181A1C"));
    // 29 digits, one short of the 30 that 15 entries need; the next text has the right length but
    // ends in a letter that is no hex digit.
    EXPECT_FALSE(ScrambleKeyTable::parse("00020406080a0c0e10121416181a1"));
    EXPECT_FALSE(ScrambleKeyTable::parse("00020406080a0c0e10121416181a1g"));
    EXPECT_FALSE(ScrambleKeyTable::parse(""));
}

TEST(EncryptionTest, RewritesTheRequestHeader) {
    vtest::TestRuntime rt;
    // The logged-out pass has to come first, since the flag stays set in the shared runtime.
    for (bool loggedIn : {false, true}) {
        if (loggedIn) fnd::defaults().set(session::kLoggedInKey, "1");
        const fnd::Bytes body = R"({"userId":"u1"})";
        const fnd::Bytes header = analytical::dataWithRequestOfMessageType(105, 4, 0, body.size());
        for (uint32_t draw : {0u, 7u, 14u, 29u}) {
            fnd::randomSource().fix(draw);
            Encryption encryption;                                    // the deployment's table
            encryption.encryptionBodyData(body, header, 0xABCD1234);  // low 16 bits count
            // Draws beyond the table wrap: 29 % 15 = 14, the same key as draw 14.
            const unsigned key = draw % 15;
            ASSERT_EQ(encryption.bodyDataWithKey().size(), body.size() + 2);
            const fnd::Bytes& h = encryption.mutableHeadData();
            // The high four bits carry the key index, 1 marks a scrambled body and 8 a missing
            // login. Key 14 without a login gives 9 + 224 = 233, hence the unsigned cast.
            EXPECT_EQ(static_cast<uint8_t>(h[9]), (loggedIn ? 1 : 9) + 16 * key);
            // The body has 15 bytes, so the total becomes 15 + 71 + 2 = 88 and the body length 17.
            EXPECT_EQ(readBigEndian32(h, 2), body.size() + 71 + 2);
            EXPECT_EQ(readBigEndian32(h, 65), body.size() + 2);
            EXPECT_EQ(h.substr(0, 2), "VQ");
            // Bytes 10 to 64, among them the counter and the conversation id, must pass through
            // unchanged.
            EXPECT_EQ(h.substr(10, 55), header.substr(10, 55));
            auto plain = encryption.decryptForBodydata(encryption.bodyDataWithKey(), key, 0x1234);
            ASSERT_TRUE(plain);
            EXPECT_EQ(*plain, body);
        }
    }
}

TEST(EncryptionTest, FailureLeavesTheBodyEmptyAndLengthsUnchanged) {
    vtest::TestRuntime rt;
    const fnd::Bytes header = analytical::dataWithRequestOfMessageType(105, 4, 0, 2);
    Encryption zeroRandom;
    zeroRandom.encryptionBodyData("{}", header, 0x10000);  // low 16 bits are 0
    EXPECT_TRUE(zeroRandom.bodyDataWithKey().empty());
    EXPECT_EQ(readBigEndian32(zeroRandom.mutableHeadData(), 65), 2u);

    // An explicit nullopt means no table at all, unlike the default constructor, which takes the
    // deployment's.
    Encryption noTable{std::nullopt};
    noTable.encryptionBodyData("{}", header, 0x1234);
    EXPECT_FALSE(noTable.scrambled());
    EXPECT_FALSE(noTable.decryptForBodydata("abcd", 2, 0x1234));

    Encryption shortHeader{kTable};
    // Table and random number are good here, so the refusal comes from the 40-byte header alone.
    shortHeader.encryptionBodyData("{}", header.substr(0, 40), 0x1234);
    EXPECT_FALSE(shortHeader.scrambled());
}

}  // namespace
