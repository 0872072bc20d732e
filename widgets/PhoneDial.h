#pragma once
// Calls made from a number the service sent: the text is cut at its first "/" (a field may list
// several numbers) and only the characters a dial takes are kept, so no other text reaches the
// system's URL opener.

#include <optional>
#include <string>

namespace phonedial {

// The number dialled: the text up to its first "/", reduced to digits, "+", "*", "#" and "-";
// the empty text when none is left.
std::string dialNumber(const std::string& field);
// "tel://<number>", or nothing for a text without a number.
std::optional<std::string> dialUrl(const std::string& field);
// Opens the call for the text; false when there is no number or the system refuses it.
bool dial(const std::string& field);

}  // namespace phonedial
