// Reachability from the machine's routes and from a forced state, and the monitor's change
// notifications on the main loop.

#include "net/Reachability.h"

#include <gtest/gtest.h>

#include "foundation/Notifications.h"
#include "foundation/RunLoop.h"
#include "support/TestRuntime.h"

namespace {

using net::NetworkStatus;
namespace reach = net::reachability;

class ReachabilityTest : public ::testing::Test {
  protected:
    // The forced state is set through free functions and outlives any one test, so it is cleared
    // here even when an assertion ends the body early. The runtime member still exists at this
    // point.
    void TearDown() override { reach::force(std::nullopt); }
    vtest::TestRuntime rt;
};

TEST_F(ReachabilityTest, AnswersFromTheMachineUnlessForced) {
    // The development probe host is local, so an offline machine still reaches the service.
    EXPECT_EQ(reach::probeHost(), "127.0.0.1");
    EXPECT_EQ(reach::statusOf("127.0.0.1"), NetworkStatus::ReachableViaWiFi);
    EXPECT_EQ(reach::statusOf("localhost"), NetworkStatus::ReachableViaWiFi);
    EXPECT_FALSE(reach::isReachable(""));
    EXPECT_FALSE(reach::isReachable("no-such-host.invalid"));

    const std::pair<NetworkStatus, bool> forced[] = {
        {NetworkStatus::NotReachable, false},
        {NetworkStatus::ReachableViaWWAN, true},
        {NetworkStatus::ReachableViaWiFi, true},
    };
    // A forced status wins over the host asked about: the unresolvable name, unreachable a moment
    // ago, becomes reachable under either forced reachable status.
    for (auto [status, reachable] : forced) {
        reach::force(status);
        EXPECT_EQ(reach::statusOf("127.0.0.1"), status);
        EXPECT_EQ(reach::isReachable("no-such-host.invalid"), reachable);
    }
    reach::force(std::nullopt);
    EXPECT_EQ(reach::statusOf("127.0.0.1"), NetworkStatus::ReachableViaWiFi);
}

TEST_F(ReachabilityTest, MonitorPostsEachChangeOnMain) {
    auto monitor = net::ReachabilityMonitor::create(reach::probeHost());
    monitor->start();
    // The status is known as soon as start() returns, before the loop has run, and this first
    // value is a baseline that posts no notification.
    EXPECT_EQ(monitor->status(), NetworkStatus::ReachableViaWiFi);
    auto& center = fnd::notifications();
    // Rebuilds the whole history on each call, so later expectations are cumulative and include
    // the earlier changes.
    auto statuses = [&] {
        std::vector<int> out;
        for (const auto& p : center.posted(net::kReachabilityChangedNotification)) {
            EXPECT_TRUE(p.onMainThread);
            EXPECT_EQ(p.notification.object, "127.0.0.1");
            out.push_back(p.notification.userInfo["status"].get<int>());
        }
        return out;
    };
    rt.advance(3 * net::ReachabilityMonitor::kPollInterval);  // polling, no change: silence
    EXPECT_TRUE(statuses().empty());

    reach::force(NetworkStatus::NotReachable);
    EXPECT_TRUE(statuses().empty());  // told on the main loop, not inside force()
    // Draining the loop after each force delivers that change before the next state replaces it.
    rt.runUntilIdle();
    reach::force(NetworkStatus::ReachableViaWWAN);
    rt.runUntilIdle();
    reach::force(NetworkStatus::ReachableViaWWAN);  // no change, no notification
    rt.runUntilIdle();
    reach::force(std::nullopt);
    rt.runUntilIdle();
    // NotReachable gives 0, WWAN gives 2, the repeated WWAN adds nothing, and lifting the force
    // returns to the machine's own WiFi, 1.
    EXPECT_EQ(statuses(), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(monitor->status(), NetworkStatus::ReachableViaWiFi);

    monitor->stop();
    reach::force(NetworkStatus::NotReachable);
    // Two poll intervals give a still running poll time to notice the forced change; the count
    // staying at 3 shows that stop() ended both ways of reporting.
    rt.advance(2 * net::ReachabilityMonitor::kPollInterval);
    EXPECT_EQ(statuses().size(), 3u);
}

}  // namespace
