// libFuzzer target: the keyed image archive, decoded from arbitrary bytes; whatever decodes
// encodes again and decodes to the same keys and pixels.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzRuntime.h"
#include "ui/ImageArchive.h"
#include "ui/ImageCodec.h"

namespace {

namespace images = ui::images;
using fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Home::get();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto entries = images::decodeArchive(bytes);
    if (entries) {
        for (const auto& [key, image] : *entries) require(image && images::pixelsOf(image));
        auto again = images::encodeArchive(*entries);
        require(again.has_value());
        auto back = images::decodeArchive(*again);
        require(back.has_value() && back->size() == entries->size());
        for (const auto& [key, image] : *entries) {
            auto it = back->find(key);
            require(it != back->end());
            require(*images::pixelsOf(it->second) == *images::pixelsOf(image));
        }
    }
    fuzz::endInput();
    return 0;
}
