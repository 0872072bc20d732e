/*
 * Checks that property lists survive a trip through serialize and parse in both the XML and the
 * binary format, and that bad input yields an empty result instead of a crash. Most tests share
 * the value built by sample, which mixes the types and nestings that have to be kept. Nulls and
 * texts that cannot be stored get their own tests, the latter also through UserDefaults. Tests
 * that touch files build a TestRuntime first and write below its directories.
 */
#include "foundation/Plist.h"

#include <gtest/gtest.h>

#include <random>

#include "foundation/Files.h"
#include "foundation/UserDefaults.h"
#include "support/TestRuntime.h"

using fnd::Value;
namespace plist = fnd::plist;

namespace {

// Values are picked to expose losses. 9007199254740993 is 2^53 + 1, which a double cannot hold, so
// a detour through floating point would change it. 1.0 / 3 and 1.0e-7 need full precision in the
// XML text. The empty containers and empty binary check that nothing is dropped for being empty.
Value sample() {
    return {
        {"text", "提示"},
        {"numberText", "1"},
        {"int", 1},
        {"negative", -100},
        {"big", 9007199254740993LL},
        {"real", 12.5},
        {"third", 1.0 / 3},
        {"tiny", 1.0e-7},
        {"yes", true},
        {"no", false},
        {"data", Value::binary({0x00, 0x01, 0xFE, 0xFF})},
        {"empty", Value::object()},
        {"list", {"a", 2, 3.25, false, Value::array(), {{"deep", {{"deeper", Value::binary({})}}}}}},
        {"z-last", "key order kept"},
    };
}

}  // namespace

TEST(Plist, RoundTripBothFormats) {
    for (auto format : {plist::Format::Xml, plist::Format::Binary}) {
        std::string bytes = plist::serialize(sample(), format);
        ASSERT_FALSE(bytes.empty());
        auto back = plist::parse(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, sample());
        // "text" is first only if insertion order is kept; sorted keys would start with "big".
        EXPECT_EQ(back->begin().key(), "text");
        // The types are checked besides equality, so a boolean or integer that came back as
        // another kind of number is noticed.
        EXPECT_TRUE((*back)["yes"].is_boolean());
        EXPECT_TRUE((*back)["int"].is_number_integer());
        EXPECT_TRUE((*back)["real"].is_number_float());
        EXPECT_TRUE((*back)["data"].is_binary());
    }
    EXPECT_EQ(plist::serialize(sample(), plist::Format::Binary).substr(0, 6), "bplist");
    EXPECT_EQ(plist::serialize(nullptr), "");
}

TEST(Plist, ReadsDatesAsSecondsSince1970) {
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
        "<key>when</key><date>2001-01-02T00:00:00Z</date><key>n</key><integer>-5</integer>"
        "</dict></plist>";
    auto v = plist::parse(xml);
    ASSERT_TRUE(v);
    // 978307200 is the start of 2001 in Unix time, and the date lies one day, 86400 seconds, after
    // it.
    EXPECT_DOUBLE_EQ((*v)["when"].get<double>(), 978307200.0 + 86400);
    EXPECT_EQ((*v)["n"], -5);
}

TEST(Plist, GarbageGivesNothing) {
    const std::vector<std::string> cases = {
        "",
        "garbage",
        "{\"json\": true}",
        "<?xml version=\"1.0\"?><plist><dict><key>a</key>",
        "<plist><dict><key>a</key><string>b</dict></plist>",
        std::string("bplist00\x00\x01\x02", 11),
    };
    for (const auto& c : cases) EXPECT_FALSE(plist::parse(c)) << c;

    // A binary list whose UTF-16 key holds a NUL: the library would abort reading the key.
    std::string nulKey;
    // Turns two hex digits at a time into one byte, and stops at the end of the text or at a lone
    // last digit.
    for (const char* hex =
             "62706c6973743030d101026300e9000000625178080b1200000000000001010000000000000003000000"
             "00000000000000000000000014";
         hex[0] && hex[1]; hex += 2)
        nulKey += static_cast<char>(std::stoi(std::string(hex, 2), nullptr, 16));
    EXPECT_FALSE(plist::parse(nulKey));

    // Truncations and bit flips of a valid binary list never crash.
    const std::string good = plist::serialize(sample(), plist::Format::Binary);
    // The results are ignored on purpose, as a damaged list may still parse; the point is that
    // each call returns. The prefixes grow by 7 bytes, starting from the empty one.
    for (size_t n = 0; n < good.size(); n += 7) plist::parse(good.substr(0, n));
    // The fixed seed makes every run damage the same bytes, so a crash can be repeated.
    std::mt19937 rng(42);
    for (int i = 0; i < 300; ++i) {
        std::string bad = good;
        bad[rng() % bad.size()] = static_cast<char>(rng());
        plist::parse(bad);
    }
}

