#pragma once
// Digests: the password digest the service holds for every account, and MD5 for the checksums
// the service gives with downloads.

#include <string>
#include <string_view>

class SHAHelper {
  public:
    // Base64 of SHA-512 over the first N bytes of the text's UTF-8 form, N being the text's
    // length in UTF-16 units. For non-ASCII text that is only a prefix of the bytes; the digests
    // stored on the service were made this way, so it has to stay.
    static std::string getSha512(std::string_view text);
    // MD5 of the bytes as 32 lowercase hex digits.
    static std::string md5Hex(std::string_view bytes);
};
