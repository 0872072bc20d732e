#pragma once
// The lenient Base64 reading of the map pages: the map kit hands its converted coordinates as
// Base64 texts of decimal numbers, and the pages read them with this decoder. White space and
// "=" are passed over wherever they stand; a character outside the alphabet, a text that is not
// ASCII, or one symbol left over gives nothing (so the number read from it is 0).

#include <optional>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace base64text {

// Empty bytes for the empty text; nothing for a text the decoder refuses.
std::optional<fnd::Bytes> dataWithBase64EncodedString(std::string_view text);
// The empty text for nothing or the empty text; nothing when the decoder refuses the text or
// its bytes are not UTF-8.
std::optional<std::string> textFromBase64String(const std::optional<std::string>& text);
// The number the decoded text starts with, by the lenient text rules; 0 for nothing.
double numberFromBase64String(const std::optional<std::string>& text);

}  // namespace base64text
