#pragma once
// Percent escaping of texts (UTF-8).

#include <optional>
#include <string>
#include <string_view>

class VQURLCode {
  public:
    // Every byte except A-Z a-z 0-9 - . _ ~ becomes %XX (upper-case hex).
    static std::string encodeToPercentEscapeString(std::string_view text);
    // "+" becomes a space, then %XX is decoded; nothing on a bad sequence or non-UTF-8 result.
    static std::optional<std::string> decodeFromPercentEscapeString(std::string_view text);
};
