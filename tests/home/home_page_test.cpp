// The home page's spine against the local service: what a load sends in each login state, the
// refresh indicator and a pull, the reply dispatch with its queued half, the panel from the
// car's report, the layout at 480 and 568 points and the panel on every screen size, a login
// while the page is loaded asking as a load does, and the vehicle data cleared at logout.

#include <gtest/gtest.h>

#include "HomeFixture.h"
#include "connection/SHAHelper.h"
#include "connection/clearLoginState.h"
#include "foundation/RunLoop.h"
#include "ui/DriverTables.h"
#include "ui/Screen.h"
#include "ui/Text.h"

namespace {

using hometest::HomeTest;
using hometest::kUnit;

class HomePageTest : public HomeTest {
  protected:
    // Every screen the app is used with.
    static constexpr ui::Size kScreens[] = {{320, 480}, {320, 568}, {375, 667}, {414, 736}};

    // The page loaded and laid out on a screen of that size.
    std::shared_ptr<HomePageViewController> loadOn(ui::Size screen) {
        ui::screen::set(screen.width, screen.height);
        auto page = std::dynamic_pointer_cast<HomePageViewController>(
            board->instantiateViewControllerWithIdentifier(HomePageViewController::kSceneId));
        page->loadViewIfNeeded();
        page->view()->layoutIfNeeded();
        return page;
    }
};

enum class LoginState { LoggedOut, Unbound, NoUnitKey, Bound };

class HomeLoadTest : public HomeTest, public ::testing::WithParamInterface<LoginState> {};

size_t unboundAlerts(const std::vector<std::string>& shown) {
    return static_cast<size_t>(
        std::count(shown.begin(), shown.end(), std::string("您还没有绑定Movaro|请到系统设置里面绑定Movaro")));
}

TEST_P(HomeLoadTest, RequestsAlertIndicatorAndPull) {
    const LoginState state = GetParam();
    if (state == LoginState::Unbound) logIn({{"userId", "20000001"}, {"dcmNo", ""}});
    if (state == LoginState::NoUnitKey) logIn({{"userId", "20000001"}});
    if (state == LoginState::Bound) logIn();

    auto page = open(false);
    EXPECT_TRUE(page->isRefreshing());
    finishExchanges();
    EXPECT_FALSE(page->isRefreshing());
    EXPECT_EQ(bodiesOf(msg::queryMenuBadges).size(), 1u);
    const auto vehicle = bodiesOf(msg::queryVehicleData);
    const bool asks = state == LoginState::NoUnitKey || state == LoginState::Bound;
    ASSERT_EQ(vehicle.size(), asks ? 1u : 0u);
    if (state == LoginState::Bound) {
        EXPECT_EQ(fnd::stringMember(vehicle[0], "dcmNo"), kUnit);
    }
    if (state == LoginState::NoUnitKey) {
        EXPECT_FALSE(vehicle[0].contains("dcmNo"));
    }
    EXPECT_EQ(unboundAlerts(alerts()), state == LoginState::Unbound ? 1u : 0u);
    if (state == LoginState::Unbound) {
        ASSERT_TRUE(driver.answerAlert("确定"));
    }

    ASSERT_TRUE(ui::drive::pullToRefresh(driver, page->myscrollView.lock()));
    switch (state) {
        case LoginState::LoggedOut:
            EXPECT_FALSE(page->isRefreshing());
            EXPECT_EQ(top()->sceneIdentifier(), "登录");
            EXPECT_FALSE(page->hidesBottomBarWhenPushed());
            break;
        case LoginState::Unbound:
            EXPECT_FALSE(page->isRefreshing());  // stopped at once, with the alert again
            driver.settle();
            EXPECT_EQ(unboundAlerts(alerts()), 2u);
            break;
        default:
            EXPECT_TRUE(page->isRefreshing());
            finishExchanges();
            EXPECT_FALSE(page->isRefreshing());
            EXPECT_EQ(bodiesOf(msg::queryVehicleData).size(), 2u);
            EXPECT_EQ(bodiesOf(msg::queryMenuBadges).size(), 1u);  // a pull asks only for the car
            break;
    }
    EXPECT_EQ(vtest::journalFirstNumbers().empty(), state == LoginState::LoggedOut);
}

INSTANTIATE_TEST_SUITE_P(States, HomeLoadTest,
                         ::testing::Values(LoginState::LoggedOut, LoginState::Unbound, LoginState::NoUnitKey,
                                           LoginState::Bound));

TEST_F(HomePageTest, DemoDriverPanelAndBadges) {
    logIn();
    auto page = open();
    EXPECT_EQ(page->panel().rankLabel.lock()->text(), "打败全国72％的车主");
    EXPECT_EQ(page->panel().oilWearLabel.lock()->text(), "7.9L");
    EXPECT_EQ(page->panel().totalMileage.lock()->text(), "总里程:12345km");
    EXPECT_EQ(page->panel().lastPercent.lock()->text(), "6.0％");
    EXPECT_EQ(page->panel().arrowImageView.lock()->image()->name(), "下箭头");
    std::vector<std::string> stars;
    for (const auto& s : page->panel().starLevel) stars.push_back(s->image()->name());
    EXPECT_EQ(stars, (std::vector<std::string>{"满心.png", "满心.png", "满心.png", "满心.png", "空星.png"}));
    EXPECT_EQ(page->panel().backgroundImageView.lock()->backgroundColor(), ui::Color::rgb255(64, 185, 62));
    EXPECT_EQ(page->panel().roundBackgroundImageView.lock()->image()->name(), "绿色水滴.png");
    EXPECT_FALSE(page->redPointImageView->isHidden());
    EXPECT_EQ(page->panel().RapidAccelerationTimes.lock()->text(), "3");
    EXPECT_EQ(page->panel().RapidBrakeTimes.lock()->text(), "2");
    ASSERT_TRUE(HomePageViewController::getMainData());
    EXPECT_EQ(fnd::parseJson(*HomePageViewController::getMainData()).value_or(nullptr)["avgOilWear"], 7.86);

    // No badge list in this world: every badge hidden, also those the build gave by position.
    for (const auto& t : page->grid().gridItems) EXPECT_TRUE(t->rightTopImageView->isHidden());
}

TEST_F(HomePageTest, ReplyDispatchQueuesTheVehicleDataAndShowsBadgesAfterHidingAll) {
    auto page = open();
    ASSERT_FALSE(HomePageViewController::getMainData());
    logIn();                                      // after the load, which therefore asked for no report
    const auto badges = page->grid().indexArray;  // the service's list, empty in this world
    ASSERT_EQ(badges, fnd::Value::array());
    page->beginRefreshing();

    const std::string good = R"({"errCode":"0","unreadNum":"0","avgOilWearRankPercent":0.5})";
    page->getData(good, 105, 1, 0);
    EXPECT_TRUE(page->isRefreshing());  // the stop is queued too
    EXPECT_FALSE(HomePageViewController::getMainData());
    rt.runUntilIdle();
    EXPECT_FALSE(page->isRefreshing());
    EXPECT_EQ(HomePageViewController::getMainData(), good);
    EXPECT_TRUE(page->redPointImageView->isHidden());
    EXPECT_EQ(page->panel().rankLabel.lock()->text(), "打败全国50％的车主");

    // Error codes, bad bodies and other pairs change nothing but the indicator.
    for (const auto& [body, type, function] : std::vector<std::tuple<std::string, long, long>>{
             {R"({"errCode":"1","avgOilWearRankPercent":0.9})", 105, 1},
             {"not json", 105, 1},
             {R"({"errCode":"0","avgOilWearRankPercent":0.9})", 104, 4},
             {R"({"errCode":"0","listInfo":"x"})", 104, 9},
             {R"({"errCode":"2","listInfo":[{"functionName":"违章查询","flag":"1"}]})", 104, 9}}) {
        page->beginRefreshing();
        page->getData(body, type, function, 0);
        rt.runUntilIdle();
        EXPECT_FALSE(page->isRefreshing()) << body;
        EXPECT_EQ(HomePageViewController::getMainData(), good) << body;
        EXPECT_EQ(page->panel().rankLabel.lock()->text(), "打败全国50％的车主") << body;
    }
    EXPECT_EQ(page->grid().indexArray, badges);

    // The substitute body of an unreadable scrambled reply counts as success.
    page->getData(R"({"errCode":"0","errDesc":""})", 105, 1, 0);
    rt.runUntilIdle();
    EXPECT_EQ(HomePageViewController::getMainData(), R"({"errCode":"0","errDesc":""})");
    EXPECT_FALSE(page->redPointImageView->isHidden());

    // Badges: all hidden at once, the listed ones shown by the queue ("0" keeps the image).
    auto violation = tile("违章查询");  // built at position 3: kind 0, no image
    auto position = tile("车辆位置");   // built at position 2: kind 2, "NEW.png"
    auto status = tile("车辆状态");
    status->rightTopImageView->setHidden(false);
    page->getData(R"({"errCode":"0","listInfo":[{"functionName":"违章查询","flag":"2"},)"
                  R"({"functionName":"车辆位置","flag":"0"},{"functionName":"违章查询","flag":"1"}]})",
                  104, 9, 0);
    for (const auto& t : page->grid().gridItems) EXPECT_TRUE(t->rightTopImageView->isHidden());
    rt.runUntilIdle();
    EXPECT_FALSE(violation->rightTopImageView->isHidden());
    EXPECT_EQ(violation->rightTopImageView->image()->name(), "hot.png");
    EXPECT_FALSE(position->rightTopImageView->isHidden());
    EXPECT_EQ(position->rightTopImageView->image()->name(), "NEW.png");
    EXPECT_TRUE(status->rightTopImageView->isHidden());

    // Each appearance applies the list again and sends nothing.
    const size_t sent = service->socket().received().size();
    violation->rightTopImageView->setHidden(true);
    page->viewWillAppear(false);
    rt.runUntilIdle();
    EXPECT_FALSE(violation->rightTopImageView->isHidden());
    EXPECT_EQ(service->socket().received().size(), sent);
}

TEST_F(HomePageTest, PanelColourBySkin) {
    auto page = open();
    const std::string skinDir = fnd::cachesDirectory() + "/skinVer";
    ASSERT_TRUE(fnd::files::createDirectories(skinDir));
    ASSERT_TRUE(fnd::files::copy(ui::Image::named("quan.png")->path(), skinDir + "/syd01_red.png"));
    struct Case {
        const char* colour;
        bool skin;
        std::optional<ui::Color> backdrop;
        const char* image;  // "" none
        const char* gauge;
    };
    const Case cases[] = {
        {"red", false, ui::Color::rgb255(248, 97, 97), "", "红色水滴.png"},
        {"green", false, ui::Color::rgb255(64, 185, 62), "", "绿色水滴.png"},
        {"violet", false, ui::Color::rgb255(0, 163, 224), "", "quan.png"},
        {"red", true, ui::Color::rgb255(0, 163, 224), "syd01_red.png", "红色水滴.png"},
        {"blue", true, ui::Color::rgb255(0, 163, 224), "", "quan.png"},  // no such file: no image
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.colour) + (c.skin ? " skin" : ""));
        auto backdrop = page->panel().backgroundImageView.lock();
        backdrop->setImage(nullptr);
        backdrop->setBackgroundColor(ui::Color::rgb255(0, 163, 224));
        page->existSkinver = c.skin;
        page->fillDrivingPanel({{"errCode", "0"}, {"color", c.colour}});
        EXPECT_EQ(backdrop->backgroundColor(), c.backdrop);
        const std::string image = backdrop->image() ? backdrop->image()->path() : "";
        if (*c.image) {
            EXPECT_NE(image.find(c.image), std::string::npos) << image;
        } else {
            EXPECT_EQ(image, "");
        }
        EXPECT_EQ(page->panel().roundBackgroundImageView.lock()->image()->name(), c.gauge);
    }
}

