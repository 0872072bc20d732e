/*
 * Turns a free-text phone field into a call in three steps, each built on the one before: filter,
 * make the URL, open it.
 */
#include "widgets/PhoneDial.h"

#include "foundation/Device.h"
#include "foundation/Format.h"

namespace phonedial {

std::string dialNumber(const std::string& field) {
    std::string number;
    // Without a slash, find gives npos and substr keeps the whole text. "12-3 4/56" becomes
    // "12-34"; a leading slash leaves nothing.
    for (char c : field.substr(0, field.find('/')))
        if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#' || c == '-') number.push_back(c);
    return number;
}

std::optional<std::string> dialUrl(const std::string& field) {
    const std::string number = dialNumber(field);
    if (number.empty()) return std::nullopt;
    return fnd::format("tel://%@", number);
}

bool dial(const std::string& field) {
    const auto url = dialUrl(field);
    return url && fnd::urlOpener().open(*url);
}

}  // namespace phonedial