TEST(Plist, NullsAreDroppedOrEmptied) {
    Value v = {{"a", nullptr}, {"b", {nullptr, 1}}, {"c", {{"d", nullptr}}}};
    // A null in a dictionary goes away with its key, but in an array it becomes "", so later
    // elements keep their index: {null, 1} gives {"", 1}. A dictionary left empty by this stays.
    EXPECT_EQ(plist::withoutNulls(v), Value({{"b", {"", 1}}, {"c", Value::object()}}));
    EXPECT_EQ(plist::parse(plist::serialize(v)), plist::withoutNulls(v));
}

TEST(Plist, WriteFileIsAtomicAndReadable) {
    vtest::TestRuntime rt;
    const std::string path = fnd::documentsDirectory() + "/SystemSetting.plist";
    fnd::files::createDirectories(fnd::documentsDirectory());
    ASSERT_TRUE(plist::writeFile(path, sample(), plist::Format::Xml, true));
    // Only the owner may read and write the file.
    EXPECT_EQ(fnd::files::mode(path), 0600u);
    EXPECT_EQ(plist::readFile(path), sample());
    ASSERT_TRUE(plist::writeFile(path, {{"only", "this"}}, plist::Format::Binary));
    EXPECT_EQ(plist::readFile(path), Value({{"only", "this"}}));
    // One entry after two writes shows that the second replaced the first and that no temporary
    // file was left behind.
    EXPECT_EQ(fnd::files::list(fnd::documentsDirectory()).size(), 1u);
    EXPECT_FALSE(plist::readFile(path + ".missing"));
}

TEST(Plist, TextsThatWouldNotReadBackAreRefused) {
    vtest::TestRuntime rt;
    // The explicit length keeps the NUL; without it the string would end after "a".
    const std::string nul("a\0b", 3);
    // 0x93 can only continue a UTF-8 sequence, so it is invalid as a first byte.
    const std::string notUtf8 = "\x93z";
    const std::string path = fnd::pathJoin(rt.home(), "nul.plist");
    // The bad text stands as a value, as a key and deep inside a list, so the check has to reach
    // every level.
    for (const Value& v :
         {Value{{"text", nul}}, Value{{nul, "key"}}, Value{{"list", {"ok", {{"deep", nul}}}}},
          Value{{"text", notUtf8}}, Value{{notUtf8, 1}}}) {
        for (auto format : {plist::Format::Xml, plist::Format::Binary})
            EXPECT_EQ(plist::serialize(v, format), "");
        EXPECT_FALSE(plist::writeFile(path, v));
        // A refused write must not leave even an empty file.
        EXPECT_FALSE(fnd::files::exists(path));
    }

    // The defaults store keeps the key's previous value, and its file stays writable.
    fnd::UserDefaults store(fnd::pathJoin(rt.home(), "defaults.plist"));
    store.set("name", "before");
    store.set("name", nul);
    store.set("list", Value{{"x", nul}});
    store.set("bytes", notUtf8);
    EXPECT_EQ(store.stringForKey("name"), "before");
    EXPECT_FALSE(store.has("list"));
    EXPECT_FALSE(store.has("bytes"));
    ASSERT_TRUE(store.synchronize());
    // A second store on the same file shows what reached the disk, not what the first one holds in
    // memory.
    EXPECT_EQ(fnd::UserDefaults(store.file()).stringForKey("name"), "before");

    // A binary file holding a text that is no UTF-8: the other values load, and the store
    // writes again.
    const std::string file = fnd::pathJoin(rt.home(), "foreign.plist");
    std::string bytes;
    for (const char* hex =
             "62706c6973743030d2010203045362616454676f6f6452937a526f6b080d111619000000000000010100"
             "000000000000050000000000000000000000000000001c";
         hex[0] && hex[1]; hex += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex, 2), nullptr, 16));
    ASSERT_TRUE(fnd::files::writeAtomic(file, bytes));
    fnd::UserDefaults foreign(file);
    EXPECT_EQ(foreign.stringForKey("good"), "ok");
    // Only the unreadable entry is lost; "good" from the same file is still there.
    EXPECT_FALSE(foreign.has("bad"));
    EXPECT_TRUE(foreign.synchronize());
}