TEST_F(HomePageTest, LayoutSplitsAt568) {
    struct Case {
        double height;
        ui::Rect scroll;
        double gauge, detailHeight, dotBottomGap;
    };
    for (const Case& c :
         {Case{480, {0, 64, 320, 372}, 135, 45, 7}, Case{568, {0, 64, 320, 568 - 64 + 44}, 140, 50, 20}}) {
        SCOPED_TRACE(c.height);
        ui::screen::set(320, c.height);
        auto page = std::dynamic_pointer_cast<HomePageViewController>(
            board->instantiateViewControllerWithIdentifier(HomePageViewController::kSceneId));
        page->loadViewIfNeeded();
        auto scroll = page->myscrollView.lock();
        EXPECT_EQ(scroll->frame().y(), c.scroll.y());
        EXPECT_EQ(scroll->frame().height(), c.scroll.height());
        EXPECT_EQ(page->panel().roundBackgroundImageView.lock()->frame().width(), c.gauge);
        EXPECT_EQ(page->panel().detailAnalysisButton.lock()->frame().height(), c.detailHeight);
        const auto backdrop = page->panel().backgroundImageView.lock()->frame();
        EXPECT_EQ(backdrop.height(), c.height / 2 - 64);
        EXPECT_EQ(page->panel().littleRoundImageView.lock()->frame().maxY(),
                  backdrop.maxY() - c.dotBottomGap);
        EXPECT_EQ(page->grid().myFrame.height(), (c.height / 2 - 64) / 2);
        EXPECT_EQ(page->secondScrollView.lock()->frame().y(), backdrop.maxY());
        rt.runUntil([] { return defaultSocket::defaultsocket().scoketdelegates().empty(); });
    }
}

