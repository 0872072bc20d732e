#include "VQ.IOS.SDK/VQSecurityUtil.h"

#include <openssl/rand.h>

#include "VQ.IOS.SDK/DataEncryption.h"
#include "foundation/Text.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::optional<std::string> asUtf8(std::optional<std::string> bytes) {
    if (!bytes || !fnd::isValidUtf8(*bytes)) return std::nullopt;
    return bytes;
}

}  // namespace

std::string VQSecurityUtil::encodeBase64Data(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    auto at = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest == 1) {
        unsigned v = at(i) << 16;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += "==";
    } else if (rest == 2) {
        unsigned v = at(i) << 16 | at(i + 1) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> VQSecurityUtil::decodeBase64Bytes(std::string_view in) {
    if (in.size() % 4 != 0) return std::nullopt;
    size_t pad = 0;
    if (!in.empty() && in.back() == '=') pad = (in.size() >= 2 && in[in.size() - 2] == '=') ? 2 : 1;
    std::string out;
    out.reserve(in.size() / 4 * 3);
    for (size_t i = 0; i < in.size(); i += 4) {
        bool last = i + 4 == in.size();
        unsigned v = 0;
        for (size_t k = 0; k < 4; ++k) {
            unsigned char c = static_cast<unsigned char>(in[i + k]);
            if (last && k >= 4 - pad) {
                v <<= 6;
                continue;
            }
            int s = sextet(c);
            if (s < 0) return std::nullopt;
            v = v << 6 | static_cast<unsigned>(s);
        }
        out += static_cast<char>(v >> 16 & 0xFF);
        if (!last || pad < 2) out += static_cast<char>(v >> 8 & 0xFF);
        if (!last || pad < 1) out += static_cast<char>(v & 0xFF);
    }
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
