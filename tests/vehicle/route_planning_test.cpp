// What the route page and the parking guide share about planning: each page's preference per
// button of the preference alert, and the alert of each plan error.

#include <gtest/gtest.h>

#include "vehicle/RoutePlanning.h"

namespace {

using routeplanning::Planner;

// The two pages agree on every button but 4, where the route page passes 2 and the parking guide
// 1.
TEST(RoutePlanning, EachPagePassesItsOwnPreferencePerButton) {
    struct Case {
        int button;
        // An empty value means that the button leads to no preference: cancel, and indexes outside
        // the list on either side.
        std::optional<int> routePage, parkingGuide;
    };
    const Case cases[] = {
        {0, std::nullopt, std::nullopt},  // 取消
        {1, 1, 1},                        // 推荐
        {2, 2, 2},                        // 最短时间
        {3, 4, 4},                        // 最少收费
        {4, 2, 1},                        // 最短距离
        {5, 2, 2},                        // 躲避拥堵
        {6, std::nullopt, std::nullopt},
        {-1, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(routeplanning::preferenceFor(Planner::RoutePage, c.button), c.routePage);
        EXPECT_EQ(routeplanning::preferenceFor(Planner::ParkingGuide, c.button), c.parkingGuide);
    }
}

// Codes 100 to 105 have an alert; 106 and 0 must give none.
TEST(RoutePlanning, PlanErrorsAndTheirAlerts) {
    struct Case {
        int code;
        const char* title;  // nullptr: no alert
        // Empty where the alert has a title only; an empty string would not compare equal to that.
        std::optional<std::string> message;
    };
    const Case cases[] = {
        {100, "获取地理位置失败", std::nullopt},
        {101, "无法发起算路", "请检查网络是否畅通"},
        {102, "定位服务未开启", std::nullopt},
        {103, "起点与终点距离太近", std::nullopt},
        {104, "目的地输入有误", std::nullopt},
        {105, "两次算数时间间隔太短", "请稍后再试"},
        {106, nullptr, std::nullopt},
        {0, nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto alert = routeplanning::alertForPlanError(c.code);
        // Stops when presence is wrong, so the alert is read below only if there is one.
        ASSERT_EQ(alert.has_value(), c.title != nullptr);
        if (!alert) continue;
        EXPECT_EQ(alert->title, c.title);
        EXPECT_EQ(alert->message, c.message);
    }
}

// A coordinate lists latitude first, a position longitude first: {31.23, 121.47} must become x
// 121.47 and y 31.23. Swapped axes would still compile, hence the test. The third value is 1 for
// both nodes.
TEST(RoutePlanning, NodesCarryLongitudeAsXAndLatitudeAsY) {
    const auto nodes = routeplanning::nodesFor({{31.23, 121.47}, {31.24, 121.48}});
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].pos, (kits::NaviPosition{121.47, 31.23, 1}));
    EXPECT_EQ(nodes[1].pos, (kits::NaviPosition{121.48, 31.24, 1}));
}

}  // namespace
