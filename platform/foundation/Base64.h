#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding) a word at a time through lookup tables: the
// file service's packets pass through it several times each, in both directions.

#include <optional>
#include <string>
#include <string_view>

namespace fnd {

std::string base64Encode(std::string_view bytes);
// Strict: whole groups of four, "=" only as the last one or two characters, nothing outside
// the alphabet, no white space. Bits left over by the padding are not checked.
std::optional<std::string> base64DecodeStrict(std::string_view text);
// The same into room for text.size() / 4 * 3 bytes; how many were written.
std::optional<size_t> base64DecodeStrict(std::string_view text, char* out);
// The Base64 of the bytes with every character escaped by the strict percent rule `escapes`
// times (1 or 2), appended: only "+", "/" and "=" change ("%2B", or "%252B" twice), so the
// escaped text is written straight from the bytes, without the Base64 text in between. Room for
// `roomAfter` more characters is made at once, so what follows is appended without a copy.
void appendBase64PercentEscaped(std::string& out, std::string_view bytes, int escapes, size_t roomAfter = 0);

}  // namespace fnd
