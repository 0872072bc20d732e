// The two booking containers: both pages made and loaded at once, the switch and its journal
// events, an unfinished switch, the content area on both screen heights, the way back, and the
// my-bookings container's "预约".
#include <gtest/gtest.h>

#include "BookingFixture.h"
#include "dealer/VQMyBookingLists.h"
#include "dealer/VQMyMaintainAppointController.h"
#include "ui/DriverTables.h"
#include "ui/Screen.h"

namespace {

using dealertest::BookingTest;

class BookingContainerTest : public BookingTest {};

TEST_F(BookingContainerTest, BothFormsLoadAtOnceAndTheSwitchSwapsThem) {
    openContainer();
    EXPECT_EQ(container->title(), "保养/维修预约");
    EXPECT_EQ(container->segmenetcontrol->selectedSegmentIndex(), 0);
    ASSERT_TRUE(maintenance() && repair());
    // The repair form is loaded although the maintenance form is the one on show. Both can then
    // hear the dealer and time notifications from the start.
    EXPECT_TRUE(repair()->isViewLoaded());
    EXPECT_EQ(repair()->title(), "保养/维修预约");
    // 50 points lie above the content area and its height is the screen's less 124: 568 - 124 =
    // 444.
    EXPECT_EQ(container->contentView->frame(), ui::Rect(0, 50, 320, 444));
    EXPECT_EQ(repair()->view()->frame(), ui::Rect(0, 0, 320, 444));
    // Comparing the whole list proves that the hidden form's view is not left underneath.
    EXPECT_EQ(container->contentView->subviews(), std::vector<ui::ViewPtr>{maintenance()->view()});
    EXPECT_EQ(journal(), std::vector<std::string>{"yy03"});

    ASSERT_TRUE(driver.selectSegment("segmenetcontrol", 1));
    driver.settle();
    EXPECT_EQ(container->contentView->subviews(), std::vector<ui::ViewPtr>{repair()->view()});
    // The container holds the current page weakly, so the pointer is locked before it is compared.
    EXPECT_EQ(container->currentViewControl.lock(), repair());
    ASSERT_TRUE(driver.selectSegment("segmenetcontrol", 0));
    driver.settle();
    EXPECT_EQ(container->currentViewControl.lock(), maintenance());

    // A switch that does not finish keeps the page that was shown.
    ui::Page::forceNextTransitionUnfinished();
    ASSERT_TRUE(driver.selectSegment("segmenetcontrol", 1));
    driver.settle();
    // The current page follows a finished transition, not the tap on the segment.
    EXPECT_EQ(container->currentViewControl.lock(), maintenance());

    ASSERT_TRUE(driver.back());
    driver.settle();
    EXPECT_EQ(pages(), std::vector<std::string>{"ui::Page"});
    // After the opening event come the switch to repair, the switch back, the unfinished switch
    // and the way out. The second "yy0302" shows that a switch is written when chosen, even if it
    // never finishes.
    EXPECT_EQ(journal(), (std::vector<std::string>{"yy03", "yy0302", "yy0301", "yy0302", "yy0303"}));
}

TEST_F(BookingContainerTest, TheContentAreaIs124PointsShorterThanTheScreen) {
    // The screen is set before the container opens, so that the frames are worked out from the
    // smaller height: 480 - 124 = 356.
    ui::screen::set(320, 480);
    openContainer();
    EXPECT_EQ(container->contentView->frame(), ui::Rect(0, 50, 320, 356));
    EXPECT_EQ(maintenance()->view()->frame(), ui::Rect(0, 0, 320, 356));
}

// On the smallest screen each form fits its content area: scrolled to its end, "提交" lies on
// the screen and takes a finger's tap.
TEST_F(BookingContainerTest, OnA480PointScreenEachFormsSubmitIsOnScreenAndTakesATap) {
    ui::screen::set(320, 480);
    openContainer();
    const std::pair<int, std::shared_ptr<VQBaseAppointController>> forms[] = {{0, maintenance()},
                                                                              {1, repair()}};
    for (const auto& [segment, form] : forms) {
        ASSERT_TRUE(driver.selectSegment("segmenetcontrol", segment));
        driver.settle();
        auto table = form->tableView;
        // Window coordinates are used because the table and the content area have different
        // parents.
        EXPECT_EQ(table->frameInWindow(), container->contentView->frameInWindow()) << segment;
        // The button may lie below the visible part, so the table is moved to its largest offset
        // before the button's place is measured.
        ASSERT_TRUE(ui::drive::scrollTo(driver, table, {0, table->maximumContentOffset().y}));
        driver.settle();
        auto submit = driver.find("提交");
        ASSERT_TRUE(submit) << segment;
        const auto shown = submit->frameInWindow();
        EXPECT_GE(shown.minY(), 0) << segment;
        EXPECT_LE(shown.maxY(), 480) << segment;
        const size_t before = alerts().size();
        const auto tapped = driver.tap(submit);
        EXPECT_TRUE(tapped) << segment << ": " << tapped.reason;
        driver.settle();
        EXPECT_EQ(alerts().size(), before + 1) << segment;  // the form's checks answered the tap
        // The count above is only expected, not asserted. Without this guard a missing alert would
        // fail a second time here, and an alert left open would stand in the way of the next form.
        if (alerts().size() > before) {
            ASSERT_TRUE(driver.answerAlert(0));
        }
        driver.settle();
    }
}

TEST_F(BookingContainerTest, MyBookingsWritesNothingAndItsAppointOpensAFreshBookingContainer) {
    auto mine = std::make_shared<VQMyMaintainAppointController>();
    stack->pushViewController(mine, false);
    driver.settle();
    EXPECT_EQ(mine->title(), "我的保养/维修预约");
    EXPECT_TRUE(std::dynamic_pointer_cast<VQMyProtectController>(mine->protectVC));
    EXPECT_TRUE(std::dynamic_pointer_cast<VQMyRepairController>(mine->repairVC));
    // As in the booking container, the second list is loaded before it is chosen.
    EXPECT_TRUE(mine->repairVC->isViewLoaded());
    ASSERT_TRUE(driver.selectSegment("segmenetcontrol", 1));
    driver.settle();
    // Opening this container and switching its lists leave the journal empty, unlike the same
    // steps in the booking container.
    EXPECT_TRUE(journal().empty());

    ASSERT_TRUE(driver.pressBarButton("预约"));
    driver.settle();
    auto fresh = std::dynamic_pointer_cast<VQMaintainQueryController>(stack->topViewController());
    ASSERT_TRUE(fresh);
    // The new container starts on maintenance, even though the lists were left on their second
    // segment.
    EXPECT_EQ(fresh->segmenetcontrol->selectedSegmentIndex(), 0);
    EXPECT_TRUE(mine->hidesBottomBarWhenPushed());
    EXPECT_EQ(journal(), std::vector<std::string>{"yy03"});

    // Its shared back button writes nothing.
    ASSERT_TRUE(driver.back());
    driver.settle();
    // The first way back leaves the booking container and writes "yy0303". This one leaves the
    // lists and must add nothing.
    ASSERT_TRUE(driver.back());
    driver.settle();
    EXPECT_EQ(pages(), std::vector<std::string>{"ui::Page"});
    EXPECT_EQ(journal(), (std::vector<std::string>{"yy03", "yy0303"}));
}

}  // namespace
