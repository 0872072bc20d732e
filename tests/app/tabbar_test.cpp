/*
 * Checks the four-tab root on both roads that lead to it, the skin's VQRootViewController and the
 * storyboard's tab bar behind the launch page, and then the pages that open from it. Tests that
 * need a skin, a login or a profile store it before launching, because the road and the icons are
 * settled during the start. Tab items are then compared by title, image name, size and scale. The
 * rest covers scene lookup by name, the hand-over from login to registration, icon resizing, and
 * whether the first rows of the tables lie clear of the bars.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppFixture.h"
#include "account/UserRegistrationTableViewController.h"
#include "account/VQPersonInfoController.h"
#include "app/MainStoryboard.h"
#include "app/TSTabBar.h"
#include "app/VQMyController.h"
#include "connection/MemberProfile.h"
#include "connection/MemberProfileKeys.h"
#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "dealer/VQMyAppointController.h"
#include "home/HomePageViewController.h"
#include "home/SkinPackages.h"
#include "ui/DriverTables.h"
#include "ui/ImageCodec.h"
#include "ui/Label.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "vehicle/ParentViewController.h"
#include "vehicle/VQFlowQueryController.h"

namespace {

using apptest::AppTest;

// The order is the tab order: the tests use the position in this list as the tab index on both
// roads.
const std::vector<std::string> kTitles{"首页", "爱车", "预约查询", "我的"};

// The page on top of the selected tab's stack.
ui::PagePtr selectedPage(const VQRootViewController& root) {
    // A tab that does not hold a navigation stack gives a null page, which then fails the caller's
    // check of the page class.
    auto nav =
        std::dynamic_pointer_cast<ui::NavigationStack>(root.tabBarController()->selectedViewController());
    return nav ? nav->topViewController() : nullptr;
}

// Images are compared by description because two lookups need not give the same object. A missing
// image becomes "none", so two missing ones count as equal.
std::string describe(const ui::ImagePtr& image) {
    return image ? image->describe() : "none";
}

TEST_F(AppTest, SkinRootShowsFourTabsWithSkinIconsAtTheScreensScale) {
    struct Case {
        double screenScale;
        double iconScale;
    };
    // Only a screen at scale 2 gets icons at scale 2. A scale 3 screen falls back to 1, just like
    // a scale 1 screen.
    for (const auto& c : std::vector<Case>{{2.0, 2.0}, {3.0, 1.0}, {1.0, 1.0}}) {
        // Scale, skin files and version all have to be set before restart(), since the icons are
        // drawn while the root page is built.
        ui::screen::set(320, 568, c.screenScale);
        for (const char* file : {"sy25.png", "sy26.png", "sy27.png", "sy28.png"}) writeSkinFile(file);
        fnd::defaults().set(home::kSkinVerKey, "1.2");
        fnd::defaults().synchronize();
        restart();
        auto root = std::dynamic_pointer_cast<VQRootViewController>(driver.keyWindow()->rootViewController());
        ASSERT_TRUE(root);
        auto tbc = root->tabBarController();
        EXPECT_EQ(tbc->selectedIndex(), 0);
        EXPECT_EQ(root->tabBar()->tintColor(), ui::Color::rgb255(255, 0, 0));
        const auto& items = root->tabBar()->items();
        ASSERT_EQ(items.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(items[i].title, kTitles[i]);
            EXPECT_EQ(root->controllersArray()[i]->topViewController()->title(), kTitles[i]);
        }
        // Tab 0's home page has loaded and put its own images on its tab; the others keep the
        // skin's icons until their page is first shown.
        for (size_t i = 1; i < 4; ++i) {
            // The files are numbered from 25 by tab index, so tab 1 uses sy26.png and tab 3 uses
            // sy28.png.
            const auto file = "sy" + std::to_string(25 + i) + ".png";
            ASSERT_TRUE(items[i].image) << i;
            EXPECT_EQ(items[i].image->name(), file);
            EXPECT_EQ(items[i].image->size(), (ui::Size{30, 30}));
            EXPECT_EQ(items[i].image->scale(), c.iconScale) << c.screenScale;
            // The skin's picture itself, redrawn at the icon's pixel size.
            ASSERT_TRUE(items[i].image->pixels()) << i;
            // The size in points stays 30 and the pixels follow the scale: 30 * 2 = 60 wide on the
            // scale 2 screen and 30 on the others.
            EXPECT_EQ(items[i].image->pixels()->width, static_cast<int>(30 * c.iconScale));
            EXPECT_EQ(items[i].selectedImage->size(), (ui::Size{35, 35}));
            EXPECT_EQ(items[i].selectedImage->scale(), c.iconScale);
            // AlwaysOriginal keeps the picture's own colours. As a template image it would be
            // painted over with the red tint checked above.
            EXPECT_EQ(items[i].imageMode, ui::ImageRenderingMode::AlwaysOriginal);
            EXPECT_EQ(items[i].selectedImageMode, ui::ImageRenderingMode::AlwaysOriginal);
        }
        EXPECT_TRUE(std::dynamic_pointer_cast<HomePageViewController>(selectedPage(*root)));
    }
}

TEST_F(AppTest, AMissingSkinIconLeavesATransparentIconAndOpeningATabPutsItsOwnImages) {
    fnd::defaults().set(home::kSkinVerKey, "2");
    launch();
    auto root = std::dynamic_pointer_cast<VQRootViewController>(driver.keyWindow()->rootViewController());
    ASSERT_TRUE(root);
    // This is a copy of the tab's item, so it does not follow later changes and has to be read
    // again after the tab is opened.
    auto item = root->tabBar()->items()[3];
    ASSERT_TRUE(item.image);
    // No skin file was written, so the icon has no name, yet it keeps the full 30 by 30 size.
    EXPECT_EQ(item.image->name(), "");
    EXPECT_EQ(item.image->size(), (ui::Size{30, 30}));

    // Opening the tab loads its page, and the loaded page replaces the skin's icons with its own.
    ASSERT_TRUE(root->tabBarController()->selectTabByUser(3));
    driver.settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<::VQMyController>(selectedPage(*root)));
    item = root->tabBar()->items()[3];
    EXPECT_EQ(item.title, "我的");
    // The bundle has no "我的.png" yet, so the page's own images are empty.
    EXPECT_EQ(describe(item.image), describe(ui::Image::named("我的.png")));
    EXPECT_EQ(describe(item.selectedImage), describe(ui::Image::named("我的-点击.png")));
}

TEST_F(AppTest, SetItemImageIgnoresIndexesOutsideTheTabs) {
    fnd::defaults().set(home::kSkinVerKey, "2");
    launch();
    auto root = std::dynamic_pointer_cast<VQRootViewController>(driver.keyWindow()->rootViewController());
    ASSERT_TRUE(root);
    auto before = root->tabBar()->items();
    auto icon = ui::Image::make("x.png", {10, 10});
    // Valid indexes are 0 to 3, so the test tries one below, the first one past the end, and one
    // far outside.
    for (long index : {-1L, 4L, 100L}) root->setItemImage(icon, icon, "x", index);
    auto after = root->tabBar()->items();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].title, before[i].title);
        // The pointers are compared, so even an equal image put in place of the old one would be
        // noticed.
        EXPECT_EQ(after[i].image, before[i].image);
    }
    // A valid index proves that the calls above were ignored because of their index. The missing
    // selected image does not keep the title and the normal image from being set.
    root->setItemImage(icon, nullptr, "新", 2);
    EXPECT_EQ(root->tabBar()->items()[2].title, "新");
    EXPECT_EQ(root->tabBar()->items()[2].image->name(), "x.png");
}

TEST_F(AppTest, StoryboardRoadShowsTheSameFourTabs) {
    launchToTabBar();
    auto tbc = driver.visibleTabBarController();
    ASSERT_TRUE(tbc);
    ASSERT_EQ(tbc->viewControllers().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const auto& item = tbc->tabBar()->items()[i];
        EXPECT_EQ(item.title, kTitles[i]);
        // Every tab shows its icon from the start, not only the tabs whose page has loaded (a
        // bundle name without a file gives no image).
        const std::string name = kTitles[i];
        ASSERT_TRUE(item.image && item.selectedImage) << name;
        EXPECT_EQ(describe(item.image), describe(ui::Image::named(name + ".png"))) << name;
        EXPECT_EQ(describe(item.selectedImage), describe(ui::Image::named(name + "-点击.png"))) << name;
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<HomePageViewController>(driver.visiblePage()));
    EXPECT_EQ(driver.visiblePage()->title(), "首页");
}

TEST_F(AppTest, EveryNamedSceneAndClassOpensItsRealPage) {
    launch();
    auto board = ui::SceneRegistry::named("Main");
    // Scenes are looked up by text, so a misspelt or unregistered name shows only when the page is
    // asked for. Each name is therefore opened once here.
    for (const char* scene :
         {"MAIN_TABBAR", "HomePageViewController", "VQCarController", "VQQueryController", "VQMyController",
          "登录", "修改密码", "修改手机号", "修改邮箱", "FIND_BACK_MAIL", "行程分析", "车辆状态", "车辆位置",
          "导航", "泊车指引", "违章查询", "意见反馈", "系统设置", "流量查询"})
        EXPECT_TRUE(board->instantiateViewControllerWithIdentifier(scene)) << scene;
    EXPECT_TRUE(std::dynamic_pointer_cast<::ParentViewController>(
        board->instantiateViewControllerWithIdentifier("车辆状态")));
    EXPECT_TRUE(std::dynamic_pointer_cast<::VQFlowQueryController>(
        ui::SceneRegistry::createPage("VQFlowQueryController")));
    // The appointment page can be reached in two ways, by its class name and by its scene name,
    // and both must give the same class.
    EXPECT_TRUE(std::dynamic_pointer_cast<::VQMyAppointController>(
        ui::SceneRegistry::createPage("VQMyAppointController")));
    EXPECT_TRUE(std::dynamic_pointer_cast<::VQMyAppointController>(
        board->instantiateViewControllerWithIdentifier("我的预约")));
}

TEST_F(AppTest, LoginHandsItselfToTheRegistrationPageBehindZHUCE) {
    launch();
    auto login = ui::SceneRegistry::named("Main")->instantiateViewControllerWithIdentifier("登录");
    // The login page needs a navigation stack around it, because the segue's page is expected on
    // top of that stack.
    auto nav = ui::NavigationStack::create(login);
    driver.showRoot(nav);
    driver.settle();
    ASSERT_TRUE(login->performSegueWithIdentifier("ZHUCE"));
    driver.settle();
    auto registration =
        std::dynamic_pointer_cast<::UserRegistrationTableViewController>(nav->topViewController());
    ASSERT_TRUE(registration);
    // The registration page holds the login page only weakly. The lock succeeds here because the
    // login page is still alive, and the two do not keep each other in memory.
    EXPECT_EQ(registration->loginView.lock(), login);
}

TEST(TSTabBar, ResizingDrawsAtScaleTwoOnlyOnAScaleTwoScreen) {
    vtest::TestRuntime rt;
    // The source has its own size and scale, 90 by 90 at 3, so a result that took over either of
    // them would be noticed.
    auto source = ui::Image::make("icon.png", {90, 90}, 3);
    for (double screenScale : {1.0, 2.0, 3.0, 2.5}) {
        ui::screen::set(320, 568, screenScale);
        auto image = TSTabBar::reSizeImage(source, {30, 30});
        EXPECT_EQ(image->size(), (ui::Size{30, 30}));
        // The screen scale must be exactly 2. At 2.5 the image is drawn at 1, so the rule is not
        // "2 or more".
        EXPECT_EQ(image->scale(), screenScale == 2.0 ? 2.0 : 1.0) << screenScale;
        // A null source still gives an image of the requested size, which is how a missing skin
        // icon becomes a transparent one.
        EXPECT_EQ(TSTabBar::reSizeImage(nullptr, {35, 35})->size(), (ui::Size{35, 35}));
    }
}

}  // namespace

namespace {

// The first row of a table at rest: below the navigation bar, above the tab bar, open to a tap.
void expectFirstRowUncovered(ui::Driver& driver, const std::shared_ptr<ui::TableView>& table,
                             const std::string& label) {
    // A failed ASSERT leaves only this helper, and the calling test goes on with its next table.
    // The label tells which page failed.
    ASSERT_TRUE(table) << label;
    EXPECT_EQ(table->contentOffset().y, table->minimumContentOffset().y) << label;
    auto cell = table->cellForRow({0, 0});
    ASSERT_TRUE(cell) << label;
    const auto frame = cell->frameInWindow();
    // The covered area at the top is the status bar and the navigation bar together. The row may
    // touch its lower edge but not reach above it.
    const double barBottom = ui::NavigationStack::kStatusBarHeight + ui::NavigationStack::kBarHeight;
    EXPECT_GE(frame.minY(), barBottom) << label;
    auto tab = driver.visibleTabBarController();
    // The tab bar takes away its height only while it is shown. On a page that hides it, the row
    // may reach down to the screen's lower edge.
    const double tabTop = ui::screen::bounds().height() -
                          (tab && !tab->isTabBarHidden() ? ui::TabBarController::kTabBarHeight : 0);
    EXPECT_LE(frame.maxY(), tabTop) << label;
    // A finger on the row's middle lands on the row, not on a bar.
    const auto b = cell->bounds();
    // Converting to a null view gives window coordinates, which the window's hit test works in.
    // The hit may be a view inside the cell, hence the descendant check.
    auto hit = driver.keyWindow()->hitTest(cell->convertPoint({b.midX(), b.midY()}, nullptr));
    EXPECT_TRUE(hit && hit->isDescendantOf(cell.get()))
        << label << ": " << (hit ? hit->className() : "nothing");
}

TEST_F(AppTest, TheFirstRowOfEveryMenuAndOfThePersonalPageRestsUncovered) {
    // The login flags and the profile are stored before the launch, so the menus and the personal
    // page are built for a logged-in member.
    fnd::defaults().set(session::kLoggedInKey, "1");
    fnd::defaults().set(loginByVin::kKorvionIsLogin, "1");
    fnd::defaults().set(member::kIsMember, "1");
    ASSERT_TRUE(ProfileFile::write({{"userId", "10000001"}, {"userName", "volma"}, {"custName", "李明"}}));
    launchToTabBar();
    auto tab = driver.visibleTabBarController();
    ASSERT_TRUE(tab);
    std::shared_ptr<VQBaseTableViewController> mine;
    for (size_t i = 1; i < tab->viewControllers().size(); ++i) {  // the first tab is the home page
        // Selecting a tab loads its page, and settling lets the layout finish before any frame is
        // measured.
        tab->setSelectedIndex(static_cast<int>(i));
        driver.settle();
        auto nav = std::dynamic_pointer_cast<ui::NavigationStack>(tab->selectedViewController());
        ASSERT_TRUE(nav);
        auto menu = std::dynamic_pointer_cast<VQBaseTableViewController>(nav->topViewController());
        ASSERT_TRUE(menu) << i;
        expectFirstRowUncovered(driver, menu->tableView(), menu->title());
        // The loop keeps the page of class VQMyController, because the personal page is opened
        // from its first row afterwards.
        if (std::dynamic_pointer_cast<VQMyController>(menu)) mine = menu;
    }
    ASSERT_TRUE(mine);
    ASSERT_TRUE(ui::drive::selectRow(driver, mine->tableView(), {0, 0}));
    driver.settle();
    auto person =
        std::dynamic_pointer_cast<VQPersonInfoController>(mine->navigationController()->topViewController());
    ASSERT_TRUE(person);
    expectFirstRowUncovered(driver, person->view()->findByName<ui::TableView>("tableView"), person->title());
}

}  // namespace
