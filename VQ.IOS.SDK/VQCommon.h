#pragma once
// Small library services: server fallbacks, UUIDs, time texts on the installed clock, the device
// type, a settings file, percent escaping, sounds and the escaping of control characters in
// service replies. The grey image is the media part's (VQ.IOS.SDK/media/VQCommonImage.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace fnd {
class UserDefaults;
class DateFormatter;
}  // namespace fnd

class VQCommon {
  public:
    // Fallback host and port of the service client, used when the settings hold none.
    static void SetServerIP(std::string host);
    static void SetServerPort(std::string port);
    static std::optional<std::string> serverIP();
    static std::optional<std::string> serverPort();

    // The 16 bytes of a UUID text; nothing when the text is no UUID.
    static std::optional<std::string> stringWithUUID(std::string_view text);
    // Upper-case 8-4-4-4-12 text of 16 bytes; "" for any other length.
    static std::string GetUUIDStringFromBytes(std::string_view bytes);
    // A fresh random UUID, as text and as bytes.
    static std::string stringWithUUID();
    static std::string getUUIDBytes();

    // Whole seconds since 1970 on the installed clock, the fraction cut off.
    static int64_t getTimeStamp();
    static std::string getLocalCurrentTime(const fnd::DateFormatter& formatter);
    // "yyyy-MM-dd HH:mm:ss" in local time, both ways.
    static std::string dateToString(double date);
    static std::string stringFromData(double date, std::string_view format);
    static std::optional<double> stringToDate(std::string_view text);

    // 2 on a phone (or when the idiom is unknown), 3 on any other idiom.
    static int currentDeviceType();
    // Documents/SystemSetting.plist, written whole and atomically. False when the value is no
    // dictionary or the write failed.
    static bool saveSystemSetting(const fnd::Value& dictionary);
    // Nothing when the file is missing or holds no dictionary.
    static std::optional<fnd::Value> getSystemSetting();

    // Escapes what may not stand in a URL (UTF-8).
    static std::string URLCode(std::string_view text);
    // %XX decoded as UTF-8; nothing when a sequence is invalid.
    static std::optional<std::string> URLUnCode(std::string_view text);
    static fnd::UserDefaults& getAppSetting();
    // Plays a system sound as an alert; shake plays the vibration.
    static void playSound(int soundId);
    static void shake();
    // BEL BS FF LF CR TAB VT NUL become \a \b \f \n \r \t \v \0, in that order.
    static std::string stringEscapeChar(std::string_view text);
};
