#include "foundation/Text.h"

#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>

namespace fnd {

namespace {

icu::UnicodeString toUnicode(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Units [from, to) of the text, moved inwards so no surrogate pair is cut.
std::string unitRange(std::string_view utf8, size_t from, size_t to) {
    icu::UnicodeString u = toUnicode(utf8);
    size_t len = static_cast<size_t>(u.length());
    to = std::min(to, len);
    if (from >= to) return {};
    if (from > 0 && U16_IS_TRAIL(u.charAt(static_cast<int32_t>(from))) &&
        U16_IS_LEAD(u.charAt(static_cast<int32_t>(from - 1)))) {
        ++from;
    }
    if (to < len && U16_IS_LEAD(u.charAt(static_cast<int32_t>(to - 1))) &&
        U16_IS_TRAIL(u.charAt(static_cast<int32_t>(to)))) {
        --to;
    }
    if (from >= to) return {};
    return toUtf8(icu::UnicodeString(u, static_cast<int32_t>(from), static_cast<int32_t>(to - from)));
}

const char kHex[] = "0123456789ABCDEF";

bool isAsciiAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Which bytes a rule keeps, looked up instead of tested: on Base64 the tests' branches go
// either way at random and cost more than the escaping itself.
using KeepTable = std::array<bool, 256>;

template <typename Keep>
KeepTable keepTable(Keep keep) {
    KeepTable table{};
    for (size_t c = 0; c < table.size(); ++c) table[c] = keep(static_cast<unsigned char>(c));
    return table;
}

// `twice`: the escape's own "%" escaped again (%XX -> %25XX), what a second pass of a rule that
// escapes "%" and keeps the hex digits gives.
std::string percentEscape(std::string_view s, const KeepTable& keep, bool twice = false) {
    size_t escaped = 0;
    for (unsigned char c : s) escaped += keep[c] ? 0 : 1;
    std::string out(s.size() + (twice ? 4 : 2) * escaped, '\0');
    char* o = out.data();
    for (unsigned char c : s) {
        if (keep[c]) {
            *o++ = static_cast<char>(c);
            continue;
        }
        *o++ = '%';
        if (twice) {
            *o++ = '2';
            *o++ = '5';
        }
        o[0] = kHex[c >> 4];
        o[1] = kHex[c & 0x0F];
        o += 2;
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Copies the plain bytes from s[i] on (up to the first "%", "+" or byte above 0x7F) to `o`,
// sixteen at a time, and returns how many: between two escapes of a packet lie dozens of plain
// bytes. `o` has room for as many bytes as are left of the input.
size_t copyPlainRun(std::string_view s, size_t i, char* o) {
    const size_t from = i;
#if defined(__SSE2__)
    for (; i + 16 <= s.size(); i += 16) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + (i - from)), w);
        const __m128i special =
            _mm_or_si128(_mm_cmpeq_epi8(w, _mm_set1_epi8('%')), _mm_cmpeq_epi8(w, _mm_set1_epi8('+')));
        // The sign bits: the escapes and every byte above 0x7F.
        const int mask = _mm_movemask_epi8(_mm_or_si128(special, w));
        if (mask != 0) return i - from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; i < s.size() && s[i] != '%' && s[i] != '+' && static_cast<unsigned char>(s[i]) < 0x80; ++i)
        o[i - from] = s[i];
    return i - from;
}

// %XX decoded (and "+" read as a space when asked); nothing on a malformed sequence or when the
// bytes are not UTF-8. One pass into room of the input's size: the output is never longer.
std::optional<std::string> percentDecodeChecked(std::string_view s, bool plusAsSpace = false) {
    std::string out(s.size(), '\0');
    char* o = out.data();
    unsigned char high = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const size_t run = copyPlainRun(s, i, o);
        o += run;
        i += run;
        if (i == s.size()) break;
        char c = s[i];
        if (c == '%') {
            if (i + 2 >= s.size()) return std::nullopt;
            const int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (plusAsSpace && c == '+') {
            c = ' ';
        }
        high |= static_cast<unsigned char>(c);
        *o++ = c;
    }
    out.resize(static_cast<size_t>(o - out.data()));
    // Plain ASCII, nearly every envelope, needs no further check.
    if ((high & 0x80) != 0 && !isValidUtf8(out)) return std::nullopt;
    return out;
}

bool isUnreserved(unsigned char c) {
    return isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelim(unsigned char c) {
    return std::string_view("!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

// Regex matching is bounded so a pathological pattern cannot hang a page; the limit counts
// match steps, so the outcome does not depend on the machine.
constexpr int32_t kRegexStepLimit = 1000;

bool regexMatch(std::string_view pattern, std::string_view text, bool whole) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError perr;
    std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(toUnicode(pattern), 0, perr, status));
    if (U_FAILURE(status) || !p) return false;
    icu::UnicodeString input = toUnicode(text);
    std::unique_ptr<icu::RegexMatcher> m(p->matcher(input, status));
    if (U_FAILURE(status) || !m) return false;
    m->setTimeLimit(kRegexStepLimit, status);
    bool found = whole ? m->matches(status) : m->find(0, status);
    return U_SUCCESS(status) && found;
}

}  // namespace

// ---- UTF-16 view ----

size_t utf16Length(std::string_view utf8) {
    return static_cast<size_t>(toUnicode(utf8).length());
}

size_t utf8Length(std::string_view utf8) {
    return utf8.size();
}

std::string utf16Prefix(std::string_view utf8, size_t n) {
    return unitRange(utf8, 0, n);
}

std::string utf16Suffix(std::string_view utf8, size_t n) {
    size_t len = utf16Length(utf8);
    return unitRange(utf8, n >= len ? 0 : len - n, len);
}

std::string utf16Substring(std::string_view utf8, size_t from, size_t len) {
    size_t to = len > SIZE_MAX - from ? SIZE_MAX : from + len;
    return unitRange(utf8, from, to);
}

char16_t utf16At(std::string_view utf8, size_t i) {
    icu::UnicodeString u = toUnicode(utf8);
    if (i >= static_cast<size_t>(u.length())) return 0;
    return u.charAt(static_cast<int32_t>(i));
}

std::u16string toUtf16(std::string_view utf8) {
    icu::UnicodeString u = toUnicode(utf8);
    return std::u16string(u.getBuffer(), static_cast<size_t>(u.length()));
}

std::string fromUtf16(std::u16string_view utf16) {
    return toUtf8(icu::UnicodeString(utf16.data(), static_cast<int32_t>(utf16.size())));
}

std::vector<char32_t> codePoints(std::string_view utf8) {
    std::vector<char32_t> out;
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    int32_t len = static_cast<int32_t>(utf8.size());
    int32_t i = 0;
    while (i < len) {
        UChar32 c;
        U8_NEXT_OR_FFFD(s, i, len, c);
        out.push_back(static_cast<char32_t>(c));
    }
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    int32_t len = static_cast<int32_t>(bytes.size());
    int32_t i = 0;
    while (i < len) {
        if (s[i] < 0x80) {
            // ASCII, nearly all of an envelope's text, eight bytes at a time.
            uint64_t word;
            while (i + 8 <= len && (std::memcpy(&word, s + i, 8), (word & 0x8080808080808080ULL) == 0))
                i += 8;
            while (i < len && s[i] < 0x80) ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(s, i, len, c);
        if (c < 0) return false;
    }
    return true;
}

// ---- trimming, case, search ----

std::string trim(std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t len = static_cast<int32_t>(s.size());
    int32_t begin = 0;
    while (begin < len) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(p, next, len, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = next;
    }
    int32_t end = len;
    while (end > begin) {
        int32_t prev = end;
        UChar32 c;
        U8_PREV(p, begin, prev, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = prev;
    }
    return std::string(s.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
}

std::string toUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string toLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string toUpper(std::string_view s) {
    return toUtf8(toUnicode(s).toUpper(icu::Locale::getRoot()));
}

std::string toLower(std::string_view s) {
    return toUtf8(toUnicode(s).toLower(icu::Locale::getRoot()));
}

// As on the phone, an empty prefix, suffix or part is never found.
bool hasPrefix(std::string_view s, std::string_view prefix) {
    return !prefix.empty() && s.starts_with(prefix);
}

bool hasSuffix(std::string_view s, std::string_view suffix) {
    return !suffix.empty() && s.ends_with(suffix);
}

bool contains(std::string_view s, std::string_view part) {
    return !part.empty() && s.find(part) != std::string_view::npos;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(s);
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t hit = s.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(s.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(s.substr(pos));
    return out;
}

std::vector<std::string> split(std::string_view s, std::string_view separator) {
    std::vector<std::string> parts;
    if (separator.empty()) {
        parts.emplace_back(s);
        return parts;
    }
    size_t pos = 0;
    while (true) {
        size_t hit = s.find(separator, pos);
        if (hit == std::string_view::npos) break;
        parts.emplace_back(s.substr(pos, hit - pos));
        pos = hit + separator.size();
    }
    parts.emplace_back(s.substr(pos));
    return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

bool containsCjk(std::string_view s) {
    for (char32_t c : codePoints(s)) {
        if (c >= 0x4E00 && c <= 0x9FFF) return true;
    }
    return false;
}

// ---- regular expressions ----

bool matchesWhole(std::string_view pattern, std::string_view text) {
    return regexMatch(pattern, text, true);
}

bool matchesAnywhere(std::string_view pattern, std::string_view text) {
    return regexMatch(pattern, text, false);
}

// ---- percent escaping ----

namespace {

const KeepTable& strictKeep() {
    static const KeepTable keep =
        keepTable([](unsigned char c) { return isAsciiAlnum(c) || c == '-' || c == '.' || c == '_'; });
    return keep;
}

}  // namespace

std::string percentEscapeStrict(std::string_view s) {
    return percentEscape(s, strictKeep());
}

std::string percentEscapeStrictTwice(std::string_view s) {
    // The strict rule keeps the hex digits and escapes "%": a second pass only turns each "%" of
    // the first into "%25".
    return percentEscape(s, strictKeep(), true);
}

std::string percentEscapeKeepTilde(std::string_view s) {
    static const KeepTable keep = keepTable(isUnreserved);
    return percentEscape(s, keep);
}

std::optional<std::string> percentDecodePlusAsSpace(std::string_view s) {
    return percentDecodeChecked(s, true);
}

std::string percentEscapeUrlIllegal(std::string_view s) {
    static const KeepTable keep = keepTable([](unsigned char c) {
        return isUnreserved(c) || isSubDelim(c) ||
               std::string_view(":/?#[]@%").find(static_cast<char>(c)) != std::string_view::npos;
    });
    return percentEscape(s, keep);
}

std::optional<std::string> percentDecodeStrict(std::string_view s) {
    return percentDecodeChecked(s);
}

std::optional<std::string> percentDecodeFormValueTwice(std::string_view s) {
    // Every byte of the common case decoded straight: plain ASCII, "+" (a space), an escaped
    // ASCII byte other than "%", and an escaped "%" followed by two plain hex digits. Anything
    // else (non-ASCII, an escape whose hex digits were escaped too, a malformed sequence) goes
    // the long way round, through both decodes one after the other.
    std::string out(s.size(), '\0');
    char* o = out.data();
    bool fast = true;
    for (size_t i = 0; i < s.size() && fast; ++i) {
        const size_t run = copyPlainRun(s, i, o);
        o += run;
        i += run;
        if (i == s.size()) break;
        const char c = s[i];
        if (c == '+') {
            *o++ = ' ';
            continue;
        }
        if (c != '%') {
            fast = static_cast<unsigned char>(c) < 0x80;
            *o++ = c;
            continue;
        }
        const int hi = i + 2 < s.size() ? hexValue(s[i + 1]) : -1;
        const int lo = hi >= 0 ? hexValue(s[i + 2]) : -1;
        int byte = hi >= 0 && lo >= 0 ? hi * 16 + lo : 0x80;
        i += 2;
        if (byte == '%') {
            const int hi2 = i + 2 < s.size() ? hexValue(s[i + 1]) : -1;
            const int lo2 = hi2 >= 0 ? hexValue(s[i + 2]) : -1;
            byte = hi2 >= 0 && lo2 >= 0 ? hi2 * 16 + lo2 : 0x80;
            i += 2;
        }
        fast = byte < 0x80;
        *o++ = static_cast<char>(byte);
    }
    if (!fast) {
        auto once = percentDecodeChecked(s, true);
        return once ? percentDecodeChecked(*once) : std::nullopt;
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

std::string percentDecodeLenient(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        int hi = -1, lo = -1;
        if (s[i] == '%' && i + 2 < s.size()) {
            hi = hexValue(s[i + 1]);
            lo = hexValue(s[i + 2]);
        }
        if (hi >= 0 && lo >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string percentEscapeQueryValue(std::string_view s) {
    static const KeepTable keep = keepTable([](unsigned char c) {
        return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/' || c == '?';
    });
    return percentEscape(s, keep);
}

// ---- control characters ----

std::string escapeControlCharacters(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '\a':
                out += "\\a";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\v':
                out += "\\v";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace fnd
