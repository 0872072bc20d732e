// The home tab stays loaded while people log in and out on the 我的 tab. A login asks the service
// for nothing (the figures come with a pull or the next start); a logout, from the settings page
// or forced by the service, puts the driving panel back as it was before any report, so the next
// person sees none of the previous driver's figures, not even after logging in again.
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "connection/Messages.h"
#include "connection/SHAHelper.h"
#include "connection/SessionKeys.h"
#include "connection/clearLoginState.h"
#include "home/HomePageViewController.h"
#include "service/Handlers.h"
#include "ui/DriverTables.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"

namespace {

constexpr const char* kVin = "VMAAB12C7D4000001";
constexpr const char* kUnit = "969400000001";
constexpr const char* kPassword = "Drive-2026";

// What a person reads on the panel and the bell.
struct Panel {
    std::string rank, oil, mileage, accelerations, turns, brakes, change, evaluation;
    bool dot = false;
    int fullStars = 0;
    bool operator==(const Panel&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Panel& p) {
    return os << p.rank << " | " << p.oil << " | " << p.mileage << " | " << p.accelerations << "/" << p.turns
              << "/" << p.brakes << " | " << p.change << " | " << p.evaluation << " | dot " << p.dot
              << " | stars " << p.fullStars;
}

class HomeAcrossLoginsTest : public apptest::AppTest {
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

    void launchOnHome() {
        launchToTabBar();
        home = std::dynamic_pointer_cast<HomePageViewController>(driver.visiblePage());
        ASSERT_TRUE(home);
        finishExchanges();
    }

    // 我的 → 个人中心 opens the login page for a logged-out user; types and taps as a person,
    // then comes back to the home tab.
    void logInOnTheMyTab() {
        ASSERT_TRUE(driver.selectTab(3).ok);
        driver.settle();
        tapRow("个人中心");
        ASSERT_TRUE(driver.type("userID", "driver").ok);
        ASSERT_TRUE(driver.type("password", kPassword).ok);
        ASSERT_TRUE(driver.tap("loginButton").ok);
        finishExchanges();
        ASSERT_EQ(fnd::defaults().integerForKey(session::kLoggedInKey), 1);
        backToHome();
    }

  public:
    // 我的 → 系统设置 → 退出登录, confirmed, then back to the home tab.
    void logOutInSettings() {
        ASSERT_TRUE(driver.selectTab(3).ok);
        driver.settle();
        tapRow("系统设置");
        tapRow("退出登录");
        ASSERT_TRUE(driver.answerAlert(1).ok);
        driver.settle();
        ASSERT_EQ(fnd::defaults().integerForKey(session::kLoggedInKey), 0);
        backToHome();
    }

    // The service ends the session: the next pull on the home page gets status 10 and the user
    // answers the logout alert there.
    void forcedLogoutOnPull() {
        service->socket().script(msg::queryVehicleData, sim::sessionEnded());
        ASSERT_TRUE(ui::drive::pullToRefresh(driver, home->myscrollView.lock()).ok);
        finishExchanges();
        ASSERT_TRUE(driver.answerAlert("确定").ok);
        driver.settle();
        service->socket().clearScripts();
        ASSERT_EQ(fnd::defaults().integerForKey(session::kLoggedInKey), 0);
    }

  protected:
    // Taps the row with that text on the visible page's table.
    void tapRow(const std::string& text) {
        auto tapped = ui::drive::selectRowWithText(driver, driver.find<ui::TableView>("tableView"), text);
        ASSERT_TRUE(tapped.ok) << text << ": " << tapped.reason;
        driver.settle();
    }

    void backToHome() {
        ASSERT_TRUE(driver.selectTab(0).ok);
        driver.settle();
        ASSERT_EQ(driver.visiblePage(), home);  // the same page, loaded once
    }

    void pull() {
        ASSERT_TRUE(ui::drive::pullToRefresh(driver, home->myscrollView.lock()).ok);
        finishExchanges();
    }

