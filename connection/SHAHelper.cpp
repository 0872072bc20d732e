/*
 * Computes two digests through OpenSSL: SHA-512 of a text as Base64, and MD5 of raw bytes as hex.
 */
#include "connection/SHAHelper.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>

#include "VQ.IOS.SDK/VQSecurityUtil.h"
#include "foundation/Text.h"

std::string SHAHelper::getSha512(std::string_view text) {
    // "é" is one UTF-16 unit but two UTF-8 bytes, so only its first byte is hashed; ASCII text is
    // hashed whole.
    const size_t n = std::min(fnd::utf16Length(text), text.size());
    unsigned char digest[SHA512_DIGEST_LENGTH];
    SHA512(reinterpret_cast<const unsigned char*>(text.data()), n, digest);
    return VQSecurityUtil::encodeBase64Data(
        std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::string SHAHelper::md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // A failed digest gives an empty string, so callers get either 32 digits or none.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_md5(), nullptr) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (unsigned int i = 0; i < n; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0x0f];
    }
    return out;
}
