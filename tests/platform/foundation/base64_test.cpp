// The table (and sixteen-byte) Base64 against OpenSSL's, the escaped writer against escaping the
// Base64 text, and the strict decoder on every way a text can be malformed, at every length
// around the sixteen-character blocks.
#include "foundation/Base64.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cctype>
#include <optional>
#include <random>
#include <string>

#include "foundation/Text.h"

namespace {

// Keeps the low byte of each number. The generator is passed by reference, so calls continue one
// sequence, and the fixed seeds in the tests make a failure repeatable.
std::string randomBytes(std::mt19937& random, size_t n) {
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(random());
    return s;
}

std::string opensslBase64(const std::string& bytes) {
    // Four characters for each group of three bytes or part of one, and one more for the NUL that
    // EVP_EncodeBlock writes. Four bytes give (4 + 2) / 3 * 4 + 1 = 9; the call returns 8, without
    // the NUL, and the resize cuts it off.
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// Lengths 0..120 (every tail and block boundary) and a few packet-sized ones.
std::vector<size_t> lengths() {
    std::vector<size_t> n;
    for (size_t k = 0; k <= 120; ++k) n.push_back(k);
    // The large sizes also cover the three endings: 4095 divides by three and has no padding,
    // 65536 leaves one byte and ends in "==", 262145 leaves two and ends in "=".
    for (size_t k : {1000u, 4095u, 65536u, 262145u}) n.push_back(k);
    return n;
}

TEST(Base64Test, EncodingAndEscapedEncodingAgreeWithTheComposition) {
    std::mt19937 random(7);
    for (size_t n : lengths()) {
        SCOPED_TRACE(n);
        const std::string bytes = randomBytes(random, n);
        const std::string base64 = opensslBase64(bytes);
        EXPECT_EQ(fnd::base64Encode(bytes), base64);
        // Appended after what the text already holds, with room asked for what follows.
        std::string once = "head", twice = "json=";
        // The last two arguments are the number of escapings and the spare room. Escaped once, "+"
        // becomes %2B; escaped twice it becomes %252B, five characters for one.
        fnd::appendBase64PercentEscaped(once, bytes, 1, 7);
        fnd::appendBase64PercentEscaped(twice, bytes, 2);
        EXPECT_EQ(once, "head" + fnd::percentEscapeStrict(base64));
        EXPECT_EQ(twice, "json=" + fnd::percentEscapeStrictTwice(base64));
        // With this capacity, seven more characters can be appended without a new allocation.
        EXPECT_GE(once.capacity(), once.size() + 7);
    }
    // Bytes whose Base64 is all "+" and "/", and all letters.
    for (const std::string& bytes :
         {std::string(48, '\xFB'), std::string(48, '\xFF'), std::string(47, '\0')}) {
        // The 0xFF bytes give 64 times "/", so each character grows to five and the result has
        // 320. The 0xFB bytes repeat "+/v7". The 47 zero bytes give 63 times "A" and one "=", so
        // only the last character grows.
        std::string twice;
        fnd::appendBase64PercentEscaped(twice, bytes, 2);
        EXPECT_EQ(twice, fnd::percentEscapeStrictTwice(opensslBase64(bytes)));
    }
}

TEST(Base64Test, EveryByteDecodesAsItsLetterOrIsRefusedWhereverItStands) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // 40 characters: two sixteen-character blocks and the groups after them.
    const std::string base = "QUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJD";
    for (int c = 0; c < 256; ++c) {
        // The first, an inner and the last place of the first block, both ends of the second, and
        // two places in the groups after them. The very last character is left alone, so "=" is
        // never valid padding here and must be refused like any other foreign byte.
        for (size_t at : {size_t{0}, size_t{7}, size_t{15}, size_t{16}, size_t{31}, size_t{33}, size_t{38}}) {
            std::string text = base;
            text[at] = static_cast<char>(c);
            const auto decoded = fnd::base64DecodeStrict(text);
            if (alphabet.find(static_cast<char>(c)) == std::string::npos) {
                EXPECT_FALSE(decoded) << c << " at " << at;
                continue;
            }
            // Forty characters without padding are exactly 30 bytes, so nothing has to be trimmed
            // from what EVP_DecodeBlock writes.
            std::string expected(30, '\0');
            EVP_DecodeBlock(reinterpret_cast<unsigned char*>(expected.data()),
                            reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
            EXPECT_EQ(decoded, expected) << c << " at " << at;
        }
    }
}

TEST(Base64Test, StrictDecodingRoundTripsAndRefusesEveryMalformedText) {
    std::mt19937 random(11);
    for (size_t n : lengths()) {
        SCOPED_TRACE(n);
        const std::string bytes = randomBytes(random, n);
        const std::string text = opensslBase64(bytes);
        EXPECT_EQ(fnd::base64DecodeStrict(text), bytes);
        // An empty text has no character to replace or cut, and the remainder by its size below
        // would divide by zero.
        if (text.empty()) continue;
        // One character outside the alphabet anywhere, "=" before the end, white space, a cut.
        for (const char bad : {'-', '_', ' ', '\n', '=', '\0', '.', '\x80', '\xC3', '\xFF'}) {
            const size_t at = random() % text.size();
            std::string broken = text;
            broken[at] = bad;
            // An "=" put in the last place, or next to a last "=", can leave a valid text: QUJD
            // becomes QUJ=, which decodes. Such a text is not judged.
            const bool stillPadding =
                bad == '=' && (at == text.size() - 1 || (at == text.size() - 2 && text.back() == '='));
            if (!stillPadding) {
                EXPECT_FALSE(fnd::base64DecodeStrict(broken)) << broken;
            }
        }
        EXPECT_FALSE(fnd::base64DecodeStrict(text.substr(0, text.size() - 1)));
        // The length is still a multiple of four here, so the length alone cannot be the reason
        // for refusing; the same goes for the leading space below, which replaces a character.
        EXPECT_FALSE(fnd::base64DecodeStrict(text + "===="));
        EXPECT_FALSE(fnd::base64DecodeStrict(" " + text.substr(1)));
    }
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"", ""},
        {"QQ==", "A"},
        {"QUI=", "AB"},
        {"QUJD", "ABC"},
        {"QR==", "A"},  // bits under the padding are not looked at
        {"Q===", std::nullopt},
        {"====", std::nullopt},
        {"QU=D", std::nullopt},
        {"QUJ", std::nullopt},
        {"QUJDQUJDQUJDQUJDQU=DQUJD", std::nullopt},
        {"QUJDQUJDQUJDQUJDQUJDQUJD", "ABCABCABCABCABCABC"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(fnd::base64DecodeStrict(in), out) << in;
}

// %XX a byte at a time ("+" a space when asked); nothing on a bad sequence or non-UTF-8.
std::optional<std::string> referenceDecode(std::string_view s, bool plusAsSpace) {
    // A plain reference for the faster decoders: it works byte by byte and checks UTF-8 once at
    // the end, so %E4 followed by %B8%AD is accepted as one character although neither piece is
    // valid alone.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += plusAsSpace && s[i] == '+' ? ' ' : s[i];
            continue;
        }
        // Two digits must follow: for "%2" i + 2 equals the size and the text is refused. The
        // casts are needed because isxdigit is undefined for negative char values, and stoi below
        // relies on both digits having been checked.
        if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
            return std::nullopt;
        out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
        i += 2;
    }
    if (!fnd::isValidUtf8(out)) return std::nullopt;
    return out;
}