// The three count boxes stand side by side inside the panel on every screen the app is used
// with; at 320 points they keep their designed width and step.
TEST_F(HomePageTest, CountBoxesStandApartOnEveryScreen) {
    for (const ui::Size screen : kScreens) {
        SCOPED_TRACE(screen.width);
        auto page = loadOn(screen);
        const auto rank = page->panel().rankLabel.lock()->frame();
        const auto backdrop = page->panel().backgroundImageView.lock()->frame();
        ASSERT_EQ(page->panel().indexViews.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const auto box = page->panel().indexViews[i]->frame();
            EXPECT_LE(box.maxX(), backdrop.maxX()) << i;
            if (i > 0) {
                EXPECT_GE(box.minX(), page->panel().indexViews[i - 1]->frame().maxX() + 10) << i;
            }
            if (screen.width == 320) {
                EXPECT_DOUBLE_EQ(box.width(), (320.0 / 2 - 30) / 3) << i;
                EXPECT_DOUBLE_EQ(box.minX(),
                                 rank.minX() + static_cast<double>(i) * ((320.0 / 2 - 30) / 3 + 10));
            }
        }
        rt.runUntil([] { return defaultSocket::defaultsocket().scoketdelegates().empty(); });
    }
}

// The consumption is drawn on its ring's centre on every screen the app is used with, the stars
// that grow with the ring stand apart, and "详细分析›" stays on the screen; at 320 points the
// consumption keeps its designed box.
TEST_F(HomePageTest, TheConsumptionSitsOnItsRingOnEveryScreen) {
    for (const ui::Size screen : kScreens) {
        SCOPED_TRACE(screen.width);
        auto page = loadOn(screen);
        page->fillDrivingPanel(hometest::demoReport());
        auto& panel = page->panel();
        auto oil = panel.oilWearLabel.lock();
        ASSERT_EQ(oil->text(), "7.9L");
        oil->setNeedsDisplay();
        oil->displayIfNeeded();
        const auto& ops = oil->displayList().ops;
        auto text = std::find_if(ops.begin(), ops.end(),
                                 [](const ui::DrawOp& op) { return op.kind == ui::DrawOp::Kind::Text; });
        ASSERT_NE(text, ops.end()) << oil->displayList().dump();
        ASSERT_EQ(text->lines, std::vector<std::string>{"7.9L"});
        ASSERT_EQ(text->alignment, ui::TextAlignment::Center);
        const double drawnCentre = oil->convertPoint({text->rect.x() + text->rect.width() / 2, 0}, nullptr).x;
        const auto ring = panel.roundBackgroundImageView.lock()->frameInWindow();
        // Within 5 points: the short screen's ring, 5 points narrower than designed, leaves the text
        // that far right of its centre, as it always stood.
        EXPECT_NEAR(drawnCentre, ring.x() + ring.width() / 2, 5);
        EXPECT_LE(ui::text::width("7.9L", text->font), text->rect.width());
        if (screen.width == 320) {
            EXPECT_EQ(oil->frame().x(), 47.5);
            EXPECT_EQ(oil->frame().width(), 70);
        }
        for (size_t i = 1; i < panel.starLevel.size(); ++i)
            EXPECT_GE(panel.starLevel[i]->frame().minX(), panel.starLevel[i - 1]->frame().maxX()) << i;

        auto detail = panel.detailAnalysisButton.lock();
        detail->layoutIfNeeded();
        const auto arrow = detail->imageView()->frameInWindow();
        EXPECT_LE(arrow.maxX(), screen.width);
        EXPECT_LE(detail->titleLabel()->frameInWindow().maxX(), arrow.minX());
        rt.runUntil([] { return defaultSocket::defaultsocket().scoketdelegates().empty(); });
    }
}

