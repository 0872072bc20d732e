// libFuzzer target: the file server's reply decode (percent-decoding, JSON, AES layers).
// Byte 0 picks where the rest goes: 0 the raw reply text; 1 the plaintext of the data layer
// (sealed under the default key, so the decoder reaches its JSON); 2 the plaintext of the body
// inside a valid "0000" data layer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "VQ.IOS.SDK/VQFileTransferReply.h"
#include "VQ.IOS.SDK/VQSecurityUtil.h"
#include "VQ.IOS.SDK/VQURLCode.h"
#include "fuzz/FuzzRuntime.h"

namespace {

constexpr const char* kDefaultKey = "FuzzDefaultKey16";
constexpr const char* kDynamicKey = "FuzzDynamicKey16";

void decode(const std::string& text) {
    const auto reply = VQFileTransferReply::decode(text, kDefaultKey, kDynamicKey);
    fuzz::require(reply.error != "0000" || reply.result.is_object());
    if (reply.error != "0000") fuzz::require(reply.result.is_null());
}

std::string outer(const std::string& dataPlain) {
    const fnd::Value v = {{"data", VQSecurityUtil::encryptAESData(dataPlain, kDefaultKey)}};
    return VQURLCode::encodeToPercentEscapeString(fnd::toJson(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::Home::get();
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0:
            decode(rest);
            break;
        case 1:
            decode(outer(rest));
            break;
        default: {
            const bool byDefault = size & 1;
            fnd::Value layer = {{"error", "0000"}, {"isdefault", byDefault ? "1" : "0"}};
            layer["body"] = VQSecurityUtil::encryptAESData(rest, byDefault ? kDefaultKey : kDynamicKey);
            decode(outer(fnd::toJson(layer)));
            break;
        }
    }
    fuzz::endInput();
    return 0;
}
