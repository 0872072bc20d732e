#pragma once
// The push kit: channel registration, device token, notification handling, local
// notifications and the channel binding that yields the channel's ids. The stand-in also
// delivers remote notifications to whatever the app host wires up.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kits/Recorder.h"

namespace kits {

struct LocalNotification {
    double fireAfter = 0;  // seconds from now
    std::string body;
    int badge = 0;
    std::vector<std::string> actions;
    fnd::Value userInfo;
};

// The binding's result: {"channel_id", "user_id", "request_id"}; null with an error.
using BindCompletion = std::function<void(const fnd::Value& result, const std::optional<KitError>& error)>;

class PushChannel {
  public:
    static void registerChannel(const fnd::Value& launchOptions, const std::string& apiKey, int pushMode,
                                const std::string& firstAction, const std::string& secondAction,
                                const std::string& category, bool isDebug);
    static void handleNotification(const fnd::Value& payload);
    static void registerDeviceToken(const std::string& tokenBytes);
    static void showLocalNotificationAtFront(const fnd::Value& notification,
                                             const std::string& identifierKey);
    static void scheduleLocalNotification(const LocalNotification& notification);
    // The completion comes on the main loop.
    static void bindChannel(BindCompletion completion);
};

class PushStandIn {
  public:
    CallRecord calls;
    // Bind answers; the host's responder gives a bound channel with ids.
    struct BindAnswer {
        fnd::Value result;
        std::optional<KitError> error;
    };
    AnswerDesk<int, BindAnswer> binds;

    // Remote notifications: the host (or a test) says who receives them, then delivers payloads.
    void setRemoteNotificationHandler(std::function<void(const fnd::Value&)> handler);
    // Delivered on the main loop; false when nobody receives them.
    bool deliverRemoteNotification(const fnd::Value& payload);
    std::vector<LocalNotification> scheduled() const;

  private:
    friend class PushChannel;
    mutable std::mutex mutex_;
    std::function<void(const fnd::Value&)> handler_;
    std::vector<LocalNotification> scheduled_;
};

PushStandIn& pushStandIn();

// The host's bound channel.
fnd::Value defaultPushBinding();

}  // namespace kits
