/*
 * Runs AES-128 in ECB mode in both directions through OpenSSL's EVP interface. Each call builds
 * its own context from the key text, feeds the input through update and final, and trims the
 * output to the bytes the cipher reported, so calls share no state. The Base64 variant decodes and
 * decrypts slice by slice with a single context. Failures come back as an empty optional.
 */
#include "VQ.IOS.SDK/DataEncryption.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <memory>

#include "foundation/Base64.h"

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// A context for the key text, or none.
CipherContext context(std::string_view key, bool encrypt) {
    // A zeroed buffer takes up to 32 key bytes; AES-128 reads the first 16.
    std::array<unsigned char, 33> material{};
    std::memcpy(material.data(), key.data(), std::min(key.size(), size_t{32}));
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // A refused init drops the context, so callers have one test for both kinds of failure.
    if (ctx && EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, material.data(), nullptr,
                                 encrypt ? 1 : 0) != 1)
        ctx.reset();
    return ctx;
}

std::optional<std::string> aes(std::string_view input, std::string_view key, bool encrypt) {
    auto ctx = context(key, encrypt);
    if (!ctx) return std::nullopt;
    // EVP counts in int; the margin leaves room for the padding block without overflow.
    if (input.size() > static_cast<size_t>(INT32_MAX) - 32) return std::nullopt;
    // PKCS#7 adds 1 to 16 bytes when encrypting: 16 bytes in give 32 out, so one spare block is
    // enough.
    std::string out(input.size() + 16, '\0');
    int len1 = 0, len2 = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), dst, &len1, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        return std::nullopt;
    // Encrypting, this writes the padded last block; decrypting, it checks the padding and fails
    // when that is malformed, as after most wrong keys.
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

std::optional<std::string> AES256DecryptBase64WithKey(std::string_view base64, std::string_view key) {
    // Whole groups of four characters, and whole blocks of the cipher in each slice.
    constexpr size_t kSlice = 4096;
    // 4096 characters decode to 3072 bytes, which is 192 blocks.
    static_assert(kSlice % 4 == 0 && kSlice / 4 * 3 % 16 == 0);
    if (base64.size() % 4 != 0 || base64.size() > static_cast<size_t>(INT32_MAX) - 32) return std::nullopt;
    // The padding gives the exact size before anything is decoded: 24 characters ending in "=="
    // make 18 - 2 = 16 bytes, one block.
    const size_t pad = base64.empty() || base64.back() != '=' ? 0 : base64[base64.size() - 2] == '=' ? 2 : 1;
    const size_t cipherSize = base64.size() / 4 * 3 - pad;
    if (cipherSize == 0 || cipherSize % 16 != 0) return std::nullopt;
    auto ctx = context(key, false);
    if (!ctx) return std::nullopt;
    std::string out(cipherSize + 16, '\0');
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    size_t written = 0;
    char cipher[kSlice / 4 * 3];
    for (size_t at = 0; at < base64.size(); at += kSlice) {
        const std::string_view slice = base64.substr(at, kSlice);
        // Padding only at the very end: a slice before it that ends in "=" is no Base64.
        if (at + slice.size() < base64.size() && slice.back() == '=') return std::nullopt;
        const auto n = fnd::base64DecodeStrict(slice, cipher);
        if (!n) return std::nullopt;
        int len = 0;
        if (EVP_CipherUpdate(ctx.get(), dst + written, &len, reinterpret_cast<const unsigned char*>(cipher),
                             static_cast<int>(*n)) != 1)
            return std::nullopt;
        // Decryption holds back the latest block until the final call, so this can trail the bytes
        // fed in.
        written += static_cast<size_t>(len);
    }
    int last = 0;
    if (EVP_CipherFinal_ex(ctx.get(), dst + written, &last) != 1) return std::nullopt;
    out.resize(written + static_cast<size_t>(last));
    return out;
}
