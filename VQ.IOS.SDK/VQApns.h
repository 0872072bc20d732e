#pragma once
// The push channel's device token as the envelope carries it.

#include <string>

class VQApns {
  public:
    // User-defaults key of the token.
    static constexpr const char* kDeviceTokenKey = "DeviceTokenString";
    // The stored token ("" until the push kit hands one over).
    static std::string getDeviceToken();
};
