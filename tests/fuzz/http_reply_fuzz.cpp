// libFuzzer target: the HTTP reply decoder (percent-decoding, control-character escaping,
// Base64, AES, JSON) on arbitrary bytes.
// Byte 0 picks where the rest goes: 0 the raw reply body; 1 the plaintext of the middle layer
// (sealed under the default key, so the decoder reaches its JSON); 2 the plaintext of the
// business body inside a valid middle layer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "VQ.IOS.SDK/VQEnvelope.h"
#include "VQ.IOS.SDK/VQSecurityUtil.h"
#include "foundation/Text.h"

namespace {

constexpr const char* kDefaultKey = "FuzzDefaultKey16";
constexpr const char* kSessionKey = "FuzzSessionKey16";

void require(bool ok) {
    if (!ok) std::abort();
}

void decode(const std::string& wire) {
    auto text = VQEnvelope::unescapeReply(wire);
    if (!text) return;
    VQEnvelopeReply reply = VQEnvelope::decodeReply(*text, kDefaultKey, kSessionKey);
    require(reply.business.has_value() == (reply.failure == VQEnvelopeReply::Failure::None));
    if (reply.business) require(reply.business->is_object());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0:
            decode(rest);
            break;
        case 1: {
            const std::string outer =
                R"({"encrytype":"3","data":")" + VQSecurityUtil::encryptAESData(rest, kDefaultKey) + "\"}";
            decode(fnd::percentEscapeStrict(outer));
            break;
        }
        default: {
            fnd::Value middle = {{"error", "0000"}, {"isdefault", (size & 1) ? "1" : "0"}};
            middle["body"] = VQSecurityUtil::encryptAESData(rest, (size & 1) ? kDefaultKey : kSessionKey);
            const std::string outer =
                R"({"encrytype":"3","data":")" + VQEnvelope::sealLayer(middle, kDefaultKey) + "\"}";
            decode(fnd::percentEscapeStrict(outer));
            break;
        }
    }
    return 0;
}
