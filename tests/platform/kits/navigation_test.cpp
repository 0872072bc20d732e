#include "kits/Navigation.h"

#include <gtest/gtest.h>

#include "platform/kits/KitsFixture.h"

namespace {

using namespace kits;
using kitstest::KitsTest;

// Plans a route and opens the guidance when it is ready, as the route pages do.
struct Page : RoutePlanReceiver, NaviUIReceiver, std::enable_shared_from_this<Page> {
    std::vector<std::string> heard;
    void routePlanDidFinished(const fnd::Value&) override {
        heard.push_back("finished");
        // shared_from_this works only on an object held by a shared_ptr, so the test builds the
        // page with make_shared.
        NavigationService::shared().showNaviUI(0, shared_from_this(), true);
    }
    void routePlanDidFailed(const KitError& e, const fnd::Value&) override {
        heard.push_back("failed " + std::to_string(e.code) + (fnd::isMainThread() ? " main" : ""));
    }
    void routePlanDidUserCanceled(const fnd::Value&) override { heard.push_back("cancelled"); }
};

TEST_F(KitsTest, NavigationRecordsRestartsAndPlansAndDeliversEachOutcomeOnMain) {
    auto& nav = NavigationService::shared();
    int started = 0;
    nav.initServices();
    nav.stopServices();
    nav.startServicesAsync(nullptr, nullptr);
    nav.stopServices();
    nav.startServicesAsync([&] { ++started; }, nullptr);
    rt.runUntilIdle();
    EXPECT_EQ(navigationStandIn().startCount(), 2);
    EXPECT_EQ(navigationStandIn().stopCount(), 2);
    // Only the second start carries a callback, so one call is expected although two starts are
    // recorded.
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(nav.servicesRunning());

    auto page = std::make_shared<Page>();
    std::vector<RoutePlanNode> nodes{{{121.4, 31.2, 1}}, {{121.45, 31.22, 1}}, {{121.5, 31.25, 1}}};
    for (int i = 0; i < 3; ++i) nav.startNaviRoutePlan(i == 0 ? 4 : 2, nodes, page);
    auto& desk = navigationStandIn().plans;
    EXPECT_EQ(desk.pendingCount(), 3u);
    desk.answer(RoutePlanOutcome::failed(103));
    desk.answer(RoutePlanOutcome::cancelled());
    desk.answer(RoutePlanOutcome::finished());
    EXPECT_TRUE(page->heard.empty());
    rt.runUntilIdle();

    EXPECT_EQ(page->heard, (std::vector<std::string>{"failed 103 main", "cancelled", "finished"}));
    auto plans = navigationStandIn().recordedPlans();
    ASSERT_EQ(plans.size(), 3u);
    EXPECT_EQ(plans[0].preference, 4);
    EXPECT_EQ(plans[0].nodes, nodes);
    EXPECT_TRUE(plans[0].userInfo.is_null());
    auto shown = presentations("navigation");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].page, "guidance");
    EXPECT_EQ(shown[0].fields, fnd::Value::parse(R"({"type":0,"landscape":true})"));
    // Page has several bases, so its base addresses can differ. The cast to NaviUIReceiver comes
    // first to get the address showNaviUI was given.
    EXPECT_EQ(shown[0].presenter, static_cast<const void*>(static_cast<NaviUIReceiver*>(page.get())));
}

}  // namespace
