#pragma once
// The push channel's device token as the envelope carries it.

#include <string>

class VQApns {
  public:
    // The stored "DeviceTokenString" ("" until the push kit hands one over).
    static std::string getDeviceToken();
};
