/*
 * Pins down the text that fnd::formatv and fnd::format produce for printf-style strings that also
 * know %@ for objects. Most tests are tables handed to runCases, which formats each row and
 * compares the result with the expected text. The variadic front and the rounding helper are
 * checked directly instead. The float table and the rounding test belong together: formatting
 * takes ties to even, so code that wants halves to go up has to round first.
 */
#include "foundation/Format.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using fnd::FormatArg;
using fnd::Value;

struct FormatCase {
    const char* fmt;
    std::vector<FormatArg> args;
    std::string expected;
};

// Each row is traced by its format string, so a failure names its row, and EXPECT lets the later
// rows still run.
void runCases(const std::vector<FormatCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(fnd::formatv(c.fmt, c.args), c.expected);
    }
}

TEST(FormatTest, ObjectConversion) {
    // The precision of %s counts bytes, and 中 takes three in UTF-8: two bytes give nothing rather
    // than half a character, three give 中. Text inside an array is printed quoted, as JSON, while
    // bare text is not.
    runCases({
        {"%@", {"text"}, "text"},
        {"%@", {20000}, "20000"},
        {"%@", {Value(20000)}, "20000"},
        {"%@", {Value(20000.0)}, "20000"},
        {"%@", {1.5}, "1.5"},
        {"%@", {Value(nullptr)}, "(null)"},
        {"%@", {Value(true)}, "1"},
        {"%@", {Value::array({1, "x"})}, "[1,\"x\"]"},
        {"%@", {Value("中文")}, "中文"},
        {"%@4S店", {Value(nullptr)}, "(null)4S店"},
        {"最后上报时间:%@", {}, "最后上报时间:(null)"},
        {"%@%@%.0f%@", {"6222", "wdz_bn", 1797379200.0, "k"}, "6222wdz_bn1797379200k"},
        {"[%5@|%-5@]", {"ab", "cd"}, "[   ab|cd   ]"},
        {"%s-%s", {"a", Value("b")}, "a-b"},
        {"%.2s", {"中文"}, ""},
        {"%.3s", {"中文"}, "中"},
    });
}

TEST(FormatTest, IntegerConversions) {
    // The h modifiers cut the value: 300 under %hhd is 300 - 256 = 44, and 70000 under %hu is
    // 70000 - 65536 = 4464. An int of -1 wraps at 32 bits under %u, a long at 64 under %lu. Text
    // counts by its leading number, so "1,234" gives 1.
    runCases({
        {"%d", {42}, "42"},
        {"%d", {-42}, "-42"},
        {"%i", {7}, "7"},
        {"%ld", {1797379200L}, "1797379200"},
        {"%lld", {LLONG_MIN}, "-9223372036854775808"},
        {"%d", {5000000000LL}, "5000000000"},  // whole value, never cut to 32 bits
        {"%lu", {18446744073709551615ULL}, "18446744073709551615"},
        {"%lud", {12UL}, "12d"},  // "%lu" and then a literal "d"
        {"%u", {-1}, "4294967295"},
        {"%lu", {-1L}, "18446744073709551615"},
        {"%0.d", {0}, ""},
        {"%0.d", {5}, "5"},
        {"x%0.dy", {0}, "xy"},
        {"%02X", {static_cast<unsigned char>(0x0A)}, "0A"},
        {"%02x", {static_cast<unsigned char>(0xAB)}, "ab"},
        {"%02X:%02X", {0xF, 0x10}, "0F:10"},
        {"%x", {255}, "ff"},
        {"%#x", {255}, "0xff"},
        {"%5d|%-5d|%05d|%+d", {1, 2, 3, 4}, "    1|2    |00003|+4"},
        {"%hhd", {300}, "44"},
        {"%hu", {70000}, "4464"},
        {"%d", {true}, "1"},
        {"%d", {Value("85.9")}, "85"},
        {"%d", {"1,234"}, "1"},
        {"%d", {12.9}, "12"},
        {"%*d", {4, 7}, "   7"},
        {"%2$d %1$d", {1, 2}, "2 1"},
    });
}