TEST_F(HomePageTest, LogoutClearsTheVehicleData) {
    logIn();
    open();
    ASSERT_TRUE(HomePageViewController::getMainData());
    clearLoginState();
    EXPECT_FALSE(HomePageViewController::getMainData());
}

// A login through the login page while the home page is loaded: the page asks as its load does.
constexpr const char* kPassword = "Drive-2026";

class HomeLoginTest : public HomePageTest {
  protected:
    // The fixture's user with a password and a profile a login accepts; `dcmNo` nothing: no key.
    void giveAccount(const std::optional<std::string>& dcmNo) {
        world->editUser("tester", [&](sim::AccountUser& u) {
            u.passwordDigest = SHAHelper::getSha512(kPassword);
            u.profile = {{"userId", "20000001"},     {"userName", "tester"},     {"vin", hometest::kVin},
                         {"carNo", "沪A12345"},      {"nickName", "老王"},       {"custName", "王五"},
                         {"phoneNo", "13900000009"}, {"email", "w@example.com"}, {"carType", "1"}};
            if (dcmNo) u.profile["dcmNo"] = *dcmNo;
        });
    }
    // The bar button opens the login page for a logged-out user; types and taps as a person.
    // Returns once the login's broadcast has gone out, with the page back on top.
    void logInOnTheLoginPage() {
        home->leftBarButtonClick();
        driver.settle();
        ASSERT_EQ(top()->sceneIdentifier(), home::kLoginScene);
        ASSERT_TRUE(driver.type("userID", "tester").ok);
        ASSERT_TRUE(driver.type("password", kPassword).ok);
        ASSERT_TRUE(driver.tap("loginButton").ok);
        ASSERT_TRUE(rt.runUntil([] { return !fnd::notifications().posted(kUserLoginNotification).empty(); }));
        driver.settle();
        ASSERT_EQ(top(), home);
    }
    std::string rank() const { return home->panel().rankLabel.lock()->text(); }
};

