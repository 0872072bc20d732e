// The warning switches page: every switch starts on, each change stores its key and writes its
// journal event, and a reopened page shows what was stored, after a restart too.

#include <gtest/gtest.h>

#include "StatusFixture.h"
#include "foundation/Runtime.h"
#include "ui/Application.h"
#include "vehicle/VehicleStatusRules.h"
#include "vehicle/carStatusSetTableViewController.h"

namespace {

using vehicletest::StatusTest;

struct SwitchCase {
    const char* outlet;
    const char* key;
    const char* offEvent;  // nullptr: the switch has no events
    const char* onEvent;
};
const SwitchCase kSwitches[] = {
    {"oilSwitch", vehiclestatus::kTemperatureSwitch, "wd080102", "wd080101"},
    {"engineSwitch", vehiclestatus::kHandBrakeSwitch, "wd080104", "wd080103"},
    {"dianchiSwitch", vehiclestatus::kDoorLockSwitch, "wd080106", "wd080105"},
    {"warterSwitch", vehiclestatus::kLightsSwitch, "wd080108", "wd080107"},
    {"gufengSwitch", vehiclestatus::kBatterySwitch, nullptr, nullptr},
    {"xuhang", vehiclestatus::kRangeSwitch, nullptr, nullptr},
};

using SwitchesPageTest = StatusTest;

TEST_F(SwitchesPageTest, EachSwitchStoresItsKeyAndWritesItsEvent) {
    auto page = open<carStatusSetTableViewController>(carStatusSetTableViewController::kSceneId);
    EXPECT_EQ(page->title(), "车辆状态设置");
    std::vector<std::string> expectedEvents = {"wd0801"};
    for (const auto& c : kSwitches) {
        SCOPED_TRACE(c.outlet);
        auto toggle = driver.find<ui::Switch>(c.outlet);
        ASSERT_TRUE(toggle);
        EXPECT_TRUE(toggle->isOn());
        EXPECT_FALSE(fnd::defaults().has(c.key));

        ASSERT_TRUE(driver.toggle(c.outlet)) << driver.toggle(c.outlet).reason;
        EXPECT_EQ(fnd::defaults().object(c.key), fnd::Value(false));
        if (c.offEvent) expectedEvents.push_back(c.offEvent);
        ASSERT_TRUE(driver.toggle(c.outlet)) << driver.toggle(c.outlet).reason;
        EXPECT_EQ(fnd::defaults().object(c.key), fnd::Value(true));
        if (c.onEvent) expectedEvents.push_back(c.onEvent);
        ASSERT_TRUE(driver.toggle(c.outlet)) << driver.toggle(c.outlet).reason;
        if (c.offEvent) expectedEvents.push_back(c.offEvent);
    }
    EXPECT_EQ(journalEvents(), expectedEvents);

    // A row tap only clears its selection.
    auto table = page->tableView();
    ASSERT_TRUE(table->selectRowByUser({0, 2}));
    EXPECT_FALSE(table->indexPathForSelectedRow());

    // Opened again, the page shows the stored states.
    driver.back();
    driver.settle();
    fnd::defaults().set(vehiclestatus::kRangeSwitch, true);
    page = open<carStatusSetTableViewController>(carStatusSetTableViewController::kSceneId);
    for (const auto& c : kSwitches)
        EXPECT_EQ(driver.find<ui::Switch>(c.outlet)->isOn(),
                  c.key == std::string(vehiclestatus::kRangeSwitch))
            << c.outlet;
}

// The page sets its keys without saving them: they reach the disk when the app terminates, so a
// restart (the store reopened from its file) shows the same switches.
TEST_F(SwitchesPageTest, ValuesSurviveTerminationAndARestart) {
    open<carStatusSetTableViewController>(carStatusSetTableViewController::kSceneId);
    ASSERT_TRUE(driver.toggle("dianchiSwitch"));
    ASSERT_TRUE(driver.toggle("xuhang"));
    ui::Application::shared().deliverTerminate();
    rt.runtime().reopenDefaults();
    EXPECT_EQ(fnd::defaults().object(vehiclestatus::kDoorLockSwitch), fnd::Value(false));
    EXPECT_EQ(fnd::defaults().object(vehiclestatus::kRangeSwitch), fnd::Value(false));
    EXPECT_FALSE(fnd::defaults().has(vehiclestatus::kTemperatureSwitch));

    driver.back();
    driver.settle();
    open<carStatusSetTableViewController>(carStatusSetTableViewController::kSceneId);
    for (const auto& c : kSwitches) {
        const bool off = c.key == std::string(vehiclestatus::kDoorLockSwitch) ||
                         c.key == std::string(vehiclestatus::kRangeSwitch);
        EXPECT_EQ(driver.find<ui::Switch>(c.outlet)->isOn(), !off) << c.outlet;
    }
}

}  // namespace
