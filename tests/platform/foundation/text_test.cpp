/*
 * Pins down the text helpers with tables of inputs and exact results: UTF-16 lengths and cuts on
 * UTF-8 strings, conversion, trimming, case, searching, regular expressions and several
 * percent-escaping rules. Text is held as UTF-8, while positions and lengths in the cutting
 * functions count UTF-16 units, so one character may be several bytes and one or two units. Most
 * tests loop over a table and name the current case in a trace, so that a failure shows its input.
 * The escaping rules differ in which characters they keep and how their decoders treat faults, so
 * they can't be swapped for one another.
 */
#include "foundation/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

const std::string kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in UTF-16

struct LengthCase {
    std::string text;
    size_t utf16;
    size_t utf8;
};

TEST(TextTest, Lengths) {
    // For "a", the emoji and "b" the units are 1+2+1 = 4 and the bytes 1+4+1 = 6. An invalid byte
    // still counts as one unit and one byte.
    const LengthCase cases[] = {
        {"", 0, 0}, {"abc", 3, 3}, {"中文", 2, 6}, {kEmoji, 2, 4}, {"a" + kEmoji + "b", 4, 6}, {"\xff", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fnd::utf16Length(c.text), c.utf16);
        EXPECT_EQ(fnd::utf8Length(c.text), c.utf8);
    }
}

// The same n is applied from the front for prefix and from the back for suffix.
struct CutCase {
    std::string text;
    size_t n;
    std::string prefix;
    std::string suffix;
};

// Cuts count UTF-16 units and leave a surrogate pair out whole rather than split it.
TEST(TextTest, PrefixAndSuffixNeverSplitAPair) {
    const std::string s = "a" + kEmoji + "b";  // units: a, D83D, DE00, b
    // With n = 2 the prefix would end between D83D and DE00, so it falls back to "a"; counted from
    // the end, the suffix would begin at DE00 and falls back to "b". An n beyond the length gives
    // the whole text.
    const CutCase cases[] = {
        {s, 0, "", ""},
        {s, 1, "a", "b"},
        {s, 2, "a", "b"},
        {s, 3, "a" + kEmoji, kEmoji + "b"},
        {s, 4, s, s},
        {s, 99, s, s},
        {"中文字", 2, "中文", "文字"},
        {"LSVAB1234567890", 6, "LSVAB1", "567890"},
        {kEmoji + kEmoji, 3, kEmoji, kEmoji},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " n=" + std::to_string(c.n));
        EXPECT_EQ(fnd::utf16Prefix(c.text, c.n), c.prefix);
        EXPECT_EQ(fnd::utf16Suffix(c.text, c.n), c.suffix);
    }
}

TEST(TextTest, SubstringAndUnits) {
    const std::string s = "a" + kEmoji + "b";
    // Offsets and lengths are in units. {2, 2} covers DE00 and "b": the half pair is dropped and
    // "b" stays. {1, 1} covers only D83D and gives nothing. A start past the end gives an empty
    // string, and a length that is too large is cut at the end.
    const struct {
        size_t from, len;
        std::string expected;
    } cases[] = {
        {1, 2, kEmoji}, {0, 3, "a" + kEmoji}, {2, 2, "b"},      {1, 1, ""},
        {3, 9, "b"},    {5, 3, ""},           {0, SIZE_MAX, s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "+" + std::to_string(c.len));
        EXPECT_EQ(fnd::utf16Substring(s, c.from, c.len), c.expected);
    }
    // Single units are returned raw, so here the halves of a pair do appear, unlike in the cuts.
    // Index 4 is just past the end and gives 0.
    EXPECT_EQ(fnd::utf16At(s, 0), u'a');
    EXPECT_EQ(fnd::utf16At(s, 1), char16_t(0xD83D));
    EXPECT_EQ(fnd::utf16At(s, 2), char16_t(0xDE00));
    EXPECT_EQ(fnd::utf16At(s, 4), char16_t(0));
    EXPECT_EQ(fnd::utf16At("中文", 1), u'文');
}

