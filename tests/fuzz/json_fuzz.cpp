// libFuzzer target: the JSON reader every reply and stored file goes through, and the lenient
// readers of its values; what parses writes back and parses to the same value, and reads and
// writes as the JSON library itself does.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/Value.h"
#include "fuzz/FuzzRuntime.h"

namespace {

using fuzz::require;

void readLeniently(const fnd::Value& v, int depth) {
    fnd::textOf(v);
    fnd::describe(v);
    fnd::intValue(v);
    fnd::holdsValue(v);
    if (depth > 8 || !v.is_object()) return;
    for (const auto& [key, child] : v.items()) {
        fnd::stringMember(v, key);
        readLeniently(child, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Home::get();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto v = fnd::parseJson(text)) {
        readLeniently(*v, 0);
        // The shortcuts for long plain texts read and write exactly what the library does.
        require(*v == fnd::Value::parse(text.begin(), text.end(), nullptr, false));
        require(fnd::toJson(*v) == v->dump(-1, ' ', false, fnd::Value::error_handler_t::replace));
        auto back = fnd::parseJson(fnd::toJson(*v));
        require(back.has_value() && *back == *v);
    }
    fuzz::endInput();
    return 0;
}
