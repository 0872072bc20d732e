#include "ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>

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

// When lines are dropped, the rest joins the last shown line and is cut by the mode, so the
// ellipsis shows that text is missing, and nothing but the text's own characters show.
TEST(TextLayout, DroppedLinesEndInTheEllipsisOfTheMode) {
    struct Case {
        const char* text;
        double width;
        int lines;
        LineBreak mode;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"aaaa bbbb cccc", 30, 2, LineBreak::TruncateTail, {"aaaa", "bbbb\u2026"}},
        {"aaaa bbbb cccc", 30, 2, LineBreak::TruncateHead, {"aaaa", "\u2026cccc"}},
        {"aaaa bbbb cccc", 30, 2, LineBreak::TruncateMiddle, {"aaaa", "bb\u2026cc"}},
        // The rest fits beside the last line: still the ellipsis, never a character of its own.
        {"one\ntwo", 200, 1, LineBreak::TruncateTail, {"one two\u2026"}},
        {"one\ntwo", 200, 1, LineBreak::TruncateHead, {"\u2026one two"}},
        {"one\ntwo", 200, 1, LineBreak::TruncateMiddle, {"one \u2026two"}},
        {"一\n二\n三", 0, 2, LineBreak::TruncateTail, {"一", "二 三\u2026"}},
    };
    for (const auto& c : cases) {
        auto laid = ui::text::layout(c.text, ui::Font::system(10), {c.width, 0}, c.mode, c.lines);
        EXPECT_EQ(laid.lines, c.shown)
            << c.text << " in " << c.width << ", mode " << static_cast<int>(c.mode);
        EXPECT_TRUE(laid.truncated);
    }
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

// The cuts as first written, measuring the whole remaining text again for every character: the
// reference the faster cuts must match, character for character, at every width.
namespace first {

using Advance = double (*)(char32_t, const ui::Font&);

double widthOf(const std::u32string& s, Advance pen, const ui::Font& f) {
    double w = 0;
    for (char32_t c : s) w += pen(c, f);
    return w;
}

std::u32string cut(std::u32string s, Advance pen, const ui::Font& f, double maxWidth, LineBreak mode) {
    const std::u32string ell = ui::text::decode(ui::text::kEllipsis);
    auto width = [&](const std::u32string& t) { return widthOf(t, pen, f); };
    if (width(s) <= maxWidth) return s;
    double ew = width(ell);
    if (mode == LineBreak::TruncateHead) {
        while (!s.empty() && width(s) + ew > maxWidth) s.erase(s.begin());
        return ell + s;
    }
    if (mode == LineBreak::TruncateMiddle) {
        std::u32string head, tail;
        size_t i = 0, j = s.size();
        bool front = true;
        while (i < j) {
            char32_t c = front ? s[i] : s[j - 1];
            if (width(head) + width(tail) + pen(c, f) + ew > maxWidth) break;
            if (front)
                head.push_back(s[i++]);
            else
                tail.insert(tail.begin(), s[--j]);
            front = !front;
        }
        return head + ell + tail;
    }
    auto space = [](char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; };
    while (!s.empty() && (width(s) + ew > maxWidth || space(s.back()))) s.pop_back();
    return s + ell;
}

}  // namespace first

double measurerAdvance(char32_t c, const ui::Font& f) {
    return ui::text::advance(c, f.size);
}

// Widths no binary fraction holds, and none at all for a combining mark: sums that round
// differently by the order they are added in.
double oddAdvance(char32_t c, const ui::Font& f) {
    if (c == 0x0301) return 0;
    return f.size * (0.3 + 0.1 * static_cast<double>(c % 7));
}

// Head, middle and tail cuts give what the first cuts gave for a table of texts, at every width
// where a character comes or goes (each prefix and suffix of the text with the ellipsis, and a
// hair either side) and on a fine sweep, with the measurer's widths and with odd ones.
TEST(TextLayout, CutsKeepTheCharactersTheFirstCutsKept) {
    const char* texts[] = {
        "The quick brown fox jumps over the lazy dog  and then   some",
        "违章查询：沪A12345 的车辆于 2026-12-18 在人民大道 200 号违停",
        "e\u0301e\u0301a\u0301u \U0001F600\U0001F600 n\u0301\u0301\u0301 end",
        "   leading and trailing   ",
        "一二三四五六七八九十一二三四五六七八九十",
        "a",
        "      ",
        "“每日签到”　+10　每天一次",
    };
    const LineBreak modes[] = {LineBreak::TruncateHead, LineBreak::TruncateMiddle, LineBreak::TruncateTail};
    const std::pair<first::Advance, ui::text::AdvanceFunction> pens[] = {{measurerAdvance, nullptr},
                                                                         {oddAdvance, oddAdvance}};
    const ui::Font font = ui::Font::system(13.7);
    int checked = 0;
    for (const char* text : texts) {
        const std::u32string chars = ui::text::decode(text);
        for (const auto& [pen, given] : pens) {
            const double ew = first::widthOf(ui::text::decode(ui::text::kEllipsis), pen, font);
            const double whole = first::widthOf(chars, pen, font);
            std::vector<double> widths;
            for (size_t k = 0; k <= chars.size(); ++k) {
                for (double w : {first::widthOf(chars.substr(0, k), pen, font) + ew,
                                 first::widthOf(chars.substr(k), pen, font) + ew}) {
                    widths.push_back(w);
                    widths.push_back(std::nextafter(w, 0.0));
                    widths.push_back(std::nextafter(w, 1e9));
                }
            }
            for (double w = 0.25; w < whole + 2; w += 0.25) widths.push_back(w);
            for (LineBreak mode : modes) {
                for (double w : widths) {
                    if (w <= 0) continue;
                    const std::string expected = ui::text::encode(first::cut(chars, pen, font, w, mode));
                    auto laid = ui::text::layout(text, font, {w, 0}, mode, 1, 0, given);
                    ASSERT_EQ(laid.lines.size(), 1u);
                    ASSERT_EQ(laid.lines[0], expected)
                        << text << " at " << std::setprecision(17) << w << ", mode " << static_cast<int>(mode)
                        << (given ? ", odd widths" : "");
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 5000);
}

}  // namespace
