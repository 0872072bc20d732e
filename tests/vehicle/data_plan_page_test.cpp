// The data-plan page against the local service: the plan of the user's card as a ring and two
// labels, the no-data view after a refusal or a failed connection, and the signed top-up link.
#include "DeviceFixture.h"
#include "connection/DeploymentKeys.h"
#include "connection/TopUpAddress.h"
#include "foundation/Clock.h"
#include "foundation/Device.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "vehicle/VQFlowQueryController.h"

namespace vehicletest {
namespace {

class DataPlanPageTest : public DeviceTest {
  protected:
    // Returns once the plan request has ended, in a reply or a failure, so a test sees the
    // finished page and not the waiting one.
    std::shared_ptr<VQFlowQueryController> openPage() {
        auto page = open<VQFlowQueryController>(VQFlowQueryController::kSceneId);
        finishExchanges();
        return page;
    }
};

TEST_F(DataPlanPageTest, TheCardsPlanShowsAsRingAndLabels) {
    ProfileFile::update([](fnd::Value& p) { p["phoneNo"] = "13800000001"; });
    // The clock is read before opening, and the request carries it as whole seconds, since the
    // cast drops the fraction.
    const double now = rt.now();
    auto page = openPage();
    const auto bodies = bodiesOf(msg::queryDataPlan);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], (fnd::Value{{"phoneNo", "13800000001"},
                                     {"cardNo", kCard},
                                     {"time", std::to_string(static_cast<long>(now))}}));
    EXPECT_EQ(textOf(page, "usedLabel"), "已用流量:250 M");
    EXPECT_EQ(textOf(page, "spareLabel"), "剩余流量:750 M");
    ASSERT_TRUE(page->progress);
    // 250 used of 1000 gives 0.25: the ring shows the used share, not the 750 that are left.
    EXPECT_FLOAT_EQ(page->progress->haveFinished(), 0.25f);
    EXPECT_FALSE(page->MYactivity->isAnimating());
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(journalEvents(), std::vector<std::string>{"yy06"});
}

TEST_F(DataPlanPageTest, ARefusalOrNoConnectionShowsTheNoDataViewAndTheButton) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* alert;
    };
    // The cases run in this order on one world, and nothing is undone between them. The first
    // breaks the card number, the second puts it back so that the total of 0 is the only cause,
    // and the third cuts the connection and so has to come last.
    const Case cases[] = {
        {"unknown card", [&] { world->editCar(kVin, [](fnd::Value& car) { car["sim"]["cardNo"] = "89"; }); },
         "流量查询失败|"},
        {"total 0",
         [&] {
             world->editCar(kVin, [](fnd::Value& car) {
                 car["sim"]["cardNo"] = kCard;
                 car["dataPlan"] = {
                     {"totalInitValue", "0"}, {"totalSpareValue", "0"}, {"totalUsedValue", "0"}};
             });
         },
         nullptr},
        {"no service", [&] { fnd::defaults().set(scoketDelegate::kPortKey, 1); },  // nothing listens there
         "连接服务器失败|请检查网络"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // alerts() keeps the alerts of earlier cases, so only those after this count belong to the
        // present one. With a total of 0 there must be none.
        const size_t before = alerts().size();
        auto page = openPage();
        EXPECT_EQ(textOf(page, "usedLabel"), "暂无数据");
        EXPECT_EQ(textOf(page, "spareLabel"), "暂无数据");
        ASSERT_TRUE(page->progress);
        // A negative share marks missing data; 0 would read as a plan of which nothing is used
        // yet.
        EXPECT_LT(page->progress->haveFinished(), 0);
        EXPECT_EQ(page->totalInitValue, "0");
        EXPECT_TRUE(page->view()->findByName<ui::Button>("addFlowButton"));
        EXPECT_FALSE(page->MYactivity->isAnimating());
        const auto all = alerts();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
                  c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
        // Answered so that the alert does not lie over the page of the next case.
        if (c.alert) {
            EXPECT_TRUE(driver.answerAlert("确定").ok);
        }
        stack->popToRootViewControllerAnimated(false);
        driver.settle();
    }
}

