#pragma once
// Watches whether the public host (a deployment setting) can be reached and tells a delegate
// how, on the main loop, each time the answer changes.

#include <memory>

#include "foundation/Notifications.h"
#include "net/Reachability.h"

class VQCheckNetworkDelegate {
  public:
    virtual ~VQCheckNetworkDelegate() = default;
    virtual void isReachable() {}
    virtual void isUnReachable() {}
    virtual void isReachableViaWiFi() {}
    virtual void isReachableViaWWAN() {}
};

class VQCheckNetwork : public std::enable_shared_from_this<VQCheckNetwork> {
  public:
    static std::shared_ptr<VQCheckNetwork> create() { return std::make_shared<VQCheckNetwork>(); }

    // Subscribes to the change notification and starts a monitor of the probe host.
    void startcheckingNetworkEnvironment();
    void stopCheckingNetworkEnvironment();
    // The change notification; only the own monitor's changes count.
    void reachabilityChanged(const fnd::Notification& note);

    std::shared_ptr<::VQCheckNetworkDelegate> VQCheckNetworkDelegate() const { return delegate_.lock(); }
    void setVQCheckNetworkDelegate(const std::shared_ptr<::VQCheckNetworkDelegate>& d) { delegate_ = d; }
    const std::shared_ptr<net::ReachabilityMonitor>& reach() const { return reach_; }

  private:
    std::shared_ptr<net::ReachabilityMonitor> reach_;
    fnd::Observation observation_;  // dropped with the object, which ends the subscription
    std::weak_ptr<::VQCheckNetworkDelegate> delegate_;
};
