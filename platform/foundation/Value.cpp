#include "foundation/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fnd {

namespace {

// Deeper documents than this are refused: serialising and comparing values recurse, and no
// reply we read nests more than a few levels.
constexpr int kMaxJsonDepth = 512;

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

bool hasZeroByte(uint64_t w) {
    return ((w - kOnes) & ~w & kHighBits) != 0;
}

// A byte a JSON text carries as it is between quotes: printable ASCII but the quote and the
// backslash (DEL included: the writer leaves it alone too).
bool isPlainByte(unsigned char c) {
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

// The index of the first byte at or after `from` that is not plain (the size when none is),
// eight bytes at a time: a packet's Base64 is hundreds of kilobytes of plain bytes.
size_t plainRunEnd(std::string_view text, size_t from) {
    size_t i = from;
#if defined(__SSE2__)
    // Sixteen at a time where the baseline has SSE2: a byte under 0x20 or above 0x7F, a quote or a
    // backslash sets its bit.
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const __m128i stop = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(w, _mm_set1_epi8('"')), _mm_cmpeq_epi8(w, _mm_set1_epi8('\\'))),
            _mm_or_si128(_mm_cmplt_epi8(w, _mm_set1_epi8(0x20)), w));
        const int mask = _mm_movemask_epi8(stop);
        if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        const uint64_t below = (w - kOnes * 0x20) & ~w & kHighBits;  // a byte under 0x20
        if (((w & kHighBits) | below) != 0 || hasZeroByte(w ^ (kOnes * '"')) ||
            hasZeroByte(w ^ (kOnes * '\\')))
            break;
    }
    while (i < text.size() && isPlainByte(static_cast<unsigned char>(text[i]))) ++i;
    return std::max(i, from);
}

bool isPlainText(std::string_view text) {
    return plainRunEnd(text, 0) == text.size();
}

// Texts at least this long that need no unescaping are cut out before the library reads the rest.
constexpr size_t kLongLiteral = 512;

struct JsonScan {
    bool tooDeep = false;
    // [begin, end) of the long plain texts that are values (not keys), in document order.
    std::vector<std::pair<size_t, size_t>> literals;
};

// One pass over the text: nesting depth (brackets inside texts do not count) and the long
// plain texts. An unterminated text ends the scan; the reader refuses the document anyway.
JsonScan scanJson(std::string_view text) {
    JsonScan scan;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const size_t begin = i + 1;
            size_t j = begin;
            bool plain = true;
            for (;;) {
                j = plainRunEnd(text, j);
                if (j >= text.size() || text[j] == '"') break;
                plain = false;
                j += text[j] == '\\' ? 2 : 1;
            }
            if (j >= text.size()) return scan;
            if (plain && j - begin >= kLongLiteral) {
                size_t k = j + 1;
                while (k < text.size() &&
                       (text[k] == ' ' || text[k] == '\t' || text[k] == '\n' || text[k] == '\r'))
                    ++k;
                if (k >= text.size() || text[k] != ':') scan.literals.emplace_back(begin, j);
            }
            i = j;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                scan.tooDeep = true;
                return scan;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return scan;
}

std::optional<Value> parseWhole(std::string_view text) {
    try {
        Value v = Value::parse(text.begin(), text.end(), nullptr, false);
        if (v.is_discarded()) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

// Puts the cut-out texts back in place of their placeholders.
void restoreLiterals(Value& v, std::string_view text,
                     const std::vector<std::pair<size_t, size_t>>& literals) {
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s.empty() || s[0] != '\0') return;
        size_t index = 0;
        std::from_chars(s.data() + 1, s.data() + s.size(), index);
        if (index < literals.size()) {
            const auto [begin, end] = literals[index];
            v = std::string(text.substr(begin, end - begin));
        }
        return;
    }
    if (v.is_object() || v.is_array()) {
        for (auto& child : v) restoreLiterals(child, text, literals);
    }
}

using JsonWriter = nlohmann::detail::serializer<Value>;

// A plain text in quotes. Room is made ahead so that a long text is copied once, not again when
// the closing quote finds the string full.
void appendPlainText(const std::string& text, std::string& out) {
    const size_t need = out.size() + text.size() + 2;
    if (need > out.capacity()) out.reserve(std::max(need + 64, 2 * out.capacity()));
    out += '"';
    out += text;
    out += '"';
}

void writeJsonText(const std::string& text, std::string& out, JsonWriter& writer) {
    if (isPlainText(text)) {
        appendPlainText(text, out);
    } else {
        writer.dump(Value(text), false, false, 0);
    }
}

