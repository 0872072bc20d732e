// Base64 against a plain reference of the strict rules, over many random texts near the edges:
// padding, white space at either end (which OpenSSL would trim), characters outside the alphabet
// and long inputs.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "VQ.IOS.SDK/VQSecurityUtil.h"

namespace {

// Gives 0 to 63, or -1 for a character outside the alphabet. "=" also gives -1, so the caller has
// to deal with padding first.
int referenceSextet(unsigned char c) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto at = alphabet.find(static_cast<char>(c));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// Whole groups of four; "=" only as the last one or two characters; nothing else outside the alphabet.
std::optional<std::string> referenceDecode(const std::string& in) {
    // Empty input passes, skips the loop and decodes to an empty string, which is not the same as
    // a refusal.
    if (in.size() % 4 != 0) return std::nullopt;
    size_t pad = 0;
    // Counts two at most. In "YWJj====" the first two "=" of the last group are therefore looked
    // up as data and refused.
    if (!in.empty() && in.back() == '=') pad = in.size() >= 2 && in[in.size() - 2] == '=' ? 2 : 1;
    std::string out;
    for (size_t i = 0; i < in.size(); i += 4) {
        const bool last = i + 4 == in.size();
        unsigned v = 0;
        for (size_t k = 0; k < 4; ++k) {
            const bool padded = last && k >= 4 - pad;
            const int s = padded ? 0 : referenceSextet(static_cast<unsigned char>(in[i + k]));
            if (s < 0) return std::nullopt;
            // Four values of 6 bits make 24 bits, or three bytes: "YWJj" becomes 0x616263, which
            // is "abc".
            v = v << 6 | static_cast<unsigned>(s);
        }
        out += static_cast<char>(v >> 16 & 0xFF);
        if (!last || pad < 2) out += static_cast<char>(v >> 8 & 0xFF);
        if (!last || pad < 1) out += static_cast<char>(v & 0xFF);
    }
    return out;
}

TEST(Base64RulesTest, DecodingAgreesWithTheStrictReference) {
    // All of these have a length divisible by four, so they are refused for their characters and
    // not for their length.
    for (const char* bad : {"    YWJj", "YWJj    ", "\t\n  YWJjYWJj", "YWJjYWJj\r\n\r\n", "YW-j",
                            "YWJj====", "YWJj\x80WJj", "-YWJ", "YW=jYWJj", "=WJjYWJj"}) {
        EXPECT_FALSE(VQSecurityUtil::decodeBase64Bytes(bad)) << bad;
    }
    const std::string chars = "ABCXYZabcxyz0189+/= \n\t-";
    std::mt19937 random(12345);
    for (int round = 0; round < 20000; ++round) {
        std::string text(static_cast<size_t>(random() % 5) * 4, 'A');
        // Seven in eight characters are valid data, so many texts decode and the odd ones sit
        // among good groups.
        for (auto& c : text) c = random() % 8 == 0 ? chars[random() % chars.size()] : "QUJD"[random() % 4];
        if (!text.empty() && random() % 3 == 0) text.back() = '=';
        // Independent of the line before, so "=" can also stand next to last with data after it,
        // which must be refused.
        if (text.size() > 1 && random() % 4 == 0) text[text.size() - 2] = '=';
        EXPECT_EQ(VQSecurityUtil::decodeBase64Bytes(text), referenceDecode(text)) << text;
    }
}

TEST(Base64RulesTest, EveryLengthRoundTripsAndMatchesTheReference) {
    std::string bytes;
    for (size_t n = 0; n < 200; ++n) {
        const std::string encoded = VQSecurityUtil::encodeBase64Data(bytes);
        // Each started group of three bytes takes four characters: 0 bytes give 0, 4 bytes give 8.
        ASSERT_EQ(encoded.size(), (n + 2) / 3 * 4);
        EXPECT_EQ(VQSecurityUtil::decodeBase64Bytes(encoded), bytes);
        EXPECT_EQ(referenceDecode(encoded), bytes);
        bytes += static_cast<char>(n * 37 + 11);
    }
    // A large body decodes in one go, as a file packet does.
    const std::string big(1 << 20, '\xA5');
    EXPECT_EQ(VQSecurityUtil::decodeBase64Bytes(VQSecurityUtil::encodeBase64Data(big)), big);
}

TEST(Base64RulesTest, TextDecodingRefusesBytesThatAreNoUtf8AnywhereInTheText) {
    const std::string ascii(40, 'a');
    // A two-byte sequence cut off at the end, a byte that UTF-8 never uses at the start, and a
    // three-byte sequence broken off in the middle.
    for (const std::string& bad : {ascii + "\xc3", "\xff" + ascii, ascii + "\xe4\xb8" + ascii}) {
        EXPECT_FALSE(VQSecurityUtil::decodeBase64String(VQSecurityUtil::encodeBase64Data(bad)));
    }
    const std::string good = ascii + "中文" + ascii;
    EXPECT_EQ(VQSecurityUtil::decodeBase64String(VQSecurityUtil::encodeBase64Data(good)), good);
}

}  // namespace
