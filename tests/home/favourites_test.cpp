// The favourites pages over the home page: the group page with its tip, the buttons' first
// states from "MAIN_MENU", and switching an entry, which changes the grid and the stored list
// before the button flips.

#include <gtest/gtest.h>

#include "HomeFixture.h"
#include "home/VQAddInterestsController.h"
#include "home/VQInterestForCarController.h"
#include "home/VQInterestForMyController.h"
#include "home/VQInterestForQueryController.h"
#include "ui/DriverTables.h"

namespace {

using hometest::HomeTest;

// Walks from the home grid's add tile to a group page and on to one of its entry pages, using the
// driver's taps and row selections. The entry buttons are judged by the names of their images, and
// switching is followed through the notifications to the grid and the stored list. The home page
// has to be open and on top before a group is opened, so the tests pop to the root between groups.
class FavouritesTest : public HomeTest {
  protected:
    // Row 0 is the car group, 1 the queries and 2 the user's own. The final cast gives null when
    // another page is on top, so callers assert the result before using it.
    template <class T>
    std::shared_ptr<T> openGroup(int row) {
        EXPECT_TRUE(driver.tap(home->grid().addButton.lock()->button));
        driver.settle();
        auto groups = std::dynamic_pointer_cast<VQAddInterestsController>(top());
        EXPECT_TRUE(groups);
        if (!groups) return nullptr;
        EXPECT_TRUE(ui::drive::selectRow(driver, groups->tableView(), {0, row}));
        driver.settle();
        return std::dynamic_pointer_cast<T>(top());
    }
    // Dereferences selectBtns, so it suits only pages that have set it; the group page leaves it
    // empty.
    static std::vector<std::string> states(const VQPreferenceTableViewController& page) {
        std::vector<std::string> out;
        for (const auto& b : *page.selectBtns) out.push_back(b->currentImage()->name());
        return out;
    }
};

TEST_F(FavouritesTest, GroupPageAndFirstStates) {
    open();
    ASSERT_TRUE(driver.tap(home->grid().addButton.lock()->button));
    driver.settle();
    auto groups = std::dynamic_pointer_cast<VQAddInterestsController>(top());
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups->title(), "添加我的最爱");
    EXPECT_EQ(groups->interests, (std::vector<std::string>{"爱车", "预约查询", "我的"}));
    EXPECT_FALSE(groups->selectBtns);
    EXPECT_TRUE(driver.find("  温馨提示，选择添加后，即可显示在首页哦！"));
    EXPECT_TRUE(stack->hidesBottomBarNow());
    stack->popToRootViewControllerAnimated(false);
    driver.settle();

    auto car = openGroup<VQInterestForCarController>(0);
    ASSERT_TRUE(car);
    EXPECT_TRUE(stack->hidesBottomBarNow());
    // Three of the four default entries belong to this page and come first; the fourth, "违章查询", is
    // the third entry of the query page.
    EXPECT_EQ(states(*car), (std::vector<std::string>{"选择", "选择", "选择", "未选择", "未选择", "未选择"}));
    stack->popToRootViewControllerAnimated(false);
    auto query = openGroup<VQInterestForQueryController>(1);
    ASSERT_TRUE(query);
    EXPECT_EQ(states(*query), (std::vector<std::string>{"未选择", "未选择", "选择", "未选择", "未选择"}));
    stack->popToRootViewControllerAnimated(false);
    auto mine = openGroup<VQInterestForMyController>(2);
    ASSERT_TRUE(mine);
    EXPECT_EQ(states(*mine), std::vector<std::string>(7, "未选择"));
    EXPECT_EQ(stack->navigationBar()->titleTextAttributes().color, ui::Color::rgb255(0, 174, 239));
}

TEST_F(FavouritesTest, SwitchingChangesTheGridAndTheListFirst) {
    open();
    auto car = openGroup<VQInterestForCarController>(0);
    ASSERT_TRUE(car);
    auto navigation = (*car->selectBtns)[3];

    // Heard after the home page's own observer: the list has changed, the button not yet.
    std::vector<std::string> seen;
    // The observer is registered through a weak pointer, so this one must stay in scope for the
    // callbacks to come. Being declared last, it is also destroyed before the vector and the
    // button that the callback uses by reference.
    auto probe = std::make_shared<int>(0);
    for (const char* name : {"ADD_MENU_BUTTON", "DELETE_MENU_BUTTON"}) {
        fnd::notifications().addObserver(std::weak_ptr<void>(probe), name, [&](const fnd::Notification& n) {
            seen.push_back(n.name + " " + fnd::toJson(mainMenu()) +
                           (navigation->isSelected() ? " on" : " off"));
        });
    }
    // The first switch goes through the row and the second through the button itself, so both ways
    // are covered.
    ASSERT_TRUE(ui::drive::selectRowWithText(driver, car->tableView(), "导航"));
    EXPECT_TRUE(navigation->isSelected());
    EXPECT_EQ(navigation->currentImage()->name(), "选择");
    EXPECT_EQ(tileNames(),
              (std::vector<std::string>{"行程分析", "车辆状态", "车辆位置", "违章查询", "导航", "+"}));
    ASSERT_TRUE(driver.tap(navigation));
    EXPECT_FALSE(navigation->isSelected());
    EXPECT_EQ(navigation->currentImage()->name(), "未选择");
    // Lets the deletion's 0.2 second animation end before the tiles are listed.
    rt.advance(0.2);
    EXPECT_EQ(tileNames(), (std::vector<std::string>{"行程分析", "车辆状态", "车辆位置", "违章查询", "+"}));
    EXPECT_EQ(seen, (std::vector<std::string>{
                        R"(ADD_MENU_BUTTON ["行程分析","车辆状态","车辆位置","违章查询","导航"] off)",
                        R"(DELETE_MENU_BUTTON ["行程分析","车辆状态","车辆位置","违章查询"] on)"}));

    // A chosen entry switched off and on again goes to the end.
    auto status = (*car->selectBtns)[1];
    // No time passes between the two taps, so the entry is added again while its deletion is still
    // under way.
    ASSERT_TRUE(driver.tap(status));
    ASSERT_TRUE(driver.tap(status));
    rt.advance(0.2);
    EXPECT_EQ(mainMenu(), fnd::Value::array({"行程分析", "车辆位置", "违章查询", "车辆状态"}));
    EXPECT_EQ(tileNames(), (std::vector<std::string>{"行程分析", "车辆位置", "违章查询", "车辆状态", "+"}));
}

}  // namespace
