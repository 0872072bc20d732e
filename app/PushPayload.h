#pragma once
// What a push payload asks of the app, read without touching the app: the address a type-3
// payload opens, the info id, the action type and the alert text shown while the app is active.

#include <optional>
#include <string>

#include "foundation/Value.h"

// Push payload keys and the broadcasts a payload turns into.
namespace pushkeys {
inline constexpr const char* kInfoType = "infoType";
inline constexpr const char* kInfoId = "infoId";
inline constexpr const char* kUrl = "url";
inline constexpr const char* kAps = "aps";
inline constexpr const char* kAlert = "alert";
inline constexpr const char* kPushMessage = "PUSH_MESSAGE";
inline constexpr const char* kPushActivity = "PUSH_ACTIVITY";
}  // namespace pushkeys

struct PushPayload {
    std::string url;                   // "" when missing or no text
    fnd::Value infoId;                 // null when the payload had none
    long type = 0;                     // 1 message, 2 activity, 3 address; anything else nothing
    std::optional<std::string> alert;  // "aps"."alert" when it is a text
};

// Anything that is not an object reads as an empty payload.
PushPayload readPushPayload(const fnd::Value& userInfo);
