#pragma once
// Text as the phone counts it: lengths and indexes in UTF-16 code units (a cut never splits a
// surrogate pair), white-space trimming, case mapping, whole-text ICU regular expressions and
// the percent-escaping rules, each kept apart since each peer expects its own.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

// ---- UTF-16 view of UTF-8 text ----
size_t utf16Length(std::string_view utf8);
size_t utf8Length(std::string_view utf8);  // bytes (same as size(); here for symmetry)
// The first n UTF-16 units (n past the end: the whole text). A surrogate pair cut in half is
// left out whole.
std::string utf16Prefix(std::string_view utf8, size_t n);
// The last n UTF-16 units.
std::string utf16Suffix(std::string_view utf8, size_t n);
// Units [from, from+len) clamped to the text.
std::string utf16Substring(std::string_view utf8, size_t from, size_t len);
// The UTF-16 unit at index i (0 when out of range).
char16_t utf16At(std::string_view utf8, size_t i);
std::u16string toUtf16(std::string_view utf8);
std::string fromUtf16(std::u16string_view utf16);
// Unicode code points of the text (invalid bytes become U+FFFD).
std::vector<char32_t> codePoints(std::string_view utf8);
bool isValidUtf8(std::string_view bytes);

// ---- trimming, case, search ----
// Trims white space and line breaks (Unicode White_Space) at both ends.
std::string trim(std::string_view s);
std::string toUpperAscii(std::string_view s);
std::string toLowerAscii(std::string_view s);
// Full Unicode case mapping (ICU, root locale).
std::string toUpper(std::string_view s);
std::string toLower(std::string_view s);
bool hasPrefix(std::string_view s, std::string_view prefix);
bool hasSuffix(std::string_view s, std::string_view suffix);
bool contains(std::string_view s, std::string_view part);
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
std::vector<std::string> split(std::string_view s, std::string_view separator);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
// Any code point in U+4E00..U+9FFF.
bool containsCjk(std::string_view s);

// ---- regular expressions (ICU syntax, so patterns work as written) ----
// True when the whole text matches. An invalid pattern matches nothing.
bool matchesWhole(std::string_view pattern, std::string_view text);
// True when the pattern is found anywhere in the text.
bool matchesAnywhere(std::string_view pattern, std::string_view text);

// ---- percent escaping: five rules, never mixed up ----
// (a) Strict: every UTF-8 byte except A-Z a-z 0-9 - . _ becomes upper-case %XX ("~" too).
std::string percentEscapeStrict(std::string_view s);
// (a) applied twice (a value escaped before a form escapes it again: "{" -> "%257B"), in one pass.
std::string percentEscapeStrictTwice(std::string_view s);
// (b) As (a) but "~" is kept.
std::string percentEscapeKeepTilde(std::string_view s);
// (b) decode: "+" becomes a space, then %XX is decoded as UTF-8; nothing on a bad sequence or
// invalid UTF-8.
std::optional<std::string> percentDecodePlusAsSpace(std::string_view s);
// (c) Escapes only what may not stand in a URL (keeps the URL's reserved and unreserved
// characters and an existing "%").
std::string percentEscapeUrlIllegal(std::string_view s);
// (c) decode: %XX decoded as UTF-8; nothing when a sequence is bad or the result is not UTF-8.
std::optional<std::string> percentDecodeStrict(std::string_view s);
// A form value escaped twice: percentDecodePlusAsSpace, then percentDecodeStrict, in one pass.
std::optional<std::string> percentDecodeFormValueTwice(std::string_view s);
// (d) Decodes %XX once and leaves "+" as it is; bad sequences stay as they are.
std::string percentDecodeLenient(std::string_view s);
// (e) A query value: UTF-8 bytes escaped except the characters legal in a URL query
// (unreserved plus ! $ & ' ( ) * + , ; = : @ / ?), so "&" and "=" are kept as they are.
std::string percentEscapeQueryValue(std::string_view s);

// ---- control characters ----
// BEL BS FF LF CR TAB VT NUL -> \a \b \f \n \r \t \v \0.
std::string escapeControlCharacters(std::string_view s);

}  // namespace fnd
