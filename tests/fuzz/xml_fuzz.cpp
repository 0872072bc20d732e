// libFuzzer target: the XML reader (documents to nested dictionaries) on arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "VQ.IOS.SDK/VQXMLReader.h"
#include "fuzz/FuzzRuntime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Home::get();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto v = VQXMLReader::dictionaryForXMLData(bytes, &error);
    fuzz::require(v.has_value() ? v->is_object() : !error.empty());
    fuzz::endInput();
    return 0;
}
