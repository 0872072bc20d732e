#pragma once
// The home page against the local service on the virtual clock: the app's storyboard (so tiles
// open the real scenes), a user with the default tiles and, when a test logs in, a car whose
// unit reports like the demo car. The page is the root of a navigation stack on a key window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/MainStoryboard.h"
#include "connection/PageHolders.h"
#include "foundation/Log.h"
#include "foundation/Notifications.h"
#include "foundation/UserDefaults.h"
#include "home/BJGridItem.h"
#include "home/HomePageViewController.h"
#include "home/HomeRules.h"
#include "support/JournalLog.h"
#include "support/PageTest.h"

namespace hometest {

inline constexpr const char* kUnit = "969400000001";
inline constexpr const char* kVin = "VMAAB12C7D4000001";

inline fnd::Value demoReport() {
    return fnd::Value{{"totalMile", "12345.6"},      {"unreadNum", "3"},      {"avgOilWearRankPercent", 0.72},
                      {"avgOilWear", 7.86},          {"lastAvgOilWear", 8.4}, {"color", "green"},
                      {"colorDesc", "驾驶习惯良好"}, {"curStepTimes", "3"},   {"curTurnTimes", "1"},
                      {"curBrakeTimes", "2"}};
}

class HomeTest : public vtest::PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        registerMainStoryboard();
        board = ui::SceneRegistry::named("Main");
        sim::AccountUser user;
        user.userName = "tester";
        user.vin = kVin;
        user.profile = {{"userId", "20000001"}, {"vin", kVin}, {"dcmNo", kUnit}};
        world->addUser(user);
        world->editCar(kVin, [](fnd::Value& car) {
            car["unit"] = {{"dcmNo", kUnit}};
            car["status"] = demoReport();
        });
        fnd::defaults().set(appkeys::kMainMenu,
                            fnd::Value::array({"行程分析", "车辆状态", "车辆位置", "违章查询"}));
    }

    // Logs in with that profile (the fixture's user by default).
    void logIn(const fnd::Value& profile = nullptr) {
        logInDirectly("tester");
        if (!profile.is_null()) {
            ASSERT_TRUE(ProfileFile::write(profile));
        }
    }

    // Loads the home page as tab 0 does and, when asked, lets its requests finish.
    std::shared_ptr<HomePageViewController> open(bool finish = true) {
        home = openRoot<HomePageViewController>(HomePageViewController::kSceneId, finish);
        if (finish) finishExchanges();
        return home;
    }

    std::vector<std::string> tileNames() const {
        std::vector<std::string> out;
        for (const auto& t : home->grid().gridItems) out.push_back(t->menuName.value_or("+"));
        return out;
    }
    static fnd::Value mainMenu() { return fnd::defaults().object(appkeys::kMainMenu).value_or(nullptr); }
    std::shared_ptr<BJGridItem> tile(const std::string& name) const {
        for (const auto& t : home->grid().gridItems)
            if (t->menuName == name) return t;
        return nullptr;
    }
    ui::PagePtr top() const { return stack->topViewController(); }

    std::shared_ptr<HomePageViewController> home;
};

}  // namespace hometest
