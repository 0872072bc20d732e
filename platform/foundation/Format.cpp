/*
 * Expands a printf-style text, with "%@" added, against a list of typed arguments. formatv scans
 * the text once, copies plain characters and gathers each directive into a Directive, while Args
 * hands out the arguments in order or by position. The as... functions turn whatever type an
 * argument holds into the one the conversion needs, so a mismatch converts instead of misreading
 * memory as a C variadic call would. The append... functions then write the result: numbers go
 * through snprintf with a rebuilt directive, texts are cut and padded here.
 */
#include "foundation/Format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

namespace fnd {

namespace {

// Width and precision beyond this are cut: no format in the app needs more, and it keeps a
// malformed directive from asking for gigabytes.
constexpr int kMaxField = 4096;

// One parsed directive. Precision -1 and 0 differ: "%f" leaves the precision to the C library,
// "%.0f" asks for no decimals.
struct Directive {
    std::string flags;
    int width = -1;      // -1: none
    int precision = -1;  // -1: none
    std::string length;  // "", "hh", "h", "l", "ll", "q", "L", "j", "z", "t"
    char conversion = 0;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Moves i past the digits and returns their value, or 0 with i unmoved when there are none. The
// cut at each step also keeps a long run of digits from overflowing: "99999" goes 9, 99, 999,
// 4096, 4096.
int readNumber(std::string_view fmt, size_t& i) {
    long long n = 0;
    while (i < fmt.size() && isDigit(fmt[i])) {
        n = std::min<long long>(n * 10 + (fmt[i] - '0'), kMaxField);
        ++i;
    }
    return static_cast<int>(n);
}

// Borrows the caller's vector, which must outlive it. A null result means a missing argument,
// which the as... functions turn into 0 or "(null)".
class Args {
  public:
    explicit Args(const std::vector<FormatArg>& args) : args_(args) {}
    const FormatArg* next() { return next_ < args_.size() ? &args_[next_++] : nullptr; }
    const FormatArg* at(size_t position) {
        // Positional "%n$": later sequential conversions continue after it.
        if (position == 0 || position > args_.size()) return nullptr;
        // Positions count from 1 and next_ from 0, so the same number already means the argument
        // after this one: after "%2$d" a plain "%d" takes the third.
        next_ = position;
        return &args_[position - 1];
    }

  private:
    const std::vector<FormatArg>& args_;
    size_t next_ = 0;
};

// Reads any argument as a signed integer; a missing one is 0. Unsigned values above LLONG_MAX wrap
// to negative, which is why appendUnsigned reads those directly.
long long asSigned(const FormatArg* a) {
    if (!a) return 0;
    return std::visit(
        [](const auto& v) -> long long {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, long long>) {
                return v;
            } else if constexpr (std::is_same_v<T, unsigned long long>) {
                return static_cast<long long>(v);
            } else if constexpr (std::is_same_v<T, double>) {
                if (std::isnan(v)) return 0;
                // Casting a double outside the range of long long is undefined, so values near or
                // past the limits (about 9.22e18) are pinned before the cast. NaN passes neither
                // comparison and needs its own test above.
                if (v >= 9.2e18) return LLONG_MAX;
                if (v <= -9.2e18) return LLONG_MIN;
                return static_cast<long long>(v);
            } else if constexpr (std::is_same_v<T, char>) {
                return static_cast<long long>(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return longLongValue(std::string_view(v));
            } else {
                return longLongValue(v);
            }
        },
        a->storage());
}

bool isUnsignedArg(const FormatArg* a) {
    return a && std::holds_alternative<unsigned long long>(a->storage());
}

// Numbers widen to double, a char counts by its code, and texts and Values are read as numbers.
double asDouble(const FormatArg* a) {
    if (!a) return 0;
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return doubleValue(std::string_view(v));
            } else if constexpr (std::is_same_v<T, Value>) {
                return doubleValue(v);
            } else {
                return static_cast<double>(v);
            }
        },
        a->storage());
}

