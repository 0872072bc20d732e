#include "VQ.IOS.SDK/DataEncryption.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <memory>

namespace {

std::optional<std::string> aes(std::string_view input, std::string_view key, bool encrypt) {
    // A zeroed buffer takes up to 32 key bytes; AES-128 reads the first 16.
    std::array<unsigned char, 33> material{};
    std::memcpy(material.data(), key.data(), std::min(key.size(), size_t{32}));

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    if (!ctx) return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, material.data(), nullptr, encrypt ? 1 : 0) !=
        1)
        return std::nullopt;
    if (input.size() > static_cast<size_t>(INT32_MAX) - 32) return std::nullopt;
    std::string out(input.size() + 16, '\0');
    int len1 = 0, len2 = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), dst, &len1, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        return std::nullopt;
    if (EVP_CipherFinal_ex(ctx.get(), dst + len1, &len2) != 1) return std::nullopt;
    out.resize(static_cast<size_t>(len1 + len2));
    return out;
}

}  // namespace

std::optional<std::string> AES256EncryptWithKey(std::string_view bytes, std::string_view key) {
    return aes(bytes, key, true);
}

std::optional<std::string> AES256DecryptWithKey(std::string_view bytes, std::string_view key) {
    // ECB ciphertext is whole blocks; anything else is a truncated or damaged reply.
    if (bytes.empty() || bytes.size() % 16 != 0) return std::nullopt;
    return aes(bytes, key, false);
}
