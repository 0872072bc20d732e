// The home tab stays loaded while people log in and out on the 我的 tab. A login asks the service
// for the account's figures as a start does, so the panel and 行程分析 show them without a pull or
// a restart; a logout, from the settings page or forced by the service, puts the driving panel back
// as it was before any report, and the next account then sees its own figures, none of the
// previous driver's.
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "connection/Messages.h"
#include "connection/SHAHelper.h"
#include "connection/SessionKeys.h"
#include "connection/clearLoginState.h"
#include "home/HomePageViewController.h"
#include "service/Handlers.h"
#include "ui/DriverTables.h"
#include "ui/Label.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"

namespace {

constexpr const char* kVin = "VMAAB12C7D4000001";
constexpr const char* kUnit = "969400000001";
constexpr const char* kPassword = "Drive-2026";
// A second account with a car of its own.
constexpr const char* kOtherVin = "VMAAB12C7D4000002";
constexpr const char* kOtherUnit = "969400000002";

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

    // The account "driver" with the unit `dcmNo` in its profile, and its car reporting.
    void addDriver(const std::string& dcmNo) {
        addAccount("driver", "20000009", kVin, dcmNo);
        addCar(kVin, kUnit, report("12345.6", "3", 0.72, 7.86, 8.4, "green", "驾驶习惯良好", "3", "1", "2"));
    }
    // The account "other" and its own car, whose figures differ in every field.
    void addOtherDriver() {
        addAccount("other", "20000010", kOtherVin, kOtherUnit);
        addCar(kOtherVin, kOtherUnit,
               report("888.4", "0", 0.31, 6.5, 5.2, "red", "急刹车偏多", "7", "5", "9"));
    }
    static fnd::Value report(const char* mile, const char* unread, double rank, double oil, double lastOil,
                             const char* colour, const char* description, const char* steps,
                             const char* turns, const char* brakes) {
        return {{"totalMile", mile},        {"unreadNum", unread},       {"avgOilWearRankPercent", rank},
                {"avgOilWear", oil},        {"lastAvgOilWear", lastOil}, {"color", colour},
                {"colorDesc", description}, {"curStepTimes", steps},     {"curTurnTimes", turns},
                {"curBrakeTimes", brakes}};
    }
    void addCar(const std::string& vin, const std::string& unit, const fnd::Value& status) {
        world->editCar(vin, [&](fnd::Value& car) {
            car["unit"] = {{"dcmNo", unit}};
            car["status"] = status;
        });
    }
    void addAccount(const std::string& name, const std::string& userId, const std::string& vin,
                    const std::string& dcmNo) {
        world->addUser({name, vin, SHAHelper::getSha512(kPassword),
                        fnd::Value{{"userId", userId},
                                   {"userName", name},
                                   {"vin", vin},
                                   {"dcmNo", dcmNo},
                                   {"carNo", "沪A12345"},
                                   {"nickName", "老王"},
                                   {"custName", "王五"},
                                   {"phoneNo", "13900000009"},
                                   {"email", "w@example.com"},
                                   {"carType", "1"},
                                   {"gender", "男"}},
                        ""});
    }

    void launchOnHome() {
        launchToTabBar();
        home = std::dynamic_pointer_cast<HomePageViewController>(driver.visiblePage());
        ASSERT_TRUE(home);
        finishExchanges();
    }

    // 我的 → 个人中心 opens the login page for a logged-out user; types and taps as a person,
    // then comes back to the home tab.
    void logInOnTheMyTab(const std::string& name = "driver") {
        ASSERT_TRUE(driver.selectTab(3).ok);
        driver.settle();
        tapRow("个人中心");
        ASSERT_TRUE(driver.type("userID", name).ok);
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
    static Panel otherFigures() {
        return {
            "打败全国31％的车主", "6.5L", "总里程:888km", "7", "5", "9", "25.0％", "急刹车偏多", false, 2};
    }
    // The total mileage 爱车 → 行程分析 shows (logged in), then back to the home tab.
    std::string tripAnalysisMileage() {
        EXPECT_TRUE(driver.selectTab(1).ok);
        driver.settle();
        tapRow("行程分析");
        auto label = driver.find<ui::Label>("totalMileLabel");
        EXPECT_TRUE(label);
        const std::string shown = label ? label->text() : "";
        EXPECT_TRUE(driver.back().ok);
        driver.settle();
        backToHome();
        return shown;
    }

    std::shared_ptr<HomePageViewController> home;
};

TEST_F(HomeAcrossLoginsTest, ALoginBringsTheFiguresToHomeAndTripAnalysisWithoutAPull) {
    addDriver(kUnit);
    launchOnHome();
    EXPECT_EQ(panel(), (Panel{"打败全国0％的车主", "0.0L", "总里程:0km", "0", "0", "0", "", "", false, 0}));

    logInOnTheMyTab();
    const auto asked = bodiesOf(msg::queryVehicleData);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(fnd::stringMember(asked[0], "dcmNo"), kUnit);
    EXPECT_EQ(panel(), demoFigures());
    EXPECT_FALSE(home->isRefreshing());
    EXPECT_TRUE(HomePageViewController::getMainData());
    EXPECT_EQ(tripAnalysisMileage(), "12345公里");

    // A pull still asks again.
    pull();
    EXPECT_EQ(bodiesOf(msg::queryVehicleData).size(), 2u);
    EXPECT_EQ(panel(), demoFigures());
}

// Both ways out, then another account logs in: the panel and 行程分析 show that account's figures
// and nothing of the previous driver's.
struct LogoutCase {
    const char* name;
    void (HomeAcrossLoginsTest::*logOut)();
};

class HomeLogoutCases : public HomeAcrossLoginsTest, public ::testing::WithParamInterface<LogoutCase> {};

TEST_P(HomeLogoutCases, TheNextAccountSeesOnlyItsOwnFigures) {
    addDriver(kUnit);
    addOtherDriver();
    launchOnHome();
    const Panel before = panel();
    logInOnTheMyTab();
    ASSERT_EQ(panel(), demoFigures());

    (this->*GetParam().logOut)();
    EXPECT_EQ(panel(), before);
    EXPECT_FALSE(home->isRefreshing());
    EXPECT_FALSE(HomePageViewController::getMainData());
    EXPECT_EQ(home->panel().roundBackgroundImageView.lock()->image()->name(), "quan.png");
    EXPECT_EQ(home->panel().backgroundImageView.lock()->backgroundColor(), ui::Color::rgb255(0, 163, 224));
    const size_t askedAfterLogout = bodiesOf(msg::queryVehicleData).size();

    logInOnTheMyTab("other");
    const auto asked = bodiesOf(msg::queryVehicleData);
    ASSERT_EQ(asked.size(), askedAfterLogout + 1);
    EXPECT_EQ(fnd::stringMember(asked.back(), "dcmNo"), kOtherUnit);
    EXPECT_EQ(panel(), otherFigures());
    EXPECT_EQ(home->panel().backgroundImageView.lock()->backgroundColor(), ui::Color::rgb255(248, 97, 97));
    EXPECT_EQ(tripAnalysisMileage(), "888公里");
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
