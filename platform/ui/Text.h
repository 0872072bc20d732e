#pragma once
// Deterministic text measurement. One measurer serves every size query (labels, buttons,
// drawn text, pages that size rows by text), so the numbers agree everywhere.
//
// Advance widths, times the font size:
//   ASCII (U+0000..U+007F)                           0.5
//   CJK ideographs, kana, hangul, full-width forms   1.0
//   everything else (Latin accents, "…", symbols)    0.6
// Line height: ceil(1.2 × size). Line spacing (attributed text) goes between lines.
// Weight and font name do not change widths.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Font.h"
#include "ui/Geometry.h"

namespace ui {

enum class LineBreak { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };
enum class TextAlignment { Left, Center, Right, Justified, Natural };

struct TextLayout {
    std::vector<std::string> lines;
    std::vector<double> lineWidths;
    Size size;               // widest line × total height
    bool truncated = false;  // text was cut (lines dropped or an ellipsis put in)
};

namespace text {

constexpr double kAsciiAdvance = 0.5;
constexpr double kWideAdvance = 1.0;
constexpr double kOtherAdvance = 0.6;
// The ellipsis that truncation puts in.
inline constexpr std::string_view kEllipsis = "\u2026";

double advance(char32_t c, double fontSize);
double lineHeight(const Font& font);
// Width of the text on one line (line breaks ignored).
double width(std::string_view text, const Font& font);
// UTF-8 to code points; invalid bytes become U+FFFD.
std::u32string decode(std::string_view text);
std::string encode(const std::u32string& text);

// How far a character moves the pen at a font, in points.
using AdvanceFunction = double (*)(char32_t c, const Font& font);

// Lays the text out within maxSize. maxLines 0 means no line limit (only maxSize.height limits).
// Word wrap breaks at spaces and between CJK characters, and inside a word longer than a line.
// Widths are the measurer's unless other advances are given (text that must fit its box as a
// particular font draws it).
TextLayout layout(std::string_view text, const Font& font, Size maxSize, LineBreak mode = LineBreak::WordWrap,
                  int maxLines = 0, double lineSpacing = 0, AdvanceFunction advances = nullptr);

// The bounding size of a text within a maximum size, from the line-fragment origin. A per-test
// override for the exact text wins.
Size measure(std::string_view text, const Font& font, Size maxSize, LineBreak mode = LineBreak::WordWrap,
             double lineSpacing = 0);

// The font size that fits the text on one line within width, never below minimumScale × size.
double shrinkToFit(std::string_view text, const Font& font, double width, double minimumScale);

// Per-test overrides: measure() returns this size for exactly this text.
void setMeasureOverride(const std::string& text, Size size);
void clearMeasureOverrides();

}  // namespace text
}  // namespace ui