struct LoginCase {
    const char* name;
    std::optional<std::string> dcmNo;          // the profile's unit; nothing: no such key
    std::optional<sim::SocketReply> scripted;  // the vehicle data's reply; nothing: the car's report
    bool asks, figures, unboundAlert;
};

sim::SocketReply brokenReply() {
    auto r = sim::SocketReply::json({{"errCode", "0"}, {"errDesc", "a longer body than what is sent"}});
    r.cutAfter = 90;
    r.ending = sim::SocketReply::Ending::Reset;
    return r;
}
sim::SocketReply silentReply() {
    sim::SocketReply r;
    r.silent = true;
    return r;
}

void PrintTo(const LoginCase& c, std::ostream* os) {
    *os << c.name;
}

class HomeLoginCases : public HomeLoginTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(HomeLoginCases, ALoginAsksAsALoadDoes) {
    const auto& c = GetParam();
    giveAccount(c.dcmNo);
    open();
    ASSERT_EQ(rank(), "打败全国0％的车主");
    ASSERT_FALSE(home->isRefreshing());
    // Every answer waits at a gate, so "before the reply" is certain.
    auto gate = holdReplies(msg::queryVehicleData);
    if (c.scripted) {
        service->socket().setHandler(msg::queryVehicleData,
                                     [gate, reply = *c.scripted](const sim::SocketRequest&) {
                                         gate->wait();
                                         return reply;
                                     });
    }

    logInOnTheLoginPage();
    // Before the reply: the indicator turns and the panel still shows no figures.
    EXPECT_EQ(home->isRefreshing(), c.asks);
    EXPECT_EQ(rank(), "打败全国0％的车主");
    gate->open();
    finishExchanges(120);

