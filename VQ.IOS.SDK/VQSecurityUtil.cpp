#include "VQ.IOS.SDK/VQSecurityUtil.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>

#include "VQ.IOS.SDK/DataEncryption.h"
#include "foundation/Text.h"

namespace {

// OpenSSL takes int lengths: large inputs go in slices (whole groups of 3 bytes / 4 characters).
constexpr size_t kEncodeSlice = size_t{3} << 28;
constexpr size_t kDecodeSlice = size_t{4} << 28;

int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Plain ASCII is checked a word at a time; the first byte above 0x7F hands over to the full check.
bool isUtf8(std::string_view bytes) {
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & 0x8080808080808080ull) break;
    }
    for (; i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80; ++i) {
    }
    return i == bytes.size() || fnd::isValidUtf8(bytes.substr(i));
}

std::optional<std::string> asUtf8(std::optional<std::string> bytes) {
    if (!bytes || !isUtf8(*bytes)) return std::nullopt;
    return bytes;
}

}  // namespace

std::string VQSecurityUtil::encodeBase64Data(std::string_view bytes) {
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    size_t written = 0;
    for (size_t at = 0; at < bytes.size(); at += kEncodeSlice) {
        const size_t n = std::min(kEncodeSlice, bytes.size() - at);
        written += static_cast<size_t>(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                            reinterpret_cast<const unsigned char*>(bytes.data() + at), static_cast<int>(n)));
    }
    out.resize(written);
    return out;
}

// Strict: whole groups of four, "=" only as the last one or two characters, nothing outside the
// alphabet, no white space. OpenSSL decodes every group but the last, which may carry padding.
std::optional<std::string> VQSecurityUtil::decodeBase64Bytes(std::string_view in) {
    if (in.size() % 4 != 0) return std::nullopt;
    if (in.empty()) return std::string();
    const std::string_view head = in.substr(0, in.size() - 4);
    const std::string_view tail = in.substr(in.size() - 4);
    std::string out(head.size() / 4 * 3 + 3, '\0');
    size_t written = 0;
    for (size_t at = 0; at < head.size(); at += kDecodeSlice) {
        const std::string_view slice = head.substr(at, kDecodeSlice);
        // OpenSSL trims white space at either end of what it is given and reads "=" as zero bits;
        // with an alphabet letter at both ends and no "=", any other character fails the decode.
        if (sextet(static_cast<unsigned char>(slice.front())) < 0 ||
            sextet(static_cast<unsigned char>(slice.back())) < 0 || slice.find('=') != std::string_view::npos)
            return std::nullopt;
        const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                      reinterpret_cast<const unsigned char*>(slice.data()),
                                      static_cast<int>(slice.size()));
        if (n < 0 || static_cast<size_t>(n) != slice.size() / 4 * 3) return std::nullopt;
        written += static_cast<size_t>(n);
    }
    const size_t pad = tail[3] != '=' ? 0 : tail[2] == '=' ? 2 : 1;
    unsigned v = 0;
    for (size_t k = 0; k < 4; ++k) {
        int s6 = k < 4 - pad ? sextet(static_cast<unsigned char>(tail[k])) : 0;
        if (s6 < 0) return std::nullopt;
        v = v << 6 | static_cast<unsigned>(s6);
    }
    out[written++] = static_cast<char>(v >> 16 & 0xFF);
    if (pad < 2) out[written++] = static_cast<char>(v >> 8 & 0xFF);
    if (pad < 1) out[written++] = static_cast<char>(v & 0xFF);
    out.resize(written);
    return out;
}

std::string VQSecurityUtil::encodeBase64String(std::string_view text) {
    return encodeBase64Data(text);
}

std::optional<std::string> VQSecurityUtil::decodeBase64String(std::string_view base64) {
    return asUtf8(decodeBase64Bytes(base64));
}

std::optional<std::string> VQSecurityUtil::decodeBase64Data(std::string_view bytes) {
    return asUtf8(decodeBase64Bytes(bytes));
}

std::string VQSecurityUtil::encryptAESData(std::string_view plaintext, std::string_view key) {
    auto cipher = AES256EncryptWithKey(plaintext, key);
    return cipher ? encodeBase64Data(*cipher) : std::string();
}

std::optional<std::string> VQSecurityUtil::decryptAESData(std::string_view base64, std::string_view key) {
    auto cipher = decodeBase64Bytes(base64);
    if (!cipher) return std::nullopt;
    return asUtf8(AES256DecryptWithKey(*cipher, key));
}

std::optional<std::string> VQSecurityUtil::encryptMoveBitData(std::string_view bytes, uint8_t key) {
    if (bytes.empty()) return std::nullopt;
    std::string out(bytes);
    for (char& c : out) c = static_cast<char>(static_cast<uint8_t>(static_cast<uint8_t>(c) + key));
    return out;
}

std::optional<std::string> VQSecurityUtil::decryptMoveBitData(std::string_view bytes, uint8_t key) {
    if (bytes.empty()) return std::nullopt;
    std::string out(bytes);
    for (char& c : out) c = static_cast<char>(static_cast<uint8_t>(static_cast<uint8_t>(c) - key));
    return out;
}

std::string VQSecurityUtil::createKey() {
    std::string key;
    while (key.size() < 16) {
        unsigned char buf[32];
        if (RAND_bytes(buf, sizeof buf) != 1) continue;
        for (unsigned char b : buf) {
            // 234 = 9 * 26: bytes above it would favour the first letters.
            if (b < 234 && key.size() < 16) key += static_cast<char>('A' + b % 26);
        }
    }
    return key;
}