// The "%@" text of an argument; a missing one is "(null)".
std::string asObjectText(const FormatArg* a) {
    if (!a) return "(null)";
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, Value>) {
                return describe(v);
            } else if constexpr (std::is_same_v<T, char>) {
                // A NUL character gives empty text, so no zero byte ends up inside the output.
                return v == '\0' ? std::string() : std::string(1, v);
            } else {
                // Numbers are wrapped in a Value so that "%@" shows them just as describe shows a
                // number held in a Value.
                return describe(Value(v));
            }
        },
        a->storage());
}

// Surrogates and values past 0x10FFFF have no UTF-8 form and become U+FFFD. Otherwise the lead
// byte holds the top bits and each following byte six more: 0x20AC gives E2 82 AC.
void appendUtf8(std::string& out, unsigned long cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Pads a finished text to the width (on the left unless "-" is among the flags).
void appendPadded(std::string& out, const std::string& text, const Directive& dir) {
    // The width counts bytes, not characters: "é" takes two bytes, so a width of 3 adds one space.
    // The "0" flag has no effect here, as texts are padded with spaces.
    size_t width = dir.width > 0 ? static_cast<size_t>(dir.width) : 0;
    bool left = dir.flags.find('-') != std::string::npos;
    if (text.size() >= width) {
        out += text;
    } else if (left) {
        out += text + std::string(width - text.size(), ' ');
    } else {
        out += std::string(width - text.size(), ' ') + text;
    }
}

// Cuts UTF-8 text to at most n bytes without splitting a character.
std::string cutUtf8(const std::string& s, size_t n) {
    // Past this point n is below the size, so s[n], the first byte to be dropped, exists. If it
    // continues a character, the cut moves back to that character's start: "é" cut to 1 byte
    // becomes empty.
    if (s.size() <= n) return s;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

// The directive rebuilt for snprintf with a clean length modifier, so only well-formed directives ever
// reach the C library.
std::string cDirective(const Directive& dir, const char* length, char conversion) {
    std::string out = "%";
    // A flag may come twice, for example when a negative "*" width adds "-" to one already
    // written; each is passed on once.
    for (char f : dir.flags) {
        if (out.find(f, 1) == std::string::npos) out += f;
    }
    if (dir.width >= 0) out += std::to_string(dir.width);
    if (dir.precision >= 0) out += "." + std::to_string(dir.precision);
    out += length;
    out += conversion;
    return out;
}

// The first snprintf call only measures, the second writes. The type T must match the length
// modifier in cdir: long long or unsigned long long for "ll", double for none. A count of 0 is a
// valid empty result, as for "%.0d" with 0.
template <typename T>
void appendC(std::string& out, const std::string& cdir, T value) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int n = std::snprintf(nullptr, 0, cdir.c_str(), value);
    if (n <= 0) return;
    // snprintf also writes a closing NUL, which needs the extra byte; the resize below drops it
    // again.
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(buf.data(), buf.size(), cdir.c_str(), value);
#pragma GCC diagnostic pop
    buf.resize(static_cast<size_t>(n));
    out += buf;
}

// Short modifiers cut the value as C does: "%hhd" of 200 prints -56 and "%hd" of 70000 prints
// 4464. The rebuilt directive uses "ll" in every case because v stays a long long.
void appendSigned(std::string& out, const Directive& dir, const FormatArg* a) {
    long long v = asSigned(a);
    if (dir.length == "hh") {
        v = static_cast<signed char>(v);
    } else if (dir.length == "h") {
        v = static_cast<short>(v);
    }
    // Without a length modifier the whole value is printed: arguments arrive widened, and
    // cutting them to 32 bits would only lose digits.
    appendC(out, cDirective(dir, "ll", 'd'), v);
}

// Expects dir.conversion to be one that snprintf takes for unsigned values; formatv maps "U" and
// "O" to lower case first.
void appendUnsigned(std::string& out, const Directive& dir, const FormatArg* a) {
    unsigned long long v = 0;
    if (isUnsignedArg(a)) {
        v = std::get<unsigned long long>(a->storage());
    } else {
        long long s = asSigned(a);
        // The modifier decides how a negative number looks: -1 gives ffffffff with "%x" and
        // ffffffffffffffff with "%lx". Values below INT_MIN do not fit 32 bits and keep their
        // 64-bit pattern.
        bool wide = dir.length == "l" || dir.length == "ll" || dir.length == "q" || dir.length == "j" ||
                    dir.length == "z" || dir.length == "t";
        // A negative int shows as its 32-bit pattern, as printf shows it.
        if (!wide && s < 0 && s >= INT_MIN) {
            v = static_cast<unsigned int>(static_cast<int>(s));
        } else {
            v = static_cast<unsigned long long>(s);
        }
    }
    if (dir.length == "hh") {
        v = static_cast<unsigned char>(v);
    } else if (dir.length == "h") {
        v = static_cast<unsigned short>(v);
    }
    appendC(out, cDirective(dir, "ll", dir.conversion), v);
}

// Writes one character. A missing argument or a zero code gives empty text, which is still padded
// to the width.
void appendCharacter(std::string& out, const Directive& dir, const FormatArg* a) {
    std::string text;
    if (a) {
        if (const auto* c = std::get_if<char>(&a->storage())) {
            if (*c != '\0') text += *c;
        } else if (const auto* s = std::get_if<std::string>(&a->storage())) {
            // The first character of a text. cutUtf8 returns nothing when that character takes
            // more than one byte, and the loop below then gathers all its bytes.
            text = cutUtf8(*s, s->empty() ? 0 : 1);
            if (!s->empty() && text.empty()) {
                // A multi-byte character: take it whole.
                size_t n = 1;
                while (n < s->size() && (static_cast<unsigned char>((*s)[n]) & 0xC0) == 0x80) ++n;
                text = s->substr(0, n);
            }
        } else {
            long long v = asSigned(a);
            // "%C" and "%lc" take the number as a code point; plain "%c" keeps the low byte, so
            // 321 prints "A" (321 - 256 = 65).
            if (dir.conversion == 'C' || dir.length == "l") {
                if (v > 0) appendUtf8(text, static_cast<unsigned long>(v));
            } else if ((v & 0xFF) != 0) {
                text += static_cast<char>(v & 0xFF);
            }
        }
    }
    appendPadded(out, text, dir);
}

}  // namespace