    const auto asked = bodiesOf(msg::queryVehicleData);
    ASSERT_EQ(asked.size(), c.asks ? 1u : 0u);
    if (c.asks) {
        EXPECT_EQ(asked[0].contains("dcmNo"), c.dcmNo.has_value());
        if (c.dcmNo) {
            EXPECT_EQ(fnd::stringMember(asked[0], "dcmNo"), *c.dcmNo);
        }
    }
    EXPECT_FALSE(home->isRefreshing());
    EXPECT_EQ(rank(), c.figures ? "打败全国72％的车主" : "打败全国0％的车主");
    EXPECT_EQ(home->panel().totalMileage.lock()->text(), c.figures ? "总里程:12345km" : "总里程:0km");
    EXPECT_EQ(HomePageViewController::getMainData().has_value(), c.figures);
    EXPECT_EQ(unboundAlerts(alerts()), c.unboundAlert ? 1u : 0u);
    if (!c.unboundAlert) {
        EXPECT_TRUE(alerts().empty()) << alerts().front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, HomeLoginCases,
    ::testing::Values(LoginCase{"Bound", kUnit, std::nullopt, true, true, false},
                      LoginCase{"Unbound", "", std::nullopt, false, false, true},
                      LoginCase{"NoUnitKey", std::nullopt, std::nullopt, true, false, false},  // refused
                      LoginCase{"Refused", kUnit,
                                sim::SocketReply::json({{"errCode", "1"}, {"errDesc", "x"}}), true, false,
                                false},
                      LoginCase{"Broken", kUnit, brokenReply(), true, false, false},
                      LoginCase{"TimedOut", kUnit, silentReply(), true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeLoginTest, APageLoadedAfterTheLoginAsksOnceAtItsLoad) {
    giveAccount(kUnit);
    showStack(nullptr);
    PageTest::open<ui::Page>(home::kLoginScene);
    ASSERT_TRUE(driver.type("userID", "tester").ok);
    ASSERT_TRUE(driver.type("password", kPassword).ok);
    ASSERT_TRUE(driver.tap("loginButton").ok);
    finishExchanges();
    ASSERT_EQ(fnd::notifications().posted(kUserLoginNotification).size(), 1u);
    ASSERT_TRUE(bodiesOf(msg::queryVehicleData).empty());

    open();
    EXPECT_EQ(bodiesOf(msg::queryVehicleData).size(), 1u);
    EXPECT_EQ(rank(), "打败全国72％的车主");
}

// A report asked for before a logout belongs to that driver, even when it lands after the next
// account has logged in. The next account has no unit, so no report of its own covers it.
TEST_F(HomeLoginTest, AReportAskedBeforeALogoutNeverReachesTheNextAccount) {
    logIn();
    open();
    ASSERT_EQ(rank(), "打败全国72％的车主");
    auto gate = holdReplies(msg::queryVehicleData);
    ASSERT_TRUE(ui::drive::pullToRefresh(driver, home->myscrollView.lock()));
    ASSERT_TRUE(home->isRefreshing());

    clearLoginState();
    EXPECT_FALSE(home->isRefreshing());  // the pull's answer will not stop it
    EXPECT_EQ(rank(), "打败全国0％的车主");
    // The next account logs in (the service is busy with the held report, so as the login page
    // leaves it): its stored keys and profile, then the broadcast, queued.
    world->addUser({"next", "", "", fnd::Value{{"userId", "20000002"}, {"dcmNo", ""}}, ""});
    logInDirectly("next");
    fnd::dispatchMain([] { fnd::notifications().post(kUserLoginNotification); });
    driver.settle();
    EXPECT_EQ(unboundAlerts(alerts()), 1u);

    gate->open();
    finishExchanges();
    EXPECT_EQ(bodiesOf(msg::queryVehicleData).size(), 2u);  // the load's and the pull's
    EXPECT_EQ(rank(), "打败全国0％的车主");
    EXPECT_EQ(home->panel().totalMileage.lock()->text(), "总里程:0km");
    EXPECT_FALSE(HomePageViewController::getMainData());
    EXPECT_FALSE(home->isRefreshing());
}

}  // namespace
