/*
 * Turns reachability change notifications into delegate calls. Starting subscribes first and then
 * creates a monitor of the probe host; a later notification is matched to that monitor by host
 * name before the delegate hears of it. The observer and the delegate are reached through weak
 * pointers, so neither is kept alive from here.
 */
#include "VQ.IOS.SDK/VQCheckNetwork.h"

void VQCheckNetwork::startcheckingNetworkEnvironment() {
    std::weak_ptr<VQCheckNetwork> weak = weak_from_this();
    observation_ = fnd::notifications().addObserver(net::kReachabilityChangedNotification,
                                                    [weak](const fnd::Notification& note) {
                                                        if (auto self = weak.lock())
                                                            self->reachabilityChanged(note);
                                                    });
    if (reach_) reach_->stop();
    reach_ = net::ReachabilityMonitor::create(net::reachability::probeHost());
    reach_->start();
}

void VQCheckNetwork::stopCheckingNetworkEnvironment() {
    // The monitor and the subscription stay in place; a new start replaces both.
    if (reach_) reach_->stop();
}

void VQCheckNetwork::reachabilityChanged(const fnd::Notification& note) {
    // Other monitors of the app post the same notification; only ours answers here.
    if (!reach_ || !note.object.is_string() || note.object.get<std::string>() != reach_->host()) return;
    auto delegate = delegate_.lock();
    if (!delegate) return;
    const auto status = reach_->status();
    if (status == net::NetworkStatus::NotReachable) {
        delegate->isUnReachable();
        return;
    }
    // The general call comes first, then the one naming the kind of link.
    delegate->isReachable();
    if (status == net::NetworkStatus::ReachableViaWiFi) {
        delegate->isReachableViaWiFi();
    } else {
        delegate->isReachableViaWWAN();
    }
}
