#pragma once
// Standard Base64 (with padding), for the key store and the kits.

#include <optional>
#include <string>

namespace fnd {

std::string base64Encode(const std::string& bytes);
// Nothing when the text is not padded Base64.
std::optional<std::string> base64Decode(const std::string& text);

}  // namespace fnd