TEST(FormatTest, CharactersAndPercent) {
    // A number is taken as a character code (72 is H), while text gives its first whole character,
    // not its first byte.
    runCases({
        {"%c", {'A'}, "A"},
        {"%c%c", {72, 105}, "Hi"},
        {"100%%", {}, "100%"},
        {"%C", {0x4E2D}, "中"},
        {"%c", {"中文"}, "中"},
        {"[%3c]", {'x'}, "[  x]"},
    });
}

// printf rounding: ties go to even on the binary value, not away from zero.
TEST(FormatTest, FloatConversions) {
    // 1.5 and 2.5 both give 2, the even neighbour. That holds for exact ties only: 0.25 is exact
    // and gives 0.2, but 1.005 is stored just below and gives 1.00.
    runCases({
        {"%f", {1.5}, "1.500000"},
        {"%.0f", {1234.5}, "1234"},
        {"%.0f", {12.5}, "12"},
        {"%.0f", {0.5}, "0"},
        {"%.0f", {1.5}, "2"},
        {"%.0f", {2.5}, "2"},
        {"%.0f", {-0.5}, "-0"},
        {"%.1f", {0.25}, "0.2"},
        {"%.1f", {0.35}, "0.3"},  // 0.35 is stored just below
        {"%.1f", {85.96}, "86.0"},
        {"%.2f", {1.005}, "1.00"},
        {"%.1f", {static_cast<float>(60.0000038)}, "60.0"},
        {"%f", {3}, "3.000000"},
        {"%.1f", {"85.95"}, "86.0"},
        {"%e", {12345.0}, "1.234500e+04"},
        {"%g", {0.0001}, "0.0001"},
        {"%8.2f|", {3.14159}, "    3.14|"},
    });
}

// A short argument list or a malformed directive never crashes and never reads past the list.
TEST(FormatTest, MissingArgumentsAndBadSpecs) {
    // Width and precision are capped at 4096, hence 4095 spaces before the 1. %n prints nothing
    // yet uses up its argument, so the %d after it takes the 2. Positions count from 1, so %0$d
    // finds no argument and prints 0, as %3$d does.
    runCases({
        {"%@ and %@", {"one"}, "one and (null)"},
        {"%d|%f|%x|%c|", {}, "0|0.000000|0||"},
        {"%s", {}, "(null)"},
        {"100%", {}, "100%"},
        {"%l", {}, "%l"},
        {"%.", {}, "%."},
        {"%y%k", {1}, "%y%k"},
        {"%n%d", {1, 2}, "2"},
        {"%3$d", {1}, "0"},
        {"%0$d", {1}, "0"},
        {"%99999999999999d", {1}, std::string(4095, ' ') + "1"},
        {"%.99999999999f", {1.0}, "1." + std::string(4096, '0')},
        {"%*d", {}, "0"},
        {"", {1}, ""},
        {"plain", {1}, "plain"},
    });
}

TEST(FormatTest, VariadicFront) {
    EXPECT_EQ(fnd::format("%@:%d:%.1f", std::string("a"), 2, 3.25), "a:2:3.2");
    EXPECT_EQ(fnd::format("%@", static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(fnd::format("tel://%@", std::string_view("4008")), "tel://4008");
}

// Negative decimals round left of the point: 125 at -1 gives 130.
TEST(FormatTest, RoundHalfAway) {
    const struct {
        double v;
        int decimals;
        double expected;
    } cases[] = {
        {0.5, 0, 1},   {1.5, 0, 2},    {2.5, 0, 3},      {-0.5, 0, -1},  {-2.5, 0, -3},  {1234.5, 0, 1235},
        {12.5, 0, 13}, {0.25, 1, 0.3}, {-0.25, 1, -0.3}, {1.44, 1, 1.4}, {125, -1, 130}, {0.0, 2, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.v) + " @" + std::to_string(c.decimals));
        // This comparison allows a few units in the last place, since 0.3 and 1.4 have no exact
        // binary form.
        EXPECT_DOUBLE_EQ(fnd::roundHalfAway(c.v, c.decimals), c.expected);
    }
    // Explicit rounding first, then "%.0f": halves go up.
    EXPECT_EQ(fnd::format("%.0f", fnd::roundHalfAway(12.5)), "13");
}

}  // namespace
