/*
 * Reports whether a host has a network route and whether that route uses a mobile interface, and
 * posts a notification when the answer changes. A status query resolves the host and asks the
 * kernel for a route to each address; it sends the host itself nothing, so a reachable result does
 * not prove that the host answers. Monitors repeat the query on a timer and compare it with their
 * last status. A forced status replaces the real lookup for every caller.
 */
#include "net/Reachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "foundation/Deployment.h"
#include "foundation/Notifications.h"
#include "foundation/Text.h"

namespace net {

namespace {

// Guards the two globals below. It is not recursive, so nothing that calls forced() may run while
// it is held.
std::mutex gMutex;
std::optional<NetworkStatus> gForced;
// Weak entries, so the list does not keep a monitor alive; create clears out the expired ones.
std::vector<std::weak_ptr<ReachabilityMonitor>> gMonitors;

bool sameAddress(const sockaddr* a, const sockaddr* b) {
    // Interfaces without an address have a null ifa_addr, hence the null check. Ports are not
    // compared, because the local socket has one and the interface does not.
    if (!a || !b || a->sa_family != b->sa_family) return false;
    if (a->sa_family == AF_INET)
        return reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr ==
               reinterpret_cast<const sockaddr_in*>(b)->sin_addr.s_addr;
    if (a->sa_family == AF_INET6)
        return memcmp(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr,
                      &reinterpret_cast<const sockaddr_in6*>(b)->sin6_addr, sizeof(in6_addr)) == 0;
    return false;
}

// The interface that owns a local address, "" when none does.
std::string interfaceOf(const sockaddr* local) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    std::string name;
    for (ifaddrs* i = list; i; i = i->ifa_next)
        if (sameAddress(i->ifa_addr, local)) {
            name = i->ifa_name;
            break;
        }
    freeifaddrs(list);
    return name;
}

// A datagram socket "connected" to the address picks a route without sending anything.
NetworkStatus routeTo(const addrinfo* ai) {
    int fd = socket(ai->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return NetworkStatus::NotReachable;
    NetworkStatus status = NetworkStatus::NotReachable;
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) {
        sockaddr_storage local{};
        socklen_t len = sizeof(local);
        // Any route counts as WiFi, wired ones included, unless its interface name starts with
        // "ww", as in "wwan0".
        status = NetworkStatus::ReachableViaWiFi;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0 &&
            fnd::hasPrefix(interfaceOf(reinterpret_cast<sockaddr*>(&local)), "ww"))
            status = NetworkStatus::ReachableViaWWAN;
    }
    close(fd);
    return status;
}

}  // namespace

namespace reachability {

NetworkStatus statusOf(const std::string& host) {
    if (auto f = forced()) return *f;
    if (host.empty()) return NetworkStatus::NotReachable;
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    // The port only completes the address. Leaving the family unset asks for both IPv4 and IPv6,
    // and the call blocks while the name resolves.
    if (getaddrinfo(host.c_str(), "80", &hints, &list) != 0 || !list) return NetworkStatus::NotReachable;
    NetworkStatus status = NetworkStatus::NotReachable;
    // The first address with a route decides: if IPv6 has none, the loop goes on to an IPv4 entry.
    for (addrinfo* ai = list; ai && status == NetworkStatus::NotReachable; ai = ai->ai_next)
        status = routeTo(ai);
    freeaddrinfo(list);
    return status;
}

std::string probeHost() {
    return fnd::setting(kProbeHostSetting);
}

void force(std::optional<NetworkStatus> status) {
    std::vector<std::weak_ptr<ReachabilityMonitor>> monitors;
    {
        std::lock_guard lock(gMutex);
        gForced = status;
        // Copied so that the checks are dispatched without the lock, which statusOf takes again
        // through forced().
        monitors = gMonitors;
    }
    for (auto& weak : monitors)
        fnd::dispatchMain([weak] {
            if (auto m = weak.lock(); m && m->isRunning()) m->check();
        });
}

std::optional<NetworkStatus> forced() {
    std::lock_guard lock(gMutex);
    return gForced;
}

}  // namespace reachability

std::shared_ptr<ReachabilityMonitor> ReachabilityMonitor::create(std::string host) {
    std::shared_ptr<ReachabilityMonitor> m(new ReachabilityMonitor(std::move(host)));
    std::lock_guard lock(gMutex);
    std::erase_if(gMonitors, [](const auto& w) { return w.expired(); });
    gMonitors.push_back(m);
    return m;
}

ReachabilityMonitor::~ReachabilityMonitor() {
    stop();
}

void ReachabilityMonitor::start() {
    if (timer_) return;
    // Sets the baseline without a notification, so a change that happened while the monitor was
    // stopped is not announced.
    status_ = reachability::statusOf(host_);
    // The timer holds a weak pointer; a strong one would keep the monitor alive and its destructor
    // would never stop the timer.
    std::weak_ptr<ReachabilityMonitor> weak = weak_from_this();
    timer_ = fnd::Timer::schedule(kPollInterval, true, [weak](fnd::Timer&) {
        if (auto m = weak.lock()) m->check();
    });
}

void ReachabilityMonitor::stop() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void ReachabilityMonitor::check() {
    NetworkStatus now = reachability::statusOf(host_);
    if (now == status_) return;
    // Stored before posting, so an observer that triggers another check does not get the same
    // change twice.
    status_ = now;
    fnd::notifications().post(kReachabilityChangedNotification, host_,
                              fnd::Value{{"host", host_}, {"status", static_cast<int>(now)}});
}

}  // namespace net
