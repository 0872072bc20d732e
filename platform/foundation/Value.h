#pragma once
// The one dynamic value: JSON bodies, user-defaults values and property lists. Key order is kept.
// Readers here follow the phone foundation's lenient text semantics that pages rely on.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

using Value = nlohmann::ordered_json;
// Raw bytes travel in std::string throughout (files, sockets, crypto).
using Bytes = std::string;

// ---- JSON ----
// Parses UTF-8 JSON text; nothing on any failure (never throws).
std::optional<Value> parseJson(std::string_view text);
// Compact text, raw UTF-8 (no \u escapes for non-ASCII), invalid UTF-8 replaced.
std::string toJson(const Value& v);
std::string toPrettyJson(const Value& v);

// ---- lenient numbers of a text: leading white space, optional sign, leading digits ----
// "1,234" -> 1, " 85.9" -> 85, "1abc" -> 1, "abc" -> 0, "" -> 0. Out of range saturates.
int intValue(std::string_view text);
long integerValue(std::string_view text);
long long longLongValue(std::string_view text);
// Leading decimal (with optional fraction and exponent); 0 when none.
double doubleValue(std::string_view text);
float floatValue(std::string_view text);
// "YES"/"yes"/"true"/non-zero leading digits -> true.
bool boolValue(std::string_view text);

// ---- the same on a value: a number gives its value (truncated toward zero for the integer
// forms), a text is parsed as above, a bool is 1/0, anything else (null, absent, array,
// object) is 0 ----
int intValue(const Value& v);
long integerValue(const Value& v);
long long longLongValue(const Value& v);
double doubleValue(const Value& v);
float floatValue(const Value& v);
bool boolValue(const Value& v);

// A C string or std::string converts both to a text and to a Value; these pick the text.
inline int intValue(const char* text) {
    return intValue(std::string_view(text ? text : ""));
}
inline int intValue(const std::string& text) {
    return intValue(std::string_view(text));
}
inline long integerValue(const char* text) {
    return integerValue(std::string_view(text ? text : ""));
}
inline long integerValue(const std::string& text) {
    return integerValue(std::string_view(text));
}
inline long long longLongValue(const char* text) {
    return longLongValue(std::string_view(text ? text : ""));
}
inline long long longLongValue(const std::string& text) {
    return longLongValue(std::string_view(text));
}
inline double doubleValue(const char* text) {
    return doubleValue(std::string_view(text ? text : ""));
}
inline double doubleValue(const std::string& text) {
    return doubleValue(std::string_view(text));
}
inline float floatValue(const char* text) {
    return floatValue(std::string_view(text ? text : ""));
}
inline float floatValue(const std::string& text) {
    return floatValue(std::string_view(text));
}
inline bool boolValue(const char* text) {
    return boolValue(std::string_view(text ? text : ""));
}
inline bool boolValue(const std::string& text) {
    return boolValue(std::string_view(text));
}

// "Holds any value": anything but null (an empty text counts as a value).
bool holdsValue(const Value& v);
// A field that may come as a number or a numeric text, as its decimal text: 20010000 ->
// "20010000", "0000" stays "0000", 1.5 -> "1.5", true -> "1"; null -> "".
std::string textOf(const Value& v);
// The "%@" text of a value: a text as is, a number in its shortest decimal form, a bool as 1/0,
// null as "(null)", arrays and dictionaries as compact JSON.
std::string describe(const Value& v);
// Member lookup that never throws: null when v is no object or has no such key.
const Value& member(const Value& v, std::string_view key);
// A text member, "" when missing or not text-like (numbers are given as textOf).
std::string stringMember(const Value& v, std::string_view key);

}  // namespace fnd