TEST(TextTest, Conversions) {
    const std::string s = "a中" + kEmoji;
    EXPECT_EQ(fnd::toUtf16(s), u"a中\U0001F600");
    EXPECT_EQ(fnd::fromUtf16(fnd::toUtf16(s)), s);
    EXPECT_EQ(fnd::fromUtf16(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");  // lone surrogate
    // An invalid byte becomes U+FFFD and decoding goes on with the next character.
    EXPECT_EQ(fnd::codePoints("a\xff"
                              "中"),
              (std::vector<char32_t>{U'a', 0xFFFD, U'中'}));

    // The first five faults are an overlong slash, an encoded surrogate (U+D800), a character cut
    // short, a continuation byte without a lead, and a value above U+10FFFF.
    const std::pair<std::string, bool> validity[] = {
        {"", true},
        {"abc", true},
        {"中文" + kEmoji, true},
        {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},
        {"\xE4\xB8", false},
        {"\x80", false},
        {"\xF4\x90\x80\x80", false},
        // Faults and good sequences before, across and after eight-byte ASCII runs.
        {"abcdefghijklmnop\x80", false},
        {"abcdefg\xE4\xB8", false},
        {"abcdefgh中ijklmnopq" + kEmoji + "0123456789", true},
        {"0123456789abcdef\xE4\xB8\xAD", true},
    };
    for (const auto& [bytes, valid] : validity) {
        EXPECT_EQ(fnd::isValidUtf8(bytes), valid) << bytes;
    }
}

TEST(TextTest, Trim) {
    // White space is taken off both ends by code point, not by byte, and inner spaces stay.
    const std::pair<std::string, std::string> cases[] = {
        {"  host.example \n", "host.example"},
        {"\t\r\n", ""},
        {"", ""},
        {"a b", "a b"},
        {"\xE3\x80\x80全角\xE3\x80\x80", "全角"},  // ideographic space
        {"\xC2\xA0x\xE2\x80\xA8", "x"},            // no-break space, line separator
        {"\v\fx\x85", "x\x85"},                    // a stray byte is no white space
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(fnd::trim(in), out);
    }
}

TEST(TextTest, CaseMapping) {
    // The Ascii variants leave accented letters as they are; the full mappings change them and may
    // lengthen the text, as ß becomes SS.
    EXPECT_EQ(fnd::toUpperAscii("lsvab12é"), "LSVAB12é");
    EXPECT_EQ(fnd::toLowerAscii("ABC-É"), "abc-É");
    EXPECT_EQ(fnd::toUpper("straße é"), "STRASSE É");
    EXPECT_EQ(fnd::toLower("ÀB中"), "àb中");
}

TEST(TextTest, SearchAndCut) {
    EXPECT_TRUE(fnd::hasPrefix("http://x", "http"));
    EXPECT_TRUE(fnd::hasSuffix("a.png", ".png"));
    EXPECT_TRUE(fnd::contains("abc123", "c1"));
    // An empty part is never found, as on the phone.
    EXPECT_FALSE(fnd::hasPrefix("abc", ""));
    EXPECT_FALSE(fnd::hasSuffix("abc", ""));
    EXPECT_FALSE(fnd::contains("abc", ""));
    EXPECT_FALSE(fnd::hasPrefix("ab", "abc"));

    // Ordered replacements of a language tag.
    const std::pair<const char*, const char*> tags[] = {
        {"zh-Hans", "zh-CN"}, {"en", "en-US"}, {"ja", "ja-JP"}, {"zh-Hans-CN", "zh-CN-CN"}};
    for (const auto& [in, out] : tags) {
        // Each step works on the result of the one before. "zh-Hans-CN" becomes "zh-CN-CN" in the
        // first step, and the later two find nothing in it.
        std::string t = fnd::replaceAll(in, "zh-Hans", "zh-CN");
        t = fnd::replaceAll(t, "en", "en-US");
        t = fnd::replaceAll(t, "ja", "ja-JP");
        EXPECT_EQ(t, out);
    }
    // Inserted text is not searched again, or this would never end: each of the three letters
    // becomes two, giving six.
    EXPECT_EQ(fnd::replaceAll("aaa", "a", "aa"), "aaaaaa");
    // An empty search text matches nothing, so the input comes back unchanged.
    EXPECT_EQ(fnd::replaceAll("abc", "", "x"), "abc");

    EXPECT_EQ(fnd::split("京A/12345", "/"), (std::vector<std::string>{"京A", "12345"}));
    // Two separators in a row give an empty piece between them.
    EXPECT_EQ(fnd::split("a  b", " "), (std::vector<std::string>{"a", "", "b"}));
    // Even empty text gives one piece, so calling front() on the result is valid here.
    EXPECT_EQ(fnd::split("", "/"), (std::vector<std::string>{""}));
    EXPECT_EQ(fnd::split("abc", ""), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(fnd::join({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(fnd::join({}, ","), "");
    EXPECT_EQ(fnd::split("上海市浦东", "市").front(), "上海");

    EXPECT_TRUE(fnd::containsCjk("abc中"));
    // The next two are the first and last code points of the CJK Unified Ideographs block; the
    // ideographic space lies outside it.
    EXPECT_TRUE(fnd::containsCjk("\xE4\xB8\x80"));   // U+4E00
    EXPECT_TRUE(fnd::containsCjk("\xE9\xBF\xBF"));   // U+9FFF
    EXPECT_FALSE(fnd::containsCjk("\xE3\x80\x80"));  // U+3000
    EXPECT_FALSE(fnd::containsCjk("abc"));
}

// The flag tells whether the pattern must match the complete text, not just a part of it.
struct RegexCase {
    const char* pattern;
    std::string text;
    bool whole;
};

TEST(TextTest, WholeTextRegex) {
    // The class [^4,\D] excludes 4, the comma and every non-digit, which leaves the digits other
    // than 4. So 159 passes while 154 and "15," fail. Three leading digits and eight more make
    // exactly eleven.
    const char* phone = R"(^1(3[0-9]|4[57]|5[^4,\D]|8[0-9])\d{8}$)";
    const char* phoneOld = R"(^((13[0-9])|(147)|(15[^4,\D])|(18[0-9]))\d{8}$)";
    // This pattern has no anchors, so trailing text is refused only because the match has to be
    // whole. The last part takes two to four letters, so "abcde" fails.
    const char* email = R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})";
    // Patterns that do not compile, such as "(" and "[a-", count as no match and raise no error,
    // while an empty pattern matches empty text.
    const RegexCase cases[] = {
        {phone, "13812345678", true},
        {phone, "15912345678", true},
        {phone, "14512345678", true},
        {phone, "15412345678", false},
        {phone, "15,12345678", false},
        {phone, "17012345678", false},
        {phone, "1381234567", false},
        {phone, "138123456789", false},
        {phone, "1581234567a", false},
        {phoneOld, "14712345678", true},
        {phoneOld, "15812345678", true},
        {phoneOld, "15412345678", false},
        {email, "a.b@example.cn", true},
        {email, "a@b.abcde", false},
        {email, "a b@c.cn", false},
        {email, "x@y.com trailing", false},
        {"(", "(", false},
        {"[a-", "a", false},
        {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
        EXPECT_EQ(fnd::matchesWhole(c.pattern, c.text), c.whole);
    }
    EXPECT_TRUE(fnd::matchesAnywhere("\\d{3}", "ab123c"));
    EXPECT_FALSE(fnd::matchesWhole("\\d{3}", "ab123c"));
    EXPECT_FALSE(fnd::matchesAnywhere("(", "("));
}

TEST(TextTest, PathologicalRegexEndsQuickly) {
    auto start = std::chrono::steady_clock::now();
    // The nested repeats let a backtracking matcher split forty letters in about 2^39 ways before
    // it gives up at the "!". The call must still return false within the time limit.
    EXPECT_FALSE(fnd::matchesWhole("(a+)+$", std::string(40, 'a') + "!"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

struct EscapeCase {
    std::string in;
    std::string out;
};

// Takes a plain function from text to text, which suits the escapers and the lenient decoder.
// Decoders that can fail return an optional and need loops of their own.
void expectEscapes(std::string (*fn)(std::string_view), const std::vector<EscapeCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fn(c.in), c.out);
    }
}

TEST(TextTest, PercentRuleA_Strict) {
    // Only ASCII letters, digits, "-", "." and "_" are kept. Escaping works on bytes, so 中 gives
    // three escapes and an invalid byte is escaped like any other.
    expectEscapes(fnd::percentEscapeStrict, {
                                                {"aZ09-._", "aZ09-._"},
                                                {"~", "%7E"},
                                                {"{", "%7B"},
                                                {" +/", "%20%2B%2F"},
                                                {"中", "%E4%B8%AD"},
                                                {"{\"a\":1}", "%7B%22a%22%3A1%7D"},
                                                {std::string("\0\xff", 2), "%00%FF"},
                                            });
    // The envelope is escaped twice on its way out: a left brace travels as %257B.
    EXPECT_EQ(fnd::percentEscapeStrict(fnd::percentEscapeStrict("{")), "%257B");
    // Both escapes in one pass give the same, for every byte.
    std::string everyByte;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
    everyByte += "{\"data\":\"QU+/=\"}中~";
    EXPECT_EQ(fnd::percentEscapeStrictTwice(everyByte),
              fnd::percentEscapeStrict(fnd::percentEscapeStrict(everyByte)));
    EXPECT_EQ(fnd::percentEscapeStrictTwice(""), "");
}

TEST(TextTest, PercentRuleB_KeepTilde) {
    // Differs from the strict rule in keeping "~"; reserved URL characters are all escaped.
    expectEscapes(fnd::percentEscapeKeepTilde,
                  {
                      {"~", "~"},
                      {"a b", "a%20b"},
                      {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
                      {"中", "%E4%B8%AD"},
                  });
    // A plus becomes a space, but an escaped plus stays a plus, so "++%2B+x%20+" gives two spaces,
    // "+", a space, "x" and two spaces. A malformed escape, or bytes that are not UTF-8 once
    // decoded, gives no value instead of partial text.
    const std::pair<std::string, std::optional<std::string>> decodes[] = {
        {"a+b%20c", "a b c"},
        {"%E4%B8%AD", "中"},
        {"%e4%b8%ad", "中"},
        {"%7E~", "~~"},
        {"", ""},
        {"%ZZ", std::nullopt},
        {"%", std::nullopt},
        {"%4", std::nullopt},
        {"%E4%B8", std::nullopt},
        {"%FF", std::nullopt},
        {"%2B", "+"},
        {"++%2B+x%20+", "  + x  "},
    };
    for (const auto& [in, out] : decodes) {
        SCOPED_TRACE(in);
        EXPECT_EQ(fnd::percentDecodePlusAsSpace(in), out);
    }
    const std::string round = "a b+c~中/&";
    // The round trip holds because the escaper turns a space into %20 and a plus into %2B, leaving
    // no bare plus for the decoder to change.
    EXPECT_EQ(fnd::percentDecodePlusAsSpace(fnd::percentEscapeKeepTilde(round)), round);
}

TEST(TextTest, PercentRuleC_UrlIllegalOnly) {
    // Meant for a complete URL: delimiters and "%" pass through. Text with a literal "%41"
    // therefore does not survive a round trip, as decoding turns it into "A".
    expectEscapes(fnd::percentEscapeUrlIllegal,
                  {
                      {"http://h:80/a b?x=中&y=1#f", "http://h:80/a%20b?x=%E4%B8%AD&y=1#f"},
                      {"%41", "%41"},  // an existing escape is left alone
                      {"{}|\\^`\"<>", "%7B%7D%7C%5C%5E%60%22%3C%3E"},
                      {"-._~!$&'()*+,;=:@/?[]", "-._~!$&'()*+,;=:@/?[]"},
                  });
    // Here a plus stays a plus. One fault rejects the whole text, even when other escapes in it
    // are good, as in "%zz%41".
    const std::pair<std::string, std::optional<std::string>> decodes[] = {
        {"%E4%B8%AD", "中"},
        {"a+b", "a+b"},
        {"%20", " "},
        {"%GG", std::nullopt},
        {"%FF", std::nullopt},
        {"50%", std::nullopt},
        {"%zz%41", std::nullopt},
        {"ab%41cd%42", "abAcdB"},
        {"ab%41cd%4", std::nullopt},
        {"", ""},
    };
    for (const auto& [in, out] : decodes) {
        SCOPED_TRACE(in);
        EXPECT_EQ(fnd::percentDecodeStrict(in), out);
    }
}

TEST(TextTest, PercentRuleD_LenientDecode) {
    // This decoder has no failure result: malformed escapes are copied as they stand, and a plus
    // is left alone.
    expectEscapes(fnd::percentDecodeLenient, {
                                                 {"%7B%22a%22%3A1%7D", "{\"a\":1}"},
                                                 {"a+b", "a+b"},
                                                 {"%257B", "%7B"},  // once only
                                                 {"%ZZ%", "%ZZ%"},
                                                 {"%2", "%2"},
                                                 {"%e4%b8%ad", "中"},
                                                 {"", ""},
                                             });
}

TEST(TextTest, PercentRuleE_QueryValue) {
    // Unlike rule C, "%" and square brackets are escaped, so an existing escape would be escaped
    // again. "&" and "=" still pass through.
    expectEscapes(fnd::percentEscapeQueryValue, {
                                                    {"北京 市", "%E5%8C%97%E4%BA%AC%20%E5%B8%82"},
                                                    {"a&b=c", "a&b=c"},
                                                    {"#%[]", "%23%25%5B%5D"},
                                                    {"~-._!$'()*+,;:@/?", "~-._!$'()*+,;:@/?"},
                                                    {"\"<>{}", "%22%3C%3E%7B%7D"},
                                                });
}

TEST(TextTest, EscapeControlCharacters) {
    // Characters with a short C escape become a backslash and a letter, or a backslash and 0 for
    // the zero byte. The explicit length 5 keeps the "c" behind that zero. Other control
    // characters, such as \x1b, pass unchanged.
    expectEscapes(fnd::escapeControlCharacters, {
                                                    {std::string("a\tb\0c", 5), "a\\tb\\0c"},
                                                    {"\a\b\f\n\r\t\v", "\\a\\b\\f\\n\\r\\t\\v"},
                                                    {"plain 中文", "plain 中文"},
                                                    {"\x1b", "\x1b"},
                                                    {"", ""},
                                                });
}

}  // namespace
