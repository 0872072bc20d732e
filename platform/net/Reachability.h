#pragma once
// "Can this host be reached, and how": answered from the machine's routes (no packet is sent),
// or from a forced state that tests and the app host set. A monitor posts a change notification
// on the main loop when the answer for its host changes.

#include <memory>
#include <optional>
#include <string>

#include "foundation/RunLoop.h"

namespace net {

enum class NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

// Posted on the main loop; object: the monitor's host; userInfo: {"host", "status" (the
// NetworkStatus as an integer)}.
inline constexpr const char* kReachabilityChangedNotification = "net.reachabilityChanged";
// The deployment setting naming the public host that stands for "the network".
inline constexpr const char* kProbeHostSetting = "reachabilityHost";

namespace reachability {

// Synchronous; a name is resolved first. Loopback counts as Wi-Fi, a route through a wwan
// interface as cellular, any other route as Wi-Fi.
NetworkStatus statusOf(const std::string& host);
inline bool isReachable(const std::string& host) {
    return statusOf(host) != NetworkStatus::NotReachable;
}
// The probe host setting.
std::string probeHost();
// Every answer is this state until cleared (nullopt). Running monitors see the change at once.
// Process-wide: a test that forces clears it when it ends.
void force(std::optional<NetworkStatus> status);
std::optional<NetworkStatus> forced();

}  // namespace reachability

class ReachabilityMonitor : public std::enable_shared_from_this<ReachabilityMonitor> {
  public:
    // How often a running monitor asks the machine again (installed clock).
    static constexpr double kPollInterval = 5;

    static std::shared_ptr<ReachabilityMonitor> create(std::string host);
    ~ReachabilityMonitor();

    // Takes the current state (no notification for it) and watches for changes.
    void start();
    void stop();
    bool isRunning() const { return timer_ != nullptr; }
    NetworkStatus status() const { return status_; }
    const std::string& host() const { return host_; }
    // Asks again now; posts the notification when the answer changed.
    void check();

  private:
    explicit ReachabilityMonitor(std::string host) : host_(std::move(host)) {}
    std::string host_;
    NetworkStatus status_ = NetworkStatus::NotReachable;
    fnd::TimerPtr timer_;
};

}  // namespace net
