// The launch page on the virtual clock: the guide on the first start, the two-second wait on
// later ones, and the tab bar afterwards.

#include <gtest/gtest.h>

#include "LaunchFixture.h"
#include "app/OpenViewController.h"
#include "ui/DriverTables.h"
#include "ui/ScrollView.h"

namespace {

// No update on offer (the world's default), so no alert covers the page.
using LaunchPageTest = launchtest::LaunchTest;

TEST_F(LaunchPageTest, FirstStartShowsTheGuideUntilTheFourthPageIsTapped) {
    show();
    EXPECT_FALSE(page->isSecond);
    ASSERT_TRUE(driver.find("startImage"));
    auto guide = driver.find<ui::ScrollView>("mySV");
    auto dots = driver.find<ui::PageControl>("bottomPC");
    ASSERT_TRUE(guide && dots);
    EXPECT_TRUE(guide->isPagingEnabled());
    EXPECT_EQ(guide->contentSize().width, 4 * guide->bounds().size.width);
    EXPECT_EQ(dots->numberOfPages(), 4);
    EXPECT_EQ(dots->currentPage(), 0);
    // Seen as soon as it shows: a start ended now skips the guide next time.
    EXPECT_EQ(fnd::defaults().storedSnapshot()[OpenViewController::kSecondKey], "YES");

    ASSERT_TRUE(ui::drive::swipeToPage(driver, guide, 1));
    EXPECT_EQ(dots->currentPage(), 1);
    guide->setContentOffset({1.5 * guide->bounds().size.width, 0});
    EXPECT_EQ(dots->currentPage(), 2);

    driver.advance(5);  // no wait on the first start: the guide stays
    // The first three pages take no taps.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ui::drive::swipeToPage(driver, guide, i));
        EXPECT_FALSE(driver.tap("guide_" + std::to_string(i)));
        driver.idle();
        EXPECT_FALSE(tabBarPresented()) << i;
    }
    ASSERT_TRUE(ui::drive::swipeToPage(driver, guide, 3));
    EXPECT_EQ(dots->currentPage(), 3);
    ASSERT_TRUE(driver.tap("guide_3"));
    driver.idle();
    EXPECT_TRUE(tabBarPresented());
}

TEST_F(LaunchPageTest, LaterStartWaitsTwoSecondsThenShowsTheTabBar) {
    fnd::defaults().set(OpenViewController::kSecondKey, "YES");
    show();
    EXPECT_TRUE(page->isSecond);
    EXPECT_FALSE(driver.find("mySV"));
    EXPECT_FALSE(driver.find("bottomPC"));
    driver.advance(1.9);
    EXPECT_FALSE(tabBarPresented());
    driver.advance(0.2);
    EXPECT_TRUE(tabBarPresented());
}

TEST_F(LaunchPageTest, UploadTimerIsStoppedWithThePage) {
    show();
    auto timer = page->time;
    ASSERT_TRUE(timer && timer->isValid());
    EXPECT_TRUE(timer->repeats());
    EXPECT_EQ(timer->interval(), 120);
    driver.keyWindow()->setRootViewController(nullptr);
    page.reset();
    rt.runUntilIdle();
    EXPECT_FALSE(timer->isValid());
}

}  // namespace
