/*
 * Turns a body into one log line that shows its size and top-level key names. Both entry points
 * end in summaryOf, one after parsing text and the other after serialising a value to get its
 * size. The only value shown is errCode's, and only when short.
 */
#include "connection/BodySummary.h"

#include "foundation/Format.h"

namespace {

// A code is short; anything longer is no code and may be data.
constexpr size_t kCodeLimit = 32;

std::string summaryOf(size_t size, const fnd::Value& v) {
    std::string out = fnd::format("%lu bytes", static_cast<unsigned long>(size));
    if (!v.is_object()) return out + (v.is_array() ? ", an array" : ", not an object");
    auto code = v.find("errCode");
    if (code == v.end()) {
        out += ", no errCode";
    } else {
        const auto text = fnd::textOf(*code);
        out += ", errCode " + (text.size() <= kCodeLimit ? text : std::string("(too long)"));
    }
    // An empty object still gets this word: "{}" gives "2 bytes, no errCode, keys".
    out += ", keys";
    bool first = true;
    for (const auto& [key, value] : v.items()) {
        out += first ? " " : ", ";
        out += key;
        first = false;
    }
    return out;
}

}  // namespace

std::string bodySummary(std::string_view body) {
    auto parsed = fnd::parseJson(body);
    if (!parsed) return fnd::format("%lu bytes, not JSON", static_cast<unsigned long>(body.size()));
    return summaryOf(body.size(), *parsed);
}

std::string parsedBodySummary(const fnd::Value& body) {
    return summaryOf(fnd::toJson(body).size(), body);
}
