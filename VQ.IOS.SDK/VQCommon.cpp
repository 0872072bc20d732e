#include "VQ.IOS.SDK/VQCommon.h"

#include <mutex>

#include "foundation/Device.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"

namespace {

std::mutex gFallbackMutex;
std::optional<std::string> gFallbackHost;
std::optional<std::string> gFallbackPort;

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

int VQCommon::currentDeviceType() {
    return fnd::device().idiom == fnd::DeviceInfo::Idiom::Phone ? 2 : 3;
}

std::optional<std::string> VQCommon::URLUnCode(std::string_view text) {
    return fnd::percentDecodeStrict(text);
}

fnd::UserDefaults& VQCommon::getAppSetting() {
    return fnd::defaults();
}

std::string VQCommon::stringEscapeChar(std::string_view text) {
    return fnd::escapeControlCharacters(text);
}
