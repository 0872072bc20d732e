#pragma once
// What the page targets share: the fuzz input is one reply body as a page receives it; the
// readers get the bytes, and the parsed value (every value of it, so the readers of one record
// see each record the reply holds).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Value.h"

namespace fuzz {

struct PageReply {
    std::string bytes;
    std::optional<fnd::Value> value;  // the body as JSON, when it is
    // The reply itself and every value nested in it, up to a bounded number.
    std::vector<const fnd::Value*> values;
};

inline void collect(const fnd::Value& v, std::vector<const fnd::Value*>& out, int depth) {
    if (out.size() >= 256) return;
    out.push_back(&v);
    if (depth >= 6 || !v.is_structured()) return;
    for (const auto& child : v) collect(child, out, depth + 1);
}

inline PageReply pageReply(const uint8_t* data, size_t size) {
    PageReply r;
    r.bytes.assign(reinterpret_cast<const char*>(data), size);
    r.value = fnd::parseJson(r.bytes);
    if (r.value) collect(*r.value, r.values, 0);
    return r;
}

}  // namespace fuzz
