#include "connection/SHAHelper.h"

#include <openssl/sha.h>

#include <algorithm>

#include "VQ.IOS.SDK/VQSecurityUtil.h"
#include "foundation/Text.h"

std::string SHAHelper::getSha512(std::string_view text) {
    const size_t n = std::min(fnd::utf16Length(text), text.size());
    unsigned char digest[SHA512_DIGEST_LENGTH];
    SHA512(reinterpret_cast<const unsigned char*>(text.data()), n, digest);
    return VQSecurityUtil::encodeBase64Data(
        std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}
