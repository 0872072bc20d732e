/*
 * Wraps Base64, AES and a byte-shift coding for callers that pass keys and text as strings.
 * Encryption runs the cipher first and Base64 second, and decryption reverses that. Results meant
 * as text go through one UTF-8 check, so bytes that are not valid text come back as nothing. The
 * functions keep no state between calls.
 */
#include "VQ.IOS.SDK/VQSecurityUtil.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>

#include "VQ.IOS.SDK/DataEncryption.h"
#include "foundation/Base64.h"
#include "foundation/Text.h"

namespace {

// Plain ASCII is checked a word at a time; the first byte above 0x7F hands over to the full check.
bool isUtf8(std::string_view bytes) {
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & 0x8080808080808080ull) break;
    }
    // Moves to the exact byte that needs the full check. In 12 bytes whose first high byte is at
    // index 10, the word loop stops at 8 and this one at 10; only complete ASCII characters are
    // skipped, so no sequence is cut.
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
    return fnd::base64Encode(bytes);
}

std::optional<std::string> VQSecurityUtil::decodeBase64Bytes(std::string_view in) {
    return fnd::base64DecodeStrict(in);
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
    // A cipher failure is reported as an empty string here, while decryptAESData reports its
    // failures as nothing.
    return cipher ? encodeBase64Data(*cipher) : std::string();
}

std::optional<std::string> VQSecurityUtil::decryptAESData(std::string_view base64, std::string_view key) {
    return asUtf8(AES256DecryptBase64WithKey(base64, key));
}

std::optional<std::string> VQSecurityUtil::encryptMoveBitData(std::string_view bytes, uint8_t key) {
    if (bytes.empty()) return std::nullopt;
    std::string out(bytes);
    // The sum wraps at 256, which keeps the shift reversible: 250 with key 10 becomes 4, and
    // decryptMoveBitData takes 4 back to 250.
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
        // A failed draw is repeated, so the key is built only from bytes the generator vouched
        // for; the loop has no other way to end than 16 letters.
        if (RAND_bytes(buf, sizeof buf) != 1) continue;
        for (unsigned char b : buf) {
            // 234 = 9 * 26: bytes above it would favour the first letters.
            if (b < 234 && key.size() < 16) key += static_cast<char>('A' + b % 26);
        }
    }
    return key;
}