TEST(Base64Test, TwiceEscapedFormValuesDecodeAsBothDecodesInTurn) {
    // Only the outer pass turns "+" into a space. So "+" ends as a space, while %252B becomes %2B
    // and then a real "+". A failure in either pass, bad UTF-8 after the first included, fails the
    // whole.
    auto composed = [](std::string_view s) -> std::optional<std::string> {
        auto once = referenceDecode(s, true);
        return once ? referenceDecode(*once, false) : std::nullopt;
    };
    // Pieces that make every path: plain runs, "+", escapes of escapes, escaped hex digits, bad
    // and cut sequences, non-ASCII bytes raw and escaped, escaped "%" and "+".
    const std::vector<std::string> pieces = {"QUJD",
                                             "abcdefghijklmnopqrstu",
                                             "+",
                                             "%25",
                                             "%252B",
                                             "%2B",
                                             "%25%34%31",
                                             "%2541",
                                             "%25E4%25B8%25AD",
                                             "中",
                                             "%E4",
                                             "%B8%AD",
                                             "%",
                                             "%2",
                                             "%ZZ",
                                             "%25ZZ",
                                             "%00",
                                             "%2500",
                                             "%FF",
                                             "\x80",
                                             "%7B%22"};
    std::mt19937 random(5);
    for (int round = 0; round < 20000; ++round) {
        std::string s;
        // Zero to eleven pieces, so the empty text comes up too, and pieces meeting at random form
        // sequences that none of them holds alone.
        const size_t count = random() % 12;
        for (size_t k = 0; k < count; ++k) s += pieces[random() % pieces.size()];
        EXPECT_EQ(fnd::percentDecodeFormValueTwice(s), composed(s)) << s;
        EXPECT_EQ(fnd::percentDecodePlusAsSpace(s), referenceDecode(s, true)) << s;
        EXPECT_EQ(fnd::percentDecodeStrict(s), referenceDecode(s, false)) << s;
    }
    // A packet-sized form value both ways.
    const std::string text = "{\"data\":\"" + fnd::base64Encode(randomBytes(random, 100000)) + "\"}中";
    EXPECT_EQ(fnd::percentDecodeFormValueTwice(fnd::percentEscapeStrictTwice(text)), text);
}

}  // namespace
