// The booking pages' mileage list: a choice is marked, handed on and closes the list, the next
// opening shows it, and a row the list does not have changes nothing.

#include <gtest/gtest.h>

#include "dealer/DealerViews.h"
#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "ui/Page.h"

namespace {

std::string imageOf(ui::ListPopover& list, int row) {
    auto cell = list.cellForRow({0, row});
    return cell && cell->imageView()->image() ? cell->imageView()->image()->name() : std::string("(none)");
}

TEST(MileageList, AChoiceIsMarkedHandedOnAndShownAtTheNextOpening) {
    vtest::TestRuntime rt;
    ui::Driver driver;
    auto page = std::make_shared<ui::Page>();
    driver.showRoot(page);
    std::vector<std::string> chosen, unmarked;
    auto mileages = std::make_shared<dealerviews::MileageList>(
        std::vector<std::string>{"A", "B", "C"}, [&](const std::string& s) { chosen.push_back(s); },
        [&](const std::string& s) { unmarked.push_back(s); });

    auto list = mileages->show("mileageList", page->view());
    driver.idle();
    ASSERT_TRUE(list->isShown());
    EXPECT_EQ(list->title(), "请选择");
    EXPECT_EQ(driver.find<ui::ListPopover>("mileageList"), list);
    EXPECT_EQ(list->tableView()->numberOfRows(0), 3);
    EXPECT_EQ(imageOf(*list, 1), "fs_main_login_normal.png");

    // A row the list does not have: nothing marked, nothing handed on, the list stays.
    mileages->didSelectRow(*list, {0, 3});
    mileages->didSelectRow(*list, {0, -1});
    mileages->didDeselectRow(*list, {0, 3});
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(unmarked.empty());
    EXPECT_FALSE(mileages->selectedIndexPath);
    EXPECT_TRUE(list->isShown());

    ASSERT_TRUE(list->selectRowByUser(1));
    driver.idle();
    EXPECT_EQ(chosen, std::vector<std::string>{"B"});
    EXPECT_EQ(mileages->selectedIndexPath, 1);
    EXPECT_FALSE(list->isShown());

    auto again = mileages->show("mileageList", page->view());
    driver.idle();
    EXPECT_NE(again, list);
    EXPECT_EQ(imageOf(*again, 1), "fs_main_login_selected.png");
    EXPECT_EQ(imageOf(*again, 0), "fs_main_login_normal.png");
    mileages->didDeselectRow(*again, {0, 1});
    EXPECT_EQ(imageOf(*again, 1), "fs_main_login_normal.png");
    EXPECT_EQ(unmarked, std::vector<std::string>{"B"});
}

}  // namespace