TEST_F(DataPlanPageTest, TheTopUpButtonOpensTheSignedAddressOfTheCard) {
    auto page = openPage();
    rt.advance(0.5);
    ASSERT_TRUE(driver.tap("addFlowButton").ok);
    const auto opened = fnd::urlOpener().opened();
    ASSERT_EQ(opened.size(), 1u);
    // The expected address is made by the same function from the card, the deployment settings and
    // the clock, so this checks what goes into the signing and not the signing itself.
    EXPECT_EQ(opened[0], topup::signedAddress(fnd::setting(deployment::kTopUpPageAddress), kCard,
                                              fnd::setting(deployment::kTopUpAccount),
                                              fnd::setting(deployment::kTopUpSignText), rt.now()));
    // The sign text must not be readable in the address. The comparison above could not show this,
    // as both sides come from signedAddress.
    EXPECT_EQ(opened[0].find(fnd::setting(deployment::kTopUpSignText)), std::string::npos);
    ASSERT_TRUE(driver.back().ok);
    // yy0602 belongs to the top-up button and yy0601 to going back.
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"yy06", "yy0602", "yy0601"}));
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

// Without a card number there is no card to top up: the button opens nothing.
TEST_F(DataPlanPageTest, WithoutACardNumberTheTopUpButtonOpensNothing) {
    ASSERT_TRUE(ProfileFile::update([](fnd::Value& p) { p["cardNo"] = ""; }));
    openPage();
    // The service knows no plan for no card.
    EXPECT_EQ(alerts(), std::vector<std::string>{"流量查询失败|"});
    ASSERT_TRUE(driver.answerAlert("确定").ok);
    const auto tap = driver.tap("addFlowButton");
    ASSERT_TRUE(tap.ok) << tap.reason;
    EXPECT_TRUE(fnd::urlOpener().opened().empty());
    // The press is still recorded although no address is opened.
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"yy06", "yy0602"}));
}

TEST_F(DataPlanPageTest, TheTopUpButtonIsReachableOnEveryWayIn) {
    // A tab's first page pushes the data-plan page as the menus do (hiding the tab bar for it)
    // or as the home page's reminder does (a plain push), on a short and a tall screen.
    struct Case {
        const char* how;
        bool pusherHidesTabBar;
        double width, height;
    };
    const Case cases[] = {
        {"menu, 320x480", true, 320, 480},
        {"reminder, 320x480", false, 320, 480},
        {"reminder, 320x568", false, 320, 568},
        {"reminder, 414x736", false, 414, 736},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The size is set before the pages are built, so that they are laid out for it.
        ui::screen::set(c.width, c.height);
        auto first = std::make_shared<ui::Page>();
        auto tabStack = ui::NavigationStack::create(first);
        auto tabs = ui::TabBarController::create();
        tabs->setViewControllers({tabStack});
        driver.showRoot(tabs);
        driver.settle();

        auto page = std::dynamic_pointer_cast<VQFlowQueryController>(
            board->instantiateViewControllerWithIdentifier(VQFlowQueryController::kSceneId));
        ASSERT_TRUE(page);
        // Set for this one push and taken back at once, so it governs the pushed page and does not
        // stay on the first page.
        first->setHidesBottomBarWhenPushed(c.pusherHidesTabBar);
        tabStack->pushViewController(page, true);
        first->setHidesBottomBarWhenPushed(false);
        finishExchanges();

        auto button = page->view()->findByName<ui::Button>("addFlowButton");
        ASSERT_TRUE(button);
        // A tap lands only on what is on top where the person's finger goes.
        const size_t opened = fnd::urlOpener().opened().size();
        const auto tap = driver.tap(button);
        EXPECT_TRUE(tap.ok) << tap.reason;
        // The opener's list grows from round to round, so one more than before is expected, not
        // exactly one.
        EXPECT_EQ(fnd::urlOpener().opened().size(), opened + 1);
    }
    // The loop leaves the last case's 414x736 behind, so 320x568 is set again at the end.
    ui::screen::set(320, 568);
}

}  // namespace
}  // namespace vehicletest
