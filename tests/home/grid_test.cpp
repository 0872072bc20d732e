// The tile grid on the virtual clock: the default list, adding up to a second page and to the
// limit, a right-hand tile's badge, deleting with the slide of the others, the duplicate-name
// mend, and editing mode.

#include <gtest/gtest.h>

#include <string>

#include "HomeFixture.h"
#include "home/HomeRules.h"
#include "ui/Gestures.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

namespace {

using hometest::HomeTest;

// Checks the grid against three things that must agree: the order of the tiles, their frames and
// the stored menu list. Changes come in as the add and delete notifications, as taps, or as direct
// calls on the page, and the virtual clock is then moved on where an animation has to end. A page
// holds six tiles in three columns, and the add tile takes a position of its own, which decides
// when a page appears or goes.
class HomeGridTest : public HomeTest {
  protected:
    static ui::Point origin(const std::shared_ptr<BJGridItem>& t) { return t->frame().origin; }
    // Takes the expected place from the tile size and the page width, so the same check works for
    // any screen size and any page.
    ui::Point slot(int position) const {
        return home::tileFrame(position, home->grid().myFrame.size,
                               home->secondScrollView.lock()->bounds().width())
            .origin;
    }
    // The rule after each finished change: a tile's index equals its place in the list, its origin
    // is that place's slot, and the add tile is last.
    void expectInvariant() const {
        for (size_t i = 0; i < home->grid().gridItems.size(); ++i) {
            EXPECT_EQ(home->grid().gridItems[i]->index, static_cast<long>(i));
            EXPECT_EQ(origin(home->grid().gridItems[i]), slot(static_cast<int>(i))) << i;
        }
        EXPECT_EQ(home->grid().gridItems.back(), home->grid().addButton.lock());
    }
};

TEST_F(HomeGridTest, DefaultListThenASecondPage) {
    auto page = open();
    EXPECT_EQ(tileNames(), (std::vector<std::string>{"行程分析", "车辆状态", "车辆位置", "违章查询", "+"}));
    expectInvariant();
    auto dots = page->grid().myPageControl.lock();
    auto area = page->secondScrollView.lock();
    EXPECT_EQ(dots->numberOfPages(), 1);
    // On the 320 by 568 screen this is 106.67 by 110 points: a third of the width, and half of
    // what remains of 284 after 64.
    EXPECT_EQ(page->grid().myFrame.size, (ui::Size{320.0 / 3, (568.0 / 2 - 64) / 2}));

    driver.postNotification("ADD_MENU_BUTTON", "导航");
    // Four tiles, this one and the add tile make six, which still fit one page; the next entry
    // pushes the add tile to position 6, the first of page two.
    EXPECT_EQ(dots->numberOfPages(), 1);
    driver.postNotification("ADD_MENU_BUTTON", "泊车指引");
    expectInvariant();
    EXPECT_EQ(dots->numberOfPages(), 2);
    EXPECT_EQ(area->contentSize().width, 640);
    EXPECT_EQ(area->contentOffset().x, 320);  // jumped to the add tile's page
    EXPECT_EQ(mainMenu(),
              fnd::Value::array({"行程分析", "车辆状态", "车辆位置", "违章查询", "导航", "泊车指引"}));
    // Tiles added later carry no badge.
    EXPECT_TRUE(tile("导航")->rightTopImageView->isHidden());
    EXPECT_EQ(vtest::journalFirstNumbers(), std::vector<std::string>());  // logged out: no journal
}

// After every add or delete the tile area rests on a page that exists, with tiles on it, and the
// dots light that page. Steps: "+name" switches an entry on, "-name" off, "<" swipes to page 0.
struct PageCase {
    const char* name;
    // The stored list before the page loads; the add tile is not in it but counts as a position.
    std::vector<std::string> menu;
    std::vector<std::string> steps;
    // The page is counted from 0, while pages is a total, so the last of two pages is 1 and 2.
    int page, pages;
};

class HomeGridPageTest : public HomeGridTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(HomeGridPageTest, TheGridShowsAnExistingPageAndItsDot) {
    const auto& c = GetParam();
    // Replaces the fixture's default list, and must come before open, since the page builds its
    // tiles from the list on loading.
    fnd::defaults().set(appkeys::kMainMenu, fnd::Value(c.menu));
    auto page = open();
    auto area = page->secondScrollView.lock();
    auto dots = page->grid().myPageControl.lock();
    for (const auto& step : c.steps) {
        if (step == "<") {
            // Moves only the offset, so the next step starts with the first page in view.
            area->setContentOffset({0, 0}, false);
        } else {
            driver.postNotification(step[0] == '+' ? "ADD_MENU_BUTTON" : "DELETE_MENU_BUTTON",
                                    step.substr(1));
            // Each deletion ends before the next step, so steps do not overlap.
            rt.advance(0.2);
        }
    }
    expectInvariant();
    const double width = area->bounds().width();
    EXPECT_EQ(dots->numberOfPages(), c.pages);
    EXPECT_EQ(area->contentOffset().x, c.page * width);
    EXPECT_EQ(dots->currentPage(), c.page);
    // An offset can be right and still show an empty area, so tiles in view are counted too. One
    // is enough, such as the add tile alone on the second page.
    int onScreen = 0;
    for (const auto& t : page->grid().gridItems)
        if (t->frame().intersects(area->bounds())) ++onScreen;
    EXPECT_GT(onScreen, 0);
}

// Counted with the add tile, the five cases end at 7, 6, 7, 7 and 6 positions, hence two pages for
// 7 and one for 6. In the fourth, eight positions become seven, so the second page keeps one tile
// and stays in view.
INSTANTIATE_TEST_SUITE_P(
    Steps, HomeGridPageTest,
    ::testing::Values(
        // Four tiles and the add tile: a second page comes with the seventh position.
        PageCase{"AddToASecondPage",
                 {"行程分析", "车辆状态", "车辆位置", "违章查询"},
                 {"+导航", "+泊车指引"},
                 1,
                 2},
        PageCase{"RemoveFromTheSecondPage",
                 {"行程分析", "车辆状态", "车辆位置", "违章查询"},
                 {"+导航", "+泊车指引", "-导航"},
                 0,
                 1},
        PageCase{"LoadedOnTheSecondPage",
                 {"行程分析", "车辆状态", "车辆位置", "违章查询", "导航", "泊车指引"},
                 {},
                 1,
                 2},
        PageCase{"RemoveWhileTwoPagesStay",
                 {"行程分析", "车辆状态", "车辆位置", "违章查询", "导航", "泊车指引", "紧急救援"},
                 {"-行程分析"},
                 1,
                 2},
        PageCase{"RemoveOnTheFirstPage",
                 {"行程分析", "车辆状态", "车辆位置", "违章查询", "导航", "泊车指引", "紧急救援"},
                 {"<", "-行程分析", "-车辆状态"},
                 0,
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A badge on a tile of the right column shows whole: on the screen and clear of the tile's border,
// on a small and a large phone.
class HomeGridBadgeTest : public HomeGridTest, public ::testing::WithParamInterface<ui::Size> {};

TEST_P(HomeGridBadgeTest, ARightColumnBadgeLiesInsideTheScreen) {
    const ui::Size screen = GetParam();
    // Set before the page opens, because the tiles are sized from the screen.
    ui::screen::set(screen.width, screen.height);
    auto page = open();
    driver.postNotification("ADD_MENU_BUTTON", "导航");
    driver.postNotification("ADD_MENU_BUTTON", "泊车指引");
    // Sent after the tile exists, since a tile added later carries no badge. The flag "1" gives
    // "NEW.png".
    page->getData(R"({"errCode":"0","listInfo":[{"functionName":"泊车指引","flag":"1"}]})", 104, 9, 0);
    // The add tile at position 6 has moved the area to the second page, but the tile under test is
    // at position 5, on the first. Without this its window coordinates would lie off the screen to
    // the left.
    page->secondScrollView.lock()->setContentOffset({0, 0}, false);
    rt.runUntilIdle();

    auto parking = tile("泊车指引");
    ASSERT_TRUE(parking);
    // Position 5 is the third column of the second row; the edge checks below mean little for
    // another column.
    ASSERT_EQ(home::columnOf(static_cast<int>(parking->index)), home::kColumns - 1);
    const auto& badge = parking->rightTopImageView;
    ASSERT_FALSE(badge->isHidden());
    ASSERT_EQ(badge->image()->name(), "NEW.png");
    const auto& ops = badge->displayList().ops;
    ASSERT_EQ(ops.size(), 1u);
    ASSERT_EQ(ops[0].kind, ui::DrawOp::Kind::Image);
    // The drawn rectangle is used rather than the view's frame, and is converted to the window so
    // that it can be compared with the tile and the screen.
    const ui::Rect drawn = badge->convertRect(ops[0].rect, nullptr);
    const ui::Rect tileRect = parking->frameInWindow();
    const double border = parking->layer()->borderWidth();
    EXPECT_EQ(drawn.size, ops[0].image->size()) << "the badge as drawn, not stretched";
    EXPECT_LE(drawn.maxX(), screen.width - border);
    EXPECT_LE(drawn.maxX(), tileRect.maxX() - border);
    EXPECT_GE(drawn.minY(), tileRect.minY() + border);
    // The badge keeps to the tile's right third: on a tile 106.67 points wide it starts at least
    // 71.1 points from the left edge.
    EXPECT_GE(drawn.minX(), tileRect.minX() + 2 * tileRect.width() / 3);
}

INSTANTIATE_TEST_SUITE_P(Screens, HomeGridBadgeTest,
                         ::testing::Values(ui::Size{320, 568}, ui::Size{414, 736}), [](const auto& info) {
                             // GoogleTest needs unique names within a suite, so two screens of the
                             // same width would clash here.
                             return "Width" + std::to_string(static_cast<int>(info.param.width));
                         });

TEST_F(HomeGridTest, ThirtySixPositionsAtMost) {
    std::vector<std::string> names;
    // 34 entries and the add tile fill positions 0 to 34. Position 34 is on page 34 / 6 = 5, so
    // the offset is 1600, and just one place is free.
    for (int i = 0; i < 34; ++i) names.push_back("条目" + std::to_string(i));
    fnd::defaults().set(appkeys::kMainMenu, fnd::Value(names));
    auto page = open();
    EXPECT_EQ(page->grid().gridItems.size(), 35u);
    EXPECT_EQ(page->secondScrollView.lock()->contentOffset().x, 5 * 320);  // opens on the last page
    driver.postNotification("ADD_MENU_BUTTON", "导航");
    EXPECT_EQ(page->grid().gridItems.size(), 36u);
    EXPECT_FALSE(rt.runtime().log().contains("不能创建更多页面"));
    driver.postNotification("ADD_MENU_BUTTON", "泊车指引");
    EXPECT_EQ(page->grid().gridItems.size(), 36u);
    // The refused entry reaches neither the grid nor the stored list: 35 names and the add tile
    // make the 36.
    EXPECT_EQ(mainMenu().size(), 35u);
    EXPECT_TRUE(rt.runtime().log().contains("不能创建更多页面"));
    expectInvariant();
    EXPECT_EQ(page->grid().myPageControl.lock()->numberOfPages(), 6);
}

TEST_F(HomeGridTest, DeleteSlidesTheOthersOverAFifthOfASecond) {
    auto page = open();
    auto first = tile("行程分析");
    // Feeding the recognizer directly starts editing from a tile without a full press, and the
    // tile remembers the touched point.
    tile("车辆状态")->gestureRecognizers().front()->feed(ui::GestureRecognizer::State::Began, {10, 10});
    EXPECT_TRUE(page->grid().isEditing);
    EXPECT_EQ(tile("车辆状态")->point, (ui::Point{10, 10}));
    ASSERT_TRUE(driver.tap(first->deleteButton));
    // The tile fades and shrinks towards 50 points right and down, then leaves.
    EXPECT_EQ(first->alpha(), 0);
    // The end values are set at once while the animation runs, so the frame is already empty
    // although the tile stays in its superview until 0.2 seconds have passed.
    EXPECT_EQ(first->frame(), (ui::Rect{50, 50, 0, 0}));
    EXPECT_TRUE(first->superview());
    EXPECT_TRUE(first->layer()->animationForKey("opacity"));
    const auto* slide = tile("车辆状态")->layer()->animationForKey("position");
    ASSERT_TRUE(slide);
    EXPECT_DOUBLE_EQ(slide->duration, 0.2);
    rt.advance(0.2);
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(tileNames(), (std::vector<std::string>{"车辆状态", "车辆位置", "违章查询", "+"}));
    expectInvariant();
    EXPECT_EQ(mainMenu(), fnd::Value::array({"车辆状态", "车辆位置", "违章查询"}));
    // Still editing: the others keep shaking.
    EXPECT_TRUE(tile("车辆状态")->layer()->animationForKey("shakeAnimation") ||
                tile("车辆状态")->button->layer()->animationForKey("shakeAnimation"));
    EXPECT_TRUE(page->grid().isEditing);

    // A name that is not on the grid changes nothing.
    driver.postNotification("DELETE_MENU_BUTTON", "导航");
    EXPECT_EQ(page->grid().gridItems.size(), 4u);
}

TEST_F(HomeGridTest, DuplicateNamesDeleteOnlyTheirOwnEntry) {
    // The number 7 stands between the two equal names, so places in the stored list and places on
    // the grid differ: the second "导航" is entry 2 but tile 1.
    fnd::defaults().set(appkeys::kMainMenu, fnd::Value::array({"导航", 7, "导航", "违章查询"}));
    auto page = open();
    // The entry that is no text got no tile and left the page's list.
    EXPECT_EQ(tileNames(), (std::vector<std::string>{"导航", "导航", "违章查询", "+"}));
    // Calls the page's callback directly for the second tile. One of the two equal entries goes,
    // not both, and the list is stored without the 7.
    page->gridItemDidDeleted(page->grid().gridItems[1].get(), 1);
    EXPECT_EQ(mainMenu(), fnd::Value::array({"导航", "违章查询"}));
    driver.postNotification("DELETE_MENU_BUTTON", "导航");
    rt.advance(0.2);
    EXPECT_EQ(tileNames(), (std::vector<std::string>{"违章查询", "+"}));
    EXPECT_EQ(mainMenu(), fnd::Value::array({"违章查询"}));
    expectInvariant();
}

TEST_F(HomeGridTest, MissingListStaysMissing) {
    // Removes the key that the fixture has set, which is not the same as storing an empty list: a
    // later add makes a tile but does not create the key.
    fnd::defaults().remove(appkeys::kMainMenu);
    auto page = open();
    EXPECT_EQ(tileNames(), (std::vector<std::string>{"+"}));
    EXPECT_EQ(page->grid().myPageControl.lock()->numberOfPages(), 1);
    driver.postNotification("ADD_MENU_BUTTON", "导航");
    EXPECT_EQ(tileNames(), (std::vector<std::string>{"导航", "+"}));
    EXPECT_FALSE(fnd::defaults().has(appkeys::kMainMenu));
}

TEST_F(HomeGridTest, EditingInAndOut) {
    auto page = open();
    auto add = page->grid().addButton.lock();
    auto status = tile("车辆状态");
    // Only the Began state is sent, so editing must start without waiting for the finger to lift.
    ASSERT_TRUE(driver.longPress("addButton", {ui::GestureRecognizer::State::Began}));
    for (const auto& t : page->grid().gridItems) {
        // The add tile neither shakes nor counts as editing, yet its button is disabled like the
        // others, so no favourites page can open meanwhile.
        const bool isAdd = t == add;
        EXPECT_EQ(t->isEditing, !isAdd);
        EXPECT_FALSE(t->button->isEnabled());
        EXPECT_EQ(t->button->layer()->animationForKey("shakeAnimation") != nullptr, !isAdd);
        if (t->deleteButton) {
            EXPECT_FALSE(t->deleteButton->isHidden());
        }
    }
    const auto* shake = status->button->layer()->animationForKey("shakeAnimation");
    ASSERT_TRUE(shake);
    EXPECT_EQ(shake->keyPath, "transform");
    // With autoreverses one full swing takes twice this, 0.26 seconds.
    EXPECT_DOUBLE_EQ(shake->duration, 0.13);
    EXPECT_TRUE(shake->autoreverses);
    EXPECT_FALSE(shake->removedOnCompletion);
    // A second enable adds no second animation.
    status->enableEditing();
    EXPECT_EQ(status->button->layer()->animationKeys(), std::vector<std::string>{"shakeAnimation"});

    // A tile's button takes no tap; a tap on the page's background ends editing for all.
    EXPECT_FALSE(driver.tap(status->button));
    // Gives a push time to happen, so that the single page on the stack proves the tap opened
    // nothing.
    driver.settle();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_TRUE(page->grid().isEditing);
    EXPECT_TRUE(ui::tapAt(page->myscrollView.lock(), {5, 5}));
    for (const auto& t : page->grid().gridItems) {
        EXPECT_FALSE(t->isEditing);
        EXPECT_TRUE(t->button->isEnabled());
        EXPECT_FALSE(t->button->layer()->animationForKey("shakeAnimation"));
        if (t->deleteButton) {
            EXPECT_TRUE(t->deleteButton->isHidden());
        }
    }
    EXPECT_FALSE(page->grid().isEditing);
}

}  // namespace