// The library's compact form, with plain texts copied whole instead of a character at a time;
// everything else (numbers, escapes, invalid UTF-8) is written by the library itself.
void writeJson(const Value& v, std::string& out, JsonWriter& writer) {
    switch (v.type()) {
        case Value::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, child] : v.get_ref<const Value::object_t&>()) {
                if (!first) out += ',';
                first = false;
                writeJsonText(key, out, writer);
                out += ':';
                writeJson(child, out, writer);
            }
            out += '}';
            return;
        }
        case Value::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& child : v.get_ref<const Value::array_t&>()) {
                if (!first) out += ',';
                first = false;
                writeJson(child, out, writer);
            }
            out += ']';
            return;
        }
        case Value::value_t::string: {
            const auto& text = v.get_ref<const std::string&>();
            if (isPlainText(text)) {
                appendPlainText(text, out);
            } else {
                writer.dump(v, false, false, 0);
            }
            return;
        }
        default:
            writer.dump(v, false, false, 0);
    }
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Leading white space and an optional sign; returns the index of the first digit candidate.
size_t skipSpaceAndSign(std::string_view text, bool& negative) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

// The leading digits as a saturated value within [min, max].
template <typename T>
T leadingInteger(std::string_view text) {
    bool negative = false;
    size_t i = skipSpaceAndSign(text, negative);
    // Accumulate as a negative number so that the minimum is reachable without overflow.
    T value = 0;
    bool saturated = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        if (saturated) continue;
        T digit = static_cast<T>(text[i] - '0');
        if (value < (std::numeric_limits<T>::min() + digit) / 10) {
            saturated = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (saturated) return negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    if (negative) return value;
    return value == std::numeric_limits<T>::min() ? std::numeric_limits<T>::max() : -value;
}

// A double truncated toward zero into T, saturated; NaN gives 0.
template <typename T>
T truncateSaturated(double d) {
    if (std::isnan(d)) return 0;
    d = std::trunc(d);
    if (d <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (d >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}

template <typename T>
T integerOf(const Value& v) {
    switch (v.type()) {
        case Value::value_t::number_integer: {
            long long n = v.get<long long>();
            if (n < static_cast<long long>(std::numeric_limits<T>::min()))
                return std::numeric_limits<T>::min();
            if (n > static_cast<long long>(std::numeric_limits<T>::max()))
                return std::numeric_limits<T>::max();
            return static_cast<T>(n);
        }
        case Value::value_t::number_unsigned: {
            unsigned long long n = v.get<unsigned long long>();
            if (n > static_cast<unsigned long long>(std::numeric_limits<T>::max())) {
                return std::numeric_limits<T>::max();
            }
            return static_cast<T>(n);
        }
        case Value::value_t::number_float:
            return truncateSaturated<T>(v.get<double>());
        case Value::value_t::string:
            return leadingInteger<T>(v.get_ref<const std::string&>());
        case Value::value_t::boolean:
            return v.get<bool>() ? 1 : 0;
        default:
            return 0;
    }
}

// Shortest text that reads back as the same double; plain decimal notation for exponents in
// [-7, 21), scientific beyond.
std::string shortestDouble(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
    if (d == 0) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    // sci looks like "-1.2345e+05".
    std::string sign;
    size_t pos = 0;
    if (sci[0] == '-') {
        sign = "-";
        pos = 1;
    }
    size_t e = sci.find('e');
    std::string digits;
    for (size_t i = pos; i < e; ++i) {
        if (sci[i] != '.') digits += sci[i];
    }
    int exponent = std::stoi(sci.substr(e + 1));
    if (exponent < -7 || exponent >= 21) {
        std::string out = sign + digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        int a = std::abs(exponent);
        if (a < 10) out += "0";
        out += std::to_string(a);
        return out;
    }
    int pointAt = exponent + 1;  // digits before the decimal point
    std::string out = sign;
    if (pointAt <= 0) {
        out += "0." + std::string(static_cast<size_t>(-pointAt), '0') + digits;
    } else if (static_cast<size_t>(pointAt) >= digits.size()) {
        out += digits + std::string(static_cast<size_t>(pointAt) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<size_t>(pointAt)) + "." +
               digits.substr(static_cast<size_t>(pointAt));
    }
    return out;
}

}  // namespace

// ---- JSON ----

std::optional<Value> parseJson(std::string_view text) {
    const JsonScan scan = scanJson(text);
    if (scan.tooDeep) return std::nullopt;
    // The library reads a text a character at a time. Long plain texts (a packet's Base64) are
    // cut out and stand as numbered placeholders led by a NUL while the rest is read: without
    // an escaped NUL in the document (checked), no text of it can hold one.
    if (scan.literals.empty() || text.find("\\u0000") != std::string_view::npos) return parseWhole(text);
    size_t cut = 0;
    for (const auto& [begin, end] : scan.literals) cut += end - begin;
    std::string reduced;
    reduced.reserve(text.size() - cut + scan.literals.size() * 16);
    size_t at = 0;
    for (size_t k = 0; k < scan.literals.size(); ++k) {
        const auto [begin, end] = scan.literals[k];
        reduced.append(text.substr(at, begin - at));
        reduced += "\\u0000";
        reduced += std::to_string(k);
        at = end;
    }
    reduced.append(text.substr(at));
    auto v = parseWhole(reduced);
    if (v) restoreLiterals(*v, text, scan.literals);
    return v;
}

std::string toJson(const Value& v) {
    std::string out;
    JsonWriter writer(nlohmann::detail::output_adapter<char, std::string>(out), ' ',
                      Value::error_handler_t::replace);
    writeJson(v, out, writer);
    return out;
}

std::string toPrettyJson(const Value& v) {
    return v.dump(2, ' ', false, Value::error_handler_t::replace);
}

// ---- lenient numbers of a text ----

int intValue(std::string_view text) {
    return leadingInteger<int>(text);
}
long integerValue(std::string_view text) {
    return leadingInteger<long>(text);
}
long long longLongValue(std::string_view text) {
    return leadingInteger<long long>(text);
}

double doubleValue(std::string_view text) {
    bool negative = false;
    size_t start = skipSpaceAndSign(text, negative);
    size_t i = start;
    size_t intDigits = 0, fracDigits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++intDigits;
    if (i < text.size() && text[i] == '.') {
        size_t j = i + 1;
        while (j < text.size() && isDigit(text[j])) ++j, ++fracDigits;
        if (intDigits > 0 || fracDigits > 0) i = j;
    }
    if (intDigits == 0 && fracDigits == 0) return 0;
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    double value = 0;
    auto res = std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large saturates to infinity, too small is zero: judge by the decimal magnitude.
        long magnitude = 0;
        size_t k = start;
        while (k < i && text[k] == '0') ++k;
        if (k < i && isDigit(text[k])) {
            while (k < i && isDigit(text[k])) ++k, ++magnitude;
        } else if (k < i && text[k] == '.') {
            ++k;
            while (k < i && text[k] == '0') ++k, --magnitude;
        }
        size_t e = text.find_first_of("eE", start);
        if (e != std::string_view::npos && e < i) {
            magnitude += static_cast<long>(
                std::max(-100000LL, std::min(100000LL, longLongValue(text.substr(e + 1, i - e - 1)))));
        }
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (res.ec != std::errc()) {
        return 0;
    }
    return negative ? -value : value;
}

float floatValue(std::string_view text) {
    return static_cast<float>(doubleValue(text));
}

bool boolValue(std::string_view text) {
    bool negative = false;
    size_t i = skipSpaceAndSign(text, negative);
    if (i >= text.size()) return false;
    char c = text[i];
    if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
    while (i < text.size() && text[i] == '0') ++i;
    return i < text.size() && text[i] >= '1' && text[i] <= '9';
}

// ---- the same on a value ----

int intValue(const Value& v) {
    return integerOf<int>(v);
}
long integerValue(const Value& v) {
    return integerOf<long>(v);
}
long long longLongValue(const Value& v) {
    return integerOf<long long>(v);
}

double doubleValue(const Value& v) {
    switch (v.type()) {
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
        case Value::value_t::number_float:
            return v.get<double>();
        case Value::value_t::string:
            return doubleValue(std::string_view(v.get_ref<const std::string&>()));
        case Value::value_t::boolean:
            return v.get<bool>() ? 1.0 : 0.0;
        default:
            return 0;
    }
}

float floatValue(const Value& v) {
    return static_cast<float>(doubleValue(v));
}

bool boolValue(const Value& v) {
    switch (v.type()) {
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
        case Value::value_t::number_float:
            return v.get<double>() != 0;
        case Value::value_t::string:
            return boolValue(std::string_view(v.get_ref<const std::string&>()));
        case Value::value_t::boolean:
            return v.get<bool>();
        default:
            return false;
    }
}

bool holdsValue(const Value& v) {
    return !v.is_null() && !v.is_discarded();
}

std::string textOf(const Value& v) {
    switch (v.type()) {
        case Value::value_t::string:
            return v.get<std::string>();
        case Value::value_t::number_integer:
            return std::to_string(v.get<long long>());
        case Value::value_t::number_unsigned:
            return std::to_string(v.get<unsigned long long>());
        case Value::value_t::number_float:
            return shortestDouble(v.get<double>());
        case Value::value_t::boolean:
            return v.get<bool>() ? "1" : "0";
        default:
            return {};
    }
}

std::string describe(const Value& v) {
    switch (v.type()) {
        case Value::value_t::null:
        case Value::value_t::discarded:
            return "(null)";
        case Value::value_t::array:
        case Value::value_t::object:
        case Value::value_t::binary:
            return toJson(v);
        default:
            return textOf(v);
    }
}

const Value& member(const Value& v, std::string_view key) {
    static const Value null;
    if (!v.is_object()) return null;
    auto it = v.find(std::string(key));
    return it == v.end() ? null : *it;
}

std::string stringMember(const Value& v, std::string_view key) {
    return textOf(member(v, key));
}

}  // namespace fnd
