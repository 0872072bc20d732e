// What a tap on a tile opens, through the page: the gates in each state, the journal code, the
// tab bar hidden only around the push, and a name without a scene opening nothing.

#include <gtest/gtest.h>

#include "HomeFixture.h"
#include "connection/MemberProfile.h"
#include "connection/MemberProfileKeys.h"
#include "home/HomeRules.h"
#include "home/VQAddInterestsController.h"

namespace {

using hometest::HomeTest;

class HomeNavigationTest : public HomeTest {
  protected:
    // Taps the tile and returns the class of the page on top afterwards ("" when nothing moved).
    std::string tapTile(const std::string& name) {
        const size_t depth = stack->viewControllers().size();
        auto t = name == "+" ? home->grid().addButton.lock() : tile(name);
        EXPECT_TRUE(t) << name;
        if (!t) return "?";
        // A finger reaches only the page of tiles on screen.
        auto area = home->secondScrollView.lock();
        area->setContentOffset({home::pageOf(static_cast<int>(t->index)) * area->bounds().width(), 0});
        EXPECT_TRUE(driver.tap(t->button)) << name;
        driver.settle();
        EXPECT_FALSE(home->hidesBottomBarWhenPushed());
        if (stack->viewControllers().size() == depth) return "";
        auto page = top();
        EXPECT_TRUE(stack->hidesBottomBarNow()) << name;
        stack->popToRootViewControllerAnimated(false);
        driver.settle();
        // The scene it was made from, else its class (placeholders by the class they stand for).
        if (!page->sceneIdentifier().empty()) return page->sceneIdentifier();
        const std::string cls = page->className();
        return cls.rfind("placeholder::", 0) == 0 ? cls.substr(13) : cls;
    }
};

TEST_F(HomeNavigationTest, LoggedOut) {
    fnd::defaults().set(appkeys::kMainMenu, fnd::Value::array({"导航", "违章查询", "4S店查询", "紧急救援",
                                                               "行程分析", "系统设置"}));
    open();
    EXPECT_EQ(tapTile("导航"), "导航");
    EXPECT_EQ(tapTile("违章查询"), "违章查询");
    EXPECT_EQ(tapTile("4S店查询"), "4S店查询");
    EXPECT_EQ(tapTile("紧急救援"), "紧急救援");
    EXPECT_EQ(tapTile("行程分析"), "登录");
    EXPECT_EQ(tapTile("系统设置"), "登录");
    EXPECT_EQ(tapTile("+"), "VQAddInterestsController");
}

TEST_F(HomeNavigationTest, LoggedInGatesAndJournal) {
    fnd::defaults().set(appkeys::kMainMenu, fnd::Value::array({"车辆状态", "导航", "紧急救援", "代办预约",
                                                               "保养维修预约", "系统设置", "别的"}));
    logIn({{"userId", "20000001"}, {"vin", hometest::kVin}, {"dcmNo", ""}});
    open();
    ASSERT_EQ(alerts(), std::vector<std::string>{"您还没有绑定Movaro|请到系统设置里面绑定Movaro"});
    ASSERT_TRUE(driver.answerAlert("确定"));
    const size_t alertsBefore = alerts().size();

    EXPECT_EQ(tapTile("车辆状态"), "");
    ASSERT_EQ(alerts().size(), alertsBefore + 1);
    EXPECT_EQ(alerts().back(), "您还没有绑定Movaro|请到系统设置里面绑定Movaro");
    ASSERT_TRUE(driver.answerAlert("确定"));
    EXPECT_EQ(tapTile("导航"), "导航");

    // No member login yet: nothing opens, the login by VIN is queued in the background.
    fnd::defaults().remove(loginByVin::kKorvionIsLogin);
    EXPECT_EQ(tapTile("紧急救援"), "");
    EXPECT_EQ(tapTile("保养维修预约"), "");
    EXPECT_EQ(alerts().size(), alertsBefore + 1);

    fnd::defaults().set(loginByVin::kKorvionIsLogin, "1");
    fnd::defaults().set(member::kIsMember, "0");
    EXPECT_EQ(tapTile("代办预约"), "");
    EXPECT_EQ(alerts().back(), "对不起,此功能仅对会员开放|");
    ASSERT_TRUE(driver.answerAlert("确定"));
    EXPECT_EQ(tapTile("保养维修预约"), "保养维修预约");
    fnd::defaults().set(member::kIsMember, "1");
    EXPECT_EQ(tapTile("代办预约"), "代办预约");
    EXPECT_EQ(tapTile("紧急救援"), "RescueViewController");
    EXPECT_EQ(tapTile("别的"), "");  // no such scene: nothing opens

    const auto journal = vtest::journalFirstNumbers();
    const std::vector<std::string> expected = {"sy08", "sy10", "sy12", "sy14",
                                               "sy13", "sy14", "sy13", "sy12"};
    std::vector<std::string> taps;
    for (const auto& code : journal) {
        if (code.rfind("sy", 0) == 0 && code != "sy25" && code != "sy01") taps.push_back(code);
    }
    EXPECT_EQ(taps, expected);
}

TEST_F(HomeNavigationTest, PanelButtonAndBarButtons) {
    logIn();
    auto page = open();
    ASSERT_TRUE(driver.tap("detailAnalysisButton"));
    driver.settle();
    EXPECT_EQ(top()->sceneIdentifier(), "行程分析");
    EXPECT_FALSE(page->hidesBottomBarWhenPushed());
    stack->popToRootViewControllerAnimated(false);
    driver.settle();
    page->rightBarButtonClick();
    driver.settle();
    EXPECT_EQ(top()->sceneIdentifier(), "消息中心");
    stack->popToRootViewControllerAnimated(false);
    page->leftBarButtonClick();
    driver.settle();
    EXPECT_EQ(top()->sceneIdentifier(), "个人中心");
    auto journal = vtest::journalFirstNumbers();
    journal.erase(std::remove_if(journal.begin(), journal.end(),
                                 [](const std::string& c) {
                                     return c.rfind("sy", 0) != 0 || c == "sy25" || c == "sy01";
                                 }),
                  journal.end());
    EXPECT_EQ(journal, (std::vector<std::string>{"sy05", "sy04", "sy03"}));
}

}  // namespace
