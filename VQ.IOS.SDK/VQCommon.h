#pragma once
// Small library services the service client leans on: server fallbacks, the device type, the
// user-defaults store, percent decoding and the escaping of control characters in replies.

#include <optional>
#include <string>
#include <string_view>

namespace fnd {
class UserDefaults;
}

class VQCommon {
  public:
    // Fallback host and port of the service client, used when the settings hold none.
    static void SetServerIP(std::string host);
    static void SetServerPort(std::string port);
    static std::optional<std::string> serverIP();
    static std::optional<std::string> serverPort();

    // 2 on a phone (or when the idiom is unknown), 3 on any other idiom.
    static int currentDeviceType();
    // %XX decoded as UTF-8; nothing when a sequence is invalid.
    static std::optional<std::string> URLUnCode(std::string_view text);
    static fnd::UserDefaults& getAppSetting();
    // BEL BS FF LF CR TAB VT NUL become \a \b \f \n \r \t \v \0, in that order.
    static std::string stringEscapeChar(std::string_view text);
};