// Parses each directive in the order of printf: position, flags, width, precision, length,
// conversion. Arguments are used up in that order too, so a "*" width or precision comes before
// the value it shapes.
std::string formatv(std::string_view fmt, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    Args list(args);
    size_t i = 0;
    while (i < fmt.size()) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        size_t start = i++;
        Directive dir;
        // "%n$": a positional argument.
        bool positional = false;
        size_t position = 0;
        {
            // Looks ahead on a copy of i, because digits here may also be a width: in "%2$d" the
            // "$" confirms a position, while "%5d" leaves i alone and the 5 is read again below.
            size_t j = i;
            int n = readNumber(fmt, j);
            if (j > i && j < fmt.size() && fmt[j] == '$') {
                positional = true;
                position = static_cast<size_t>(n);
                i = j + 1;
            }
        }
        // Called only once the conversion is known, so "%%" and unknown conversions use up no
        // argument.
        auto take = [&]() -> const FormatArg* {
            if (positional) {
                positional = false;
                return list.at(position);
            }
            return list.next();
        };
        // Flags come before the width, so in "%05d" the 0 is a flag and the 5 the width. The
        // apostrophe (digit grouping) is accepted but dropped.
        while (i < fmt.size() && std::string_view("-+ #0'").find(fmt[i]) != std::string_view::npos) {
            if (fmt[i] != '\'') dir.flags += fmt[i];
            ++i;
        }
        if (i < fmt.size() && fmt[i] == '*') {
            ++i;
            long long w = asSigned(list.next());
            if (w < 0) {
                dir.flags += '-';
                w = -w;
            }
            dir.width = static_cast<int>(std::min<long long>(w, kMaxField));
        } else if (i < fmt.size() && isDigit(fmt[i])) {
            dir.width = readNumber(fmt, i);
        }
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            if (i < fmt.size() && fmt[i] == '*') {
                ++i;
                long long p = asSigned(list.next());
                // A negative precision given through "*" counts as none, as in C.
                dir.precision = p < 0 ? -1 : static_cast<int>(std::min<long long>(p, kMaxField));
            } else {
                // A bare "." reads as precision 0, since readNumber returns 0 without digits:
                // "%.f" equals "%.0f".
                dir.precision = readNumber(fmt, i);
            }
        }
        // The two-letter modifiers must come first: with "l" ahead of "ll", "%lld" would take its
        // second "l" as the conversion.
        for (std::string_view len : {"hh", "ll", "h", "l", "q", "L", "j", "z", "t"}) {
            if (fmt.substr(i, len.size()) == len) {
                dir.length = std::string(len);
                i += len.size();
                break;
            }
        }
        if (i >= fmt.size()) {
            // An unfinished directive at the end stays as written.
            out += fmt.substr(start);
            break;
        }
        dir.conversion = fmt[i++];
        switch (dir.conversion) {
            case '%':
                out += '%';
                break;
            case '@':
                appendPadded(out, asObjectText(take()), dir);
                break;
            case 's':
            case 'S': {
                const FormatArg* a = take();
                std::string text = a ? asObjectText(a) : "(null)";
                // Precision limits bytes but keeps characters whole: "%.1s" of "é" prints nothing.
                // "%@" ignores precision.
                if (dir.precision >= 0) text = cutUtf8(text, static_cast<size_t>(dir.precision));
                appendPadded(out, text, dir);
                break;
            }
            case 'd':
            case 'i':
            case 'D':
                appendSigned(out, dir, take());
                break;
            case 'u':
            case 'U':
                dir.conversion = 'u';
                appendUnsigned(out, dir, take());
                break;
            case 'x':
            case 'X':
            case 'o':
            case 'O':
                if (dir.conversion == 'O') dir.conversion = 'o';
                appendUnsigned(out, dir, take());
                break;
            case 'c':
            case 'C':
                appendCharacter(out, dir, take());
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                // The length modifier is left out on purpose: the value is a double, and an "L"
                // would make snprintf read a long double.
                appendC(out, cDirective(dir, "", dir.conversion), asDouble(take()));
                break;
            case 'p': {
                // Pointers print as hexadecimal with the "#" flag, so 255 gives 0xff; zero prints
                // as a plain 0, because "#" adds no prefix to it.
                Directive hex = dir;
                hex.flags += '#';
                hex.conversion = 'x';
                appendUnsigned(out, hex, take());
                break;
            }
            case 'n':
                // Writing through an argument is never done; the argument is skipped.
                take();
                break;
            default:
                // Not a conversion: the text stays as written and no argument is used.
                out += fmt.substr(start, i - start);
                break;
        }
    }
    return out;
}

// 2.5 becomes 3 and -2.5 becomes -3. With 2 decimals 0.125 is scaled to 12.5, rounded to 13 and
// returned as 0.13; negative decimals round before the point, so 1270 with -2 gives 1300.
double roundHalfAway(double v, int decimals) {
    if (!std::isfinite(v)) return v;
    // Within these limits the power of ten is finite and not zero, so the division at the end is
    // defined.
    decimals = std::clamp(decimals, -300, 300);
    if (decimals == 0) return std::round(v);
    double scale = std::pow(10.0, decimals);
    double scaled = v * scale;
    // When scaling overflows, the value is returned unrounded instead of as infinity.
    if (!std::isfinite(scaled)) return v;
    return std::round(scaled) / scale;
}

}  // namespace fnd
