/*
 * Wraps OpenSSL's block Base64 calls, sizing each buffer beforehand and trimming it afterwards.
 */
#include "foundation/Codec.h"

#include <openssl/evp.h>

namespace fnd {

std::string base64Encode(const std::string& bytes) {
    // Each started group of three bytes makes four characters; the extra one holds the zero byte
    // EVP_EncodeBlock appends.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

std::optional<std::string> base64Decode(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    size_t pad = 0;
    if (!text.empty() && text.back() == '=') ++pad;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++pad;
    // EVP_DecodeBlock counts padding as zero bytes: "TQ==" gives n = 3, and 3 - 2 leaves one byte.
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

}  // namespace fnd
