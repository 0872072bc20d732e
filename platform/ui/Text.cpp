#include "ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

namespace ui {

std::string Font::describe() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", size);
    if (isSystem()) return std::string(weight == Weight::Bold ? "bold " : "system ") + buf;
    return name + " " + buf;
}

namespace text {
namespace {

bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Punctuation that closes what stands before it: 、。，：；！？ and closing brackets and quotes.
bool isClosing(char32_t c) {
    switch (c) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF09:
        case 0x3009:
        case 0x300B:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x201D:
        case 0x2019:
            return true;
        default:
            return false;
    }
}

// Punctuation that opens what comes after it: the openers of the closing brackets and quotes.
bool isOpening(char32_t c) {
    switch (c) {
        case 0xFF08:
        case 0x3008:
        case 0x300A:
        case 0x300C:
        case 0x300E:
        case 0x3010:
        case 0x201C:
        case 0x2018:
            return true;
        default:
            return false;
    }
}

bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

std::map<std::string, Size>& overrides() {
    static std::map<std::string, Size> m;
    return m;
}

double widthOf(const std::u32string& s, double size) {
    double w = 0;
    for (char32_t c : s) w += advance(c, size);
    return w;
}

// The advances a layout goes by: the measurer's table unless the caller gives its own.
struct Pen {
    const Font& font;
    AdvanceFunction given;
    double operator()(char32_t c) const { return given ? given(c, font) : advance(c, font.size); }
};

double widthOf(const std::u32string& s, const Pen& pen) {
    double w = 0;
    for (char32_t c : s) w += pen(c);
    return w;
}

// Breaks one paragraph (no newlines) into lines no wider than maxWidth.
void wrapParagraph(const std::u32string& para, const Pen& pen, double maxWidth, bool byWord,
                   std::vector<std::u32string>& out) {
    if (para.empty()) {
        out.emplace_back();
        return;
    }
    // Tokens: a run of word characters, a single space, or a single wide character. An opening
    // mark starts a word, so the break before it stays open.
    std::vector<std::u32string> tokens;
    if (byWord) {
        std::u32string word;
        for (char32_t c : para) {
            if (isSpace(c) || isWide(c) || isOpening(c)) {
                if (!word.empty()) tokens.push_back(std::move(word)), word.clear();
                if (isOpening(c) && !isWide(c))
                    word.push_back(c);
                else
                    tokens.emplace_back(1, c);
            } else {
                word.push_back(c);
            }
        }
        if (!word.empty()) tokens.push_back(std::move(word));
    } else {
        for (char32_t c : para) tokens.emplace_back(1, c);
    }
    std::u32string line;
    double lineW = 0;
    std::vector<size_t> starts;  // where each of the line's tokens begins
    auto put = [&](const std::u32string& tok, double w) {
        starts.push_back(line.size());
        line += tok;
        lineW += w;
    };
    auto flush = [&] {
        while (!line.empty() && isSpace(line.back())) line.pop_back();
        out.push_back(std::move(line));
        line.clear();
        lineW = 0;
        starts.clear();
    };
    for (auto& tok : tokens) {
        double w = widthOf(tok, pen);
        if (lineW + w <= maxWidth) {
            put(tok, w);
            continue;
        }
        if (tok.size() == 1 && isSpace(tok[0])) {  // a space at a break is dropped
            flush();
            continue;
        }
        // No line ends in an opening mark and none starts with a closing one: the break moves
        // back to the nearest place between tokens where neither stands; with none on the line,
        // the line stays as it is.
        auto breakable = [&](size_t i) {
            char32_t before = line[(i < starts.size() ? starts[i] : line.size()) - 1];
            char32_t after = i < starts.size() ? line[starts[i]] : tok[0];
            return isSpace(before) || isSpace(after) || !(isOpening(before) || isClosing(after));
        };
        size_t at = starts.size();
        while (at > 0 && !breakable(at)) --at;
        std::u32string carry;
        std::vector<size_t> carryStarts;
        if (at > 0 && at < starts.size()) {
            size_t from = starts[at];
            while (from < line.size() && isSpace(line[from])) ++from;
            carry = line.substr(from);
            for (size_t i = at; i < starts.size(); ++i)
                if (starts[i] >= from) carryStarts.push_back(starts[i] - from);
            if (!carry.empty() && (carryStarts.empty() || carryStarts.front() != 0))
                carryStarts.insert(carryStarts.begin(), 0);
            line.resize(starts[at]);
        }
        if (!line.empty()) flush();
        line = carry;
        lineW = widthOf(carry, pen);
        starts = std::move(carryStarts);
        if (lineW + w <= maxWidth) {
            put(tok, w);
            continue;
        }
        // A token wider than the line is broken by character; every line keeps at least one.
        for (char32_t c : tok) {
            double cw = pen(c);
            if (lineW + cw > maxWidth && !line.empty()) flush();
            put(std::u32string(1, c), cw);
        }
    }
    if (!line.empty() || out.empty()) flush();
}

// Cuts a line to fit maxWidth with the ellipsis, by the mode. What is kept is measured as a
// whole from its first character on, as drawing it adds the advances up, so the cut keeps the
// characters a cut that measured the whole remaining text at every step would keep. Running
// sums find the place in one pass, and only the few characters kept are measured again: a
// reply of any length costs about one measure. It cuts whatever it is given, even a text that
// fits (when lines after it are dropped).
std::u32string truncateTo(const std::u32string& s, const Pen& pen, double maxWidth, LineBreak mode) {
    const std::u32string ell = decode(kEllipsis);
    const double ew = widthOf(ell, pen);
    const size_t n = s.size();
    auto fits = [&](double w) { return !(w + ew > maxWidth); };
    // Sums of the same widths added in another order differ by rounding only: below this much.
    const double slack = 8 * (static_cast<double>(n) + 4) * std::numeric_limits<double>::epsilon() *
                         (std::abs(maxWidth) + ew + 1);
    // The width of s[from, n), added from its first character on.
    auto widthFrom = [&](size_t from) {
        double w = 0;
        for (size_t k = from; k < n; ++k) w += pen(s[k]);
        return w;
    };

    if (mode == LineBreak::TruncateHead) {
        // The kept end's width only grows as it starts earlier: walk back by a running sum to
        // where it surely no longer fits, then find the first start that fits by measuring.
        size_t lo = n;
        double back = 0;
        while (lo > 0) {
            double w = back + pen(s[lo - 1]);
            if (w + ew > maxWidth + slack) break;
            back = w;
            --lo;
        }
        size_t hi = n;
        while (lo < hi) {
            size_t mid = lo + (hi - lo) / 2;
            if (fits(widthFrom(mid)))
                hi = mid;
            else
                lo = mid + 1;
        }
        return ell + s.substr(lo);
    }
    if (mode == LineBreak::TruncateMiddle) {
        // Characters join from the front and the back in turn until the next does not fit.
        // The front's width is a running sum as measuring adds it; the back's running sum is
        // added the other way round, so near the edge the back is measured as a whole.
        size_t i = 0, j = n;
        double head = 0, tailSum = 0, tailExact = 0;
        size_t exactFrom = n;  // where tailExact was measured from
        bool front = true;
        while (i < j) {
            const char32_t c = front ? s[i] : s[j - 1];
            const double cw = pen(c);
            const double guess = head + tailSum + cw + ew;
            bool over;
            if (guess > maxWidth + slack) {
                over = true;
            } else if (guess < maxWidth - slack) {
                over = false;
            } else {
                if (exactFrom != j) tailExact = widthFrom(j), exactFrom = j;
                over = head + tailExact + cw + ew > maxWidth;
            }
            if (over) break;
            if (front) {
                head += cw;
                ++i;
            } else {
                tailSum += cw;
                --j;
                // A character of no width changes no sum, measured either way.
                if (exactFrom == j + 1 && cw == 0) exactFrom = j;
            }
            front = !front;
        }
        return s.substr(0, i) + ell + s.substr(j);
    }
    // Tail: the longest start that fits, measured as it grows, without the blanks it ends in.
    size_t k = 0;
    double w = 0;
    while (k < n && fits(w + pen(s[k]))) w += pen(s[k++]);
    while (k > 0 && isSpace(s[k - 1])) --k;
    return s.substr(0, k) + ell;
}

}  // namespace

