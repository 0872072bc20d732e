#pragma once
// The raw AES step under VQSecurityUtil: AES-128, ECB, PKCS#7, no IV. The key material is the
// key text's first 16 UTF-8 bytes, zero-padded when shorter. (The "256" in the names is
// historical; only 16 bytes ever count.)

#include <optional>
#include <string>
#include <string_view>

std::optional<std::string> AES256EncryptWithKey(std::string_view bytes, std::string_view key);
std::optional<std::string> AES256DecryptWithKey(std::string_view bytes, std::string_view key);
// AES256DecryptWithKey of the bytes of a strict Base64 text, decoded a slice at a time straight
// into the cipher (a packet's layer is never held as cipher bytes too); nothing on bad Base64.
std::optional<std::string> AES256DecryptBase64WithKey(std::string_view base64, std::string_view key);