    Panel panel() const {
        Panel p{home->panel().rankLabel.lock()->text(),
                home->panel().oilWearLabel.lock()->text(),
                home->panel().totalMileage.lock()->text(),
                home->panel().RapidAccelerationTimes.lock()->text(),
                home->panel().SharpTurnTimes.lock()->text(),
                home->panel().RapidBrakeTimes.lock()->text(),
                home->panel().lastPercent.lock()->text(),
                home->panel().evaluationLabel.lock()->text(),
                !home->redPointImageView->isHidden() && home->redPointImageView->window() != nullptr};
        for (const auto& star : home->panel().starLevel)
            if (star->image() && star->image()->name() == "满心.png") ++p.fullStars;
        return p;
    }

    static Panel demoFigures() {
        return {
            "打败全国72％的车主", "7.9L", "总里程:12345km", "3", "1", "2", "6.0％", "驾驶习惯良好", true, 4};
    }

    std::shared_ptr<HomePageViewController> home;
};

TEST_F(HomeAcrossLoginsTest, ALoginAsksForNothingAndAPullBringsTheFigures) {
    addDriver(kUnit);
    launchOnHome();
    const Panel before = panel();
    EXPECT_EQ(before, (Panel{"打败全国0％的车主", "0.0L", "总里程:0km", "0", "0", "0", "", "", false, 0}));

    logInOnTheMyTab();
    EXPECT_TRUE(bodiesOf(msg::queryVehicleData).empty());
    EXPECT_EQ(panel(), before);
    EXPECT_FALSE(HomePageViewController::getMainData());

    pull();
    const auto asked = bodiesOf(msg::queryVehicleData);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(fnd::stringMember(asked[0], "dcmNo"), kUnit);
    EXPECT_EQ(panel(), demoFigures());
    EXPECT_TRUE(HomePageViewController::getMainData());
}

// Both ways out, then the next person logs in and pulls nothing: the panel stays as it was before
// any report and the held report is gone.
struct LogoutCase {
    const char* name;
    void (HomeAcrossLoginsTest::*logOut)();
};

class HomeLogoutCases : public HomeAcrossLoginsTest, public ::testing::WithParamInterface<LogoutCase> {};

TEST_P(HomeLogoutCases, TheNextPersonSeesNoneOfTheFigures) {
    addDriver(kUnit);
    launchOnHome();
    const Panel before = panel();
    logInOnTheMyTab();
    pull();
    ASSERT_EQ(panel(), demoFigures());
    const size_t asked = bodiesOf(msg::queryVehicleData).size();

    (this->*GetParam().logOut)();
    EXPECT_EQ(panel(), before);
    EXPECT_FALSE(HomePageViewController::getMainData());
    EXPECT_EQ(home->panel().roundBackgroundImageView.lock()->image()->name(), "quan.png");
    EXPECT_EQ(home->panel().backgroundImageView.lock()->backgroundColor(), ui::Color::rgb255(0, 163, 224));

    const size_t askedAfterLogout = bodiesOf(msg::queryVehicleData).size();
    EXPECT_LE(askedAfterLogout, asked + 1);  // the forced logout came with a pull

    logInOnTheMyTab();
    EXPECT_EQ(panel(), before);
    EXPECT_FALSE(HomePageViewController::getMainData());
    EXPECT_EQ(bodiesOf(msg::queryVehicleData).size(), askedAfterLogout);
}

INSTANTIATE_TEST_SUITE_P(Logouts, HomeLogoutCases,
                         ::testing::Values(LogoutCase{"Settings", &HomeAcrossLoginsTest::logOutInSettings},
                                           LogoutCase{"Forced", &HomeAcrossLoginsTest::forcedLogoutOnPull}),
                         [](const auto& info) { return std::string(info.param.name); });

// A report that was on its way when the user logged out is not shown to the next person: the
// reply is heard, then the logout runs before the reply's queued step.
TEST_F(HomeAcrossLoginsTest, AReportLandingAfterTheLogoutIsDropped) {
    addDriver(kUnit);
    launchOnHome();
    const Panel before = panel();
    logInOnTheMyTab();
    const std::string body = R"({"errCode":"0","totalMile":"999","unreadNum":"5","colorDesc":"x"})";
    home->getData(fnd::Bytes(body.begin(), body.end()), 105, 1, 0);
    clearLoginState();
    driver.settle();
    EXPECT_EQ(panel(), before);
    EXPECT_FALSE(HomePageViewController::getMainData());
}

}  // namespace
