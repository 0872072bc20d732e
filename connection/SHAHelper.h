#pragma once
// The password digest the service holds for every account.

#include <string>
#include <string_view>

class SHAHelper {
  public:
    // Base64 of SHA-512 over the first N bytes of the text's UTF-8 form, N being the text's
    // length in UTF-16 units. For non-ASCII text that is only a prefix of the bytes; the digests
    // stored on the service were made this way, so it has to stay.
    static std::string getSha512(std::string_view text);
};
