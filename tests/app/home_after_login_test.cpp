// A login on the 我的 tab while the home tab has long been loaded: the home page's driving panel
// follows the login at once, without a pull or a second start.
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "connection/Messages.h"
#include "connection/SHAHelper.h"
#include "home/HomePageViewController.h"
#include "ui/DriverTables.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"

namespace {

constexpr const char* kVin = "VMAAB12C7D4000001";
constexpr const char* kUnit = "969400000001";
constexpr const char* kPassword = "Drive-2026";

class HomeAfterLoginTest : public apptest::AppTest {
  protected:
    // The app finds the service as a user's stored settings would point it there.
    void pointAppAtService() override { PageTest::pointAppAtService(); }

    void addDriver(const std::string& dcmNo) {
        world->addUser({"driver", kVin, SHAHelper::getSha512(kPassword),
                        fnd::Value{{"userId", "20000009"},
                                   {"userName", "driver"},
                                   {"vin", kVin},
                                   {"dcmNo", dcmNo},
                                   {"carNo", "沪A12345"},
                                   {"nickName", "老王"},
                                   {"custName", "王五"},
                                   {"phoneNo", "13900000009"},
                                   {"email", "w@example.com"},
                                   {"carType", "1"},
                                   {"gender", "男"}},
                        ""});
        world->editCar(kVin, [](fnd::Value& car) {
            car["unit"] = {{"dcmNo", kUnit}};
            car["status"] = fnd::Value{{"totalMile", "12345.6"},        {"unreadNum", "3"},
                                       {"avgOilWearRankPercent", 0.72}, {"avgOilWear", 7.86},
                                       {"lastAvgOilWear", 8.4},         {"color", "green"},
                                       {"colorDesc", "驾驶习惯良好"},   {"curStepTimes", "3"},
                                       {"curTurnTimes", "1"},           {"curBrakeTimes", "2"}};
        });
    }

    // 我的 → 个人中心 opens the login page for a logged-out user; types and taps as a person.
    void logInOnTheMyTab(const std::string& password) {
        ASSERT_TRUE(driver.selectTab(3).ok);
        driver.settle();
        auto tapped =
            ui::drive::selectRowWithText(driver, driver.find<ui::TableView>("tableView"), "个人中心");
        ASSERT_TRUE(tapped.ok) << tapped.reason;
        driver.settle();
        ASSERT_TRUE(driver.type("userID", "driver").ok);
        ASSERT_TRUE(driver.type("password", password).ok);
        ASSERT_TRUE(driver.tap("loginButton").ok);
        finishExchanges();
        // A refused login leaves its alert over the login page.
        for (int i = 0; i < 4 && !driver.panelsOnScreen().empty(); ++i) ASSERT_TRUE(driver.answerAlert(0).ok);
        if (driver.navigationStack().size() > 1) {  // still on the login page
            ASSERT_TRUE(driver.back().ok);
            driver.settle();
        }
    }
};

struct LoginCase {
    const char* name;
    const char* dcmNo;
    const char* password;
    bool asks;  // the home page asks for the car's report after the login
};

class HomeAfterLoginCases : public HomeAfterLoginTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(HomeAfterLoginCases, ThePanelFollowsALoginMadeOnAnotherTab) {
    const auto& c = GetParam();
    addDriver(c.dcmNo);
    launchToTabBar();
    auto home = std::dynamic_pointer_cast<HomePageViewController>(driver.visiblePage());
    ASSERT_TRUE(home);
    finishExchanges();
    const std::string designMileage = home->totalMileage.lock()->text();
    ASSERT_TRUE(bodiesOf(msg::queryVehicleData).empty());
    const size_t alertsBefore = driver.alertLog().size();

    logInOnTheMyTab(c.password);
    ASSERT_TRUE(driver.selectTab(0).ok);
    driver.settle();
    ASSERT_EQ(driver.visiblePage(), home);  // the same page, not a new load

    const auto asked = bodiesOf(msg::queryVehicleData);
    ASSERT_EQ(asked.size(), c.asks ? 1u : 0u);
    if (!c.asks) {
        EXPECT_EQ(home->totalMileage.lock()->text(), designMileage);
        EXPECT_FALSE(HomePageViewController::getMainData());
        const auto log = driver.alertLog();
        for (size_t i = alertsBefore; i < log.size(); ++i)
            EXPECT_NE(log[i].title.value_or(""), "您还没有绑定Movaro");
        return;
    }
    EXPECT_EQ(fnd::stringMember(asked[0], "dcmNo"), kUnit);
    EXPECT_EQ(home->totalMileage.lock()->text(), "总里程:12345km");
    EXPECT_EQ(home->rankLabel.lock()->text(), "打败全国72％的车主");
    EXPECT_EQ(home->oilWearLabel.lock()->text(), "7.9L");
    EXPECT_EQ(home->lastPercent.lock()->text(), "6.0％");
    EXPECT_EQ(home->RapidAccelerationTimes.lock()->text(), "3");
    EXPECT_EQ(home->SharpTurnTimes.lock()->text(), "1");
    EXPECT_EQ(home->RapidBrakeTimes.lock()->text(), "2");
    EXPECT_EQ(home->evaluationLabel.lock()->text(), "驾驶习惯良好");
    EXPECT_FALSE(home->redPointImageView->isHidden());
    EXPECT_FALSE(home->isRefreshing());
    EXPECT_TRUE(HomePageViewController::getMainData());
}

INSTANTIATE_TEST_SUITE_P(Logins, HomeAfterLoginCases,
                         ::testing::Values(LoginCase{"BoundUnit", kUnit, kPassword, true},
                                           // No alert about the unit on the tab the user logged in on.
                                           LoginCase{"NoUnitBound", "", kPassword, false},
                                           LoginCase{"RefusedLogin", kUnit, "wrong", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
