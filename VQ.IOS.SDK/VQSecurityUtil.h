#pragma once
// Base64 and the AES string cipher of the service envelope, the byte-shift pair and the random
// key maker. Pure functions; failures come back as nothing, never as an exception or a log line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class VQSecurityUtil {
  public:
    // Base64 of the text's UTF-8 bytes.
    static std::string encodeBase64String(std::string_view text);
    // Decoded bytes read as UTF-8 text; nothing on bad Base64 or when the bytes are no UTF-8.
    static std::optional<std::string> decodeBase64String(std::string_view base64);
    static std::string encodeBase64Data(std::string_view bytes);
    // Bytes holding Base64 characters, decoded and read as UTF-8 text.
    static std::optional<std::string> decodeBase64Data(std::string_view bytes);
    // Strict standard Base64 (padding required, no white space) to raw bytes.
    static std::optional<std::string> decodeBase64Bytes(std::string_view base64);

    // Base64 of AES-128-ECB/PKCS#7 ciphertext of the text under the key text.
    static std::string encryptAESData(std::string_view plaintext, std::string_view key);
    // Inverse of encryptAESData; nothing on bad Base64, wrong key, bad padding or non-UTF-8.
    static std::optional<std::string> decryptAESData(std::string_view base64, std::string_view key);

    // Each byte plus / minus the key byte modulo 256; nothing for empty input.
    static std::optional<std::string> encryptMoveBitData(std::string_view bytes, uint8_t key);
    static std::optional<std::string> decryptMoveBitData(std::string_view bytes, uint8_t key);

    // 16 letters A-Z drawn uniformly from a cryptographic random source.
    static std::string createKey();
};
