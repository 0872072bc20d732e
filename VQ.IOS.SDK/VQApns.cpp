/*
 * Reads the push device token from user defaults under a fixed key, afresh on each call.
 */
#include "VQ.IOS.SDK/VQApns.h"

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"

std::string VQApns::getDeviceToken() {
    std::string token = fnd::defaults().stringForKey(kDeviceTokenKey);
    fnd::log("VQ.IOS.SDK_VQApns_getDeviceToken:获取设备令牌--" + token);
    return token;
}