double advance(char32_t c, double fontSize) {
    if (c < 0x80) return kAsciiAdvance * fontSize;
    if (isWide(c)) return kWideAdvance * fontSize;
    return kOtherAdvance * fontSize;
}

double lineHeight(const Font& font) {
    return std::ceil(1.2 * font.size);
}

double width(std::string_view s, const Font& font) {
    return widthOf(decode(s), font.size);
}

std::u32string decode(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto cb = static_cast<unsigned char>(s[i + k]);
            if ((cb >> 6) != 2) ok = false;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += len;
    }
    return out;
}

std::string encode(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

TextLayout layout(std::string_view s, const Font& font, Size maxSize, LineBreak mode, int maxLines,
                  double lineSpacing, AdvanceFunction advances) {
    TextLayout result;
    const Pen pen{font, advances};
    const double maxW = maxSize.width > 0 ? maxSize.width : std::numeric_limits<double>::infinity();
    const double lh = lineHeight(font);
    std::u32string all = decode(s);
    if (all.empty()) return result;

    bool singleLine = maxLines == 1;
    std::vector<std::u32string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = all.find(U'\n', start);
        // A text of one paragraph is taken as it is: copying a long reply costs more than the cut.
        std::u32string para =
            start == 0 && nl == std::u32string::npos
                ? std::move(all)
                : all.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
        if (singleLine)
            lines.push_back(std::move(para));  // one line: no wrapping, only cutting
        else
            wrapParagraph(para, pen, maxW, mode != LineBreak::CharWrap, lines);
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }

    size_t allowed = lines.size();
    if (maxLines > 0) allowed = std::min(allowed, static_cast<size_t>(maxLines));
    if (maxSize.height > 0) {
        auto fit = static_cast<size_t>(std::floor((maxSize.height + lineSpacing) / (lh + lineSpacing)));
        allowed = std::min(allowed, std::max<size_t>(fit, 1));
    }
    bool truncating = mode == LineBreak::TruncateHead || mode == LineBreak::TruncateTail ||
                      mode == LineBreak::TruncateMiddle;
    if (allowed < lines.size()) {
        result.truncated = true;
        if (truncating) {
            std::u32string last = lines[allowed - 1];
            for (size_t k = allowed; k < lines.size(); ++k) last += U' ' + lines[k];
            lines.resize(allowed);
            // Cut even when the rest fits beside the line: the ellipsis says lines are missing.
            lines.back() = truncateTo(last, pen, maxW, mode);
        } else {
            lines.resize(allowed);
        }
    }
    for (auto& l : lines) {
        double w = widthOf(l, pen);
        if (w > maxW) {
            if (truncating) {
                l = truncateTo(l, pen, maxW, mode);
                result.truncated = true;
                w = widthOf(l, pen);
            } else {
                w = maxW;  // clipped
                result.truncated = true;
            }
        }
        result.lines.push_back(encode(l));
        result.lineWidths.push_back(w);
        result.size.width = std::max(result.size.width, w);
    }
    auto n = static_cast<double>(lines.size());
    result.size.height = n * lh + (n - 1) * lineSpacing;
    return result;
}

Size measure(std::string_view s, const Font& font, Size maxSize, LineBreak mode, double lineSpacing) {
    auto it = overrides().find(std::string(s));
    if (it != overrides().end()) return it->second;
    return layout(s, font, maxSize, mode, 0, lineSpacing).size;
}

double shrinkToFit(std::string_view s, const Font& font, double w, double minimumScale) {
    double natural = width(s, font);
    if (natural <= w || natural <= 0) return font.size;
    double fitted = font.size * w / natural;
    // Rounding may leave the shrunk text a hair too wide for its line, and the label would cut
    // it with an ellipsis after all: step down to the next size that fits.
    for (int i = 0; i < 4 && widthOf(decode(s), fitted) > w; ++i) fitted *= 1 - 1e-12;
    return std::max(fitted, font.size * minimumScale);
}

void setMeasureOverride(const std::string& s, Size size) {
    overrides()[s] = size;
}
void clearMeasureOverrides() {
    overrides().clear();
}

}  // namespace text
}  // namespace ui
