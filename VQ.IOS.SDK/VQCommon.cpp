/*
 * Gathers small static helpers, most of them thin calls into the foundation layer for UUIDs,
 * dates, escaping, sounds and defaults. The state held here is the fallback host and port, kept in
 * memory behind one mutex and empty until set. The settings file is the other lasting data: it is
 * read from disk on each request and not cached.
 */
#include "VQ.IOS.SDK/VQCommon.h"

#include <mutex>

#include "foundation/Clock.h"
#include "foundation/Dates.h"
#include "foundation/Device.h"
#include "foundation/Files.h"
#include "foundation/Plist.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"

namespace {

// Guards both fallback values; the getters return copies, so a text already handed out is not
// touched by a later set.
std::mutex gFallbackMutex;
std::optional<std::string> gFallbackHost;
std::optional<std::string> gFallbackPort;

// Shared by dateToString and stringToDate, so that one reads what the other writes.
constexpr const char* kDateTimePattern = "yyyy-MM-dd HH:mm:ss";

std::string systemSettingPath() {
    return fnd::pathJoin(fnd::documentsDirectory(), "SystemSetting.plist");
}

}  // namespace

void VQCommon::SetServerIP(std::string host) {
    std::lock_guard lock(gFallbackMutex);
    gFallbackHost = std::move(host);
}

void VQCommon::SetServerPort(std::string port) {
    std::lock_guard lock(gFallbackMutex);
    gFallbackPort = std::move(port);
}

std::optional<std::string> VQCommon::serverIP() {
    std::lock_guard lock(gFallbackMutex);
    return gFallbackHost;
}

std::optional<std::string> VQCommon::serverPort() {
    std::lock_guard lock(gFallbackMutex);
    return gFallbackPort;
}

// Gives the 16 raw bytes, whereas the overload without arguments gives a fresh UUID as text.
std::optional<std::string> VQCommon::stringWithUUID(std::string_view text) {
    return fnd::uuidBytesFromString(std::string(text));
}

std::string VQCommon::GetUUIDStringFromBytes(std::string_view bytes) {
    if (bytes.size() != 16) return "";
    return fnd::uuidStringFromBytes(std::string(bytes));
}

std::string VQCommon::stringWithUUID() {
    return fnd::uuidString();
}

std::string VQCommon::getUUIDBytes() {
    return fnd::uuidBytes();
}

int64_t VQCommon::getTimeStamp() {
    return static_cast<int64_t>(fnd::now());
}

std::string VQCommon::getLocalCurrentTime(const fnd::DateFormatter& formatter) {
    return formatter.format(fnd::now());
}

std::string VQCommon::dateToString(double date) {
    return fnd::formatDate(date, kDateTimePattern);
}

std::string VQCommon::stringFromData(double date, std::string_view format) {
    return fnd::formatDate(date, format);
}

std::optional<double> VQCommon::stringToDate(std::string_view text) {
    return fnd::parseDate(text, kDateTimePattern);
}

int VQCommon::currentDeviceType() {
    return fnd::device().idiom == fnd::DeviceInfo::Idiom::Phone ? 2 : 3;
}

bool VQCommon::saveSystemSetting(const fnd::Value& dictionary) {
    if (!dictionary.is_object()) return false;
    // A property list has no null value, so null members are dropped before writing.
    return fnd::plist::writeFile(systemSettingPath(), fnd::plist::withoutNulls(dictionary));
}

std::optional<fnd::Value> VQCommon::getSystemSetting() {
    auto value = fnd::plist::readFile(systemSettingPath());
    // A readable file whose root is an array or a plain value counts as no settings at all.
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

std::string VQCommon::URLCode(std::string_view text) {
    return fnd::percentEscapeUrlIllegal(text);
}

std::optional<std::string> VQCommon::URLUnCode(std::string_view text) {
    return fnd::percentDecodeStrict(text);
}

fnd::UserDefaults& VQCommon::getAppSetting() {
    return fnd::defaults();
}

void VQCommon::playSound(int soundId) {
    fnd::systemSounds().play(soundId);
}

void VQCommon::shake() {
    fnd::systemSounds().play(fnd::SystemSounds::kVibrate);
}

std::string VQCommon::stringEscapeChar(std::string_view text) {
    return fnd::escapeControlCharacters(text);
}
