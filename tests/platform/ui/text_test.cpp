#include "ui/Text.h"

#include <gtest/gtest.h>

namespace {

using ui::LineBreak;
using ui::Size;

struct MeasureCase {
    const char* text;
    double fontSize;
    Size max;
    LineBreak mode;
    Size expected;
};

class Measure : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(Measure, AdvanceWidthsTimesSizeAndWholeLines) {
    const auto& c = GetParam();
    EXPECT_EQ(ui::text::measure(c.text, ui::Font::system(c.fontSize), c.max, c.mode), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Measure,
    ::testing::Values(
        // ASCII 0.5, CJK 1.0, other 0.6 of the size; line height ceil(1.2 × size).
        MeasureCase{"OK", 14, {200, 100}, LineBreak::WordWrap, {14, 17}},
        MeasureCase{"已用流量:250 M", 14, {200, 100}, LineBreak::WordWrap, {4 * 14 + 6 * 7, 17}},
        MeasureCase{"é", 10, {200, 100}, LineBreak::WordWrap, {6, 12}},
        MeasureCase{"", 14, {200, 100}, LineBreak::WordWrap, {0, 0}},
        // Words move to the next line whole.
        MeasureCase{"aaaa bbbb", 10, {30, 100}, LineBreak::WordWrap, {20, 24}},
        // By character, 16 pt CJK in 175 pt: 10 a line.
        MeasureCase{"一二三四五六七八九十一二三", 16, {175, 300}, LineBreak::CharWrap, {160, 40}},
        // A height limit keeps whole lines only: 100 pt holds 5 lines of 17.
        MeasureCase{"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四"
                    "五六七八九"
                    "十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十",
                    14,
                    {200, 100},
                    LineBreak::WordWrap,
                    {196, 85}},
        // A word longer than the line breaks inside.
        MeasureCase{"abcdefghij", 10, {25, 100}, LineBreak::WordWrap, {25, 24}},
        MeasureCase{"line one\nline two", 10, {200, 100}, LineBreak::WordWrap, {40, 24}}));

TEST(TextLayout, TruncationPutsAnEllipsisWhereTheModeSays) {
    ui::Font f = ui::Font::system(10);
    auto tail = ui::text::layout("abcdefghijkl", f, {30, 12}, LineBreak::TruncateTail, 1);
    ASSERT_EQ(tail.lines.size(), 1u);
    EXPECT_EQ(tail.lines[0], "abcd\u2026");  // 4 × 5 + 6 ≤ 30
    EXPECT_TRUE(tail.truncated);
    EXPECT_EQ(ui::text::layout("abcdefghijkl", f, {30, 12}, LineBreak::TruncateHead, 1).lines[0],
              "\u2026ijkl");
    EXPECT_EQ(ui::text::layout("abcdefghijkl", f, {30, 12}, LineBreak::TruncateMiddle, 1).lines[0],
              "ab\u2026kl");
    // Several lines: the last shown line ends in the ellipsis.
    auto two = ui::text::layout("aaaa bbbb cccc", f, {30, 0}, LineBreak::TruncateTail, 2);
    EXPECT_EQ(two.lines, (std::vector<std::string>{"aaaa", "bbbb\u2026"}));
    auto fits = ui::text::layout("abc", f, {30, 12}, LineBreak::TruncateTail, 1);
    EXPECT_FALSE(fits.truncated);
    EXPECT_EQ(ui::text::layout("aa bb", f, {0, 0}, LineBreak::WordWrap, 0, 6).size, (Size{25, 12}));
    EXPECT_EQ(ui::text::layout("aa\nbb", f, {0, 0}, LineBreak::WordWrap, 0, 6).size, (Size{10, 30}));
}

// No line ends in an opening mark and none starts with a closing one: the break moves back past
// them, and the word or character they belong to goes down with them.
TEST(TextLayout, PunctuationStaysWithWhatItOpensOrCloses) {
    struct Case {
        const char* text;
        double size;  // CJK that wide, quotes 0.6 of it, ASCII half
        double width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"您的Movaro流量本月已使用75%，请及时充值", 17, 238, {"您的Movaro流量本月已使用", "75%，请及时充值"}},
        {"一二三四五六，七八", 17, 102, {"一二三四五", "六，七八"}},
        {"一二三四五六七，八", 17, 102, {"一二三四五六", "七，八"}},
        {"一二三四五六，七八", 17, 119, {"一二三四五六，", "七八"}},  // fits: nothing moves
        {"一，二", 17, 17, {"一", "，", "二"}},                       // no room: one a line still
        // An opening mark that would end the line goes down with what it opens.
        {"一二三四“五六”", 10, 50, {"一二三四", "“五六”"}},
        {"一二三四‘五六’", 10, 50, {"一二三四", "‘五六’"}},
        {"一二三（四五）", 10, 40, {"一二三", "（四五）"}},
        {"一二三《四五》", 10, 40, {"一二三", "《四五》"}},
        {"一二三「四五」", 10, 40, {"一二三", "「四五」"}},
        {"一二三“《四》”", 10, 46, {"一二三", "“《四》”"}},  // two openers in a row
        {"ab“一”", 10, 22, {"ab", "“一”"}},                  // after a word, parted from it
        // A closing mark that would start the line takes the character before it along.
        {"一二三四五”六", 10, 50, {"一二三四", "五”六"}},
        {"一二三四五’六", 10, 50, {"一二三四", "五’六"}},
        {"一二三四）五", 10, 40, {"一二三", "四）五"}},
        {"一二三四》五", 10, 40, {"一二三", "四》五"}},
        {"一二三四」五", 10, 40, {"一二三", "四」五"}},
        {"一二三四”。五", 10, 46, {"一二三", "四”。五"}},  // closer then comma: both stay with 四
        {"一二三四）。", 10, 50, {"一二三", "四）。"}},
        {"一二三四”OK", 10, 45, {"一二三", "四”OK"}},  // a closer glued to the word after it
        // The usual closers.
        {"一二三四。五", 10, 40, {"一二三", "四。五"}},
        {"一二三四、五", 10, 40, {"一二三", "四、五"}},
        {"一二三四！五", 10, 40, {"一二三", "四！五"}},
        {"一二三四？五", 10, 40, {"一二三", "四？五"}},
        {"一二三四；五", 10, 40, {"一二三", "四；五"}},
        {"一二三四：五", 10, 40, {"一二三", "四：五"}},
        // Fits, or a space to break at: nothing moves.
        {"一二三“四”", 10, 52, {"一二三“四”"}},
        {"ab “cd”", 10, 24, {"ab", "“cd”"}},
        // No room for the pair on one line: a line still takes what fits.
        {"“一", 10, 10, {"“", "一"}},
    };
    for (const auto& c : cases) {
        auto laid = ui::text::layout(c.text, ui::Font::boldSystem(c.size), {c.width, 0}, LineBreak::WordWrap);
        EXPECT_EQ(laid.lines, c.lines) << c.text << " in " << c.width;
    }
}

TEST(TextLayout, ShrinkToFitAndOverridesAndBadUtf8) {
    ui::Font f = ui::Font::system(20);
    EXPECT_EQ(ui::text::shrinkToFit("12.5L", f, 100, 0.5), 20);    // 50 wide: fits
    EXPECT_EQ(ui::text::shrinkToFit("1234567890", f, 50, 0), 10);  // 100 → 50
    EXPECT_EQ(ui::text::shrinkToFit("1234567890", f, 50, 0.75), 15);

    // Shrunk to a width the exact ratio overshoots by a rounding hair, the text still fits on
    // one line: a label would otherwise cut its last character for an ellipsis.
    const char* rating = "驾驶习惯良好，油耗低于同级车型平均水平";
    double shrunk = ui::text::shrinkToFit(rating, ui::Font::system(12), 160, 0);
    EXPECT_LE(ui::text::width(rating, ui::Font::system(shrunk)), 160);
    EXPECT_GT(shrunk, 8.42);
    auto laid = ui::text::layout(rating, ui::Font::system(shrunk), {160, 0}, LineBreak::TruncateTail, 1);
    ASSERT_EQ(laid.lines.size(), 1u);
    EXPECT_EQ(laid.lines[0], rating);

    ui::text::setMeasureOverride("toast", {190, 40});
    EXPECT_EQ(ui::text::measure("toast", f, {200, 100}), (Size{190, 40}));
    ui::text::clearMeasureOverrides();
    EXPECT_EQ(ui::text::measure("toast", f, {200, 100}), (Size{50, 24}));

    // Broken bytes measure as "other" characters and never crash.
    EXPECT_EQ(ui::text::width("\xE4\xB8", ui::Font::system(10)), 12);
}

}  // namespace
