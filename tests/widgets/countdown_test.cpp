/*
 * Runs a button's countdown on the test runtime's clock and checks what the button shows, when it
 * can be tapped and what happens at the end. A test puts the button in a container on the screen
 * view, starts the countdown and runs the loop until idle, which brings the first firing; each
 * further second is an explicit advance. At the end the button gets its final title and can be
 * tapped again, and its container decides whether a notification is posted. Posts are counted from
 * the runtime's record, so tests that loop over cases clear it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Notifications.h"
#include "foundation/RunLoop.h"
#include "support/TestRuntime.h"
#include "ui/AnimatedImageView.h"
#include "ui/Application.h"
#include "widgets/UIButtonCountDown.h"

namespace {

// The first colour is the button's when the countdown has ended, the second while it is counting.
const ui::Color kMain = ui::Color::rgb255(84, 180, 98);
const ui::Color kCount = ui::Color::rgb255(153, 149, 157, 0.3);

class CountDownTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = ui::View::create({0, 0, 320, 568});
        button = ui::Button::create(ui::Rect{270, 30, 40, 40});
    }
    // The button on a container that lies on the screen view.
    ui::ViewPtr mount(ui::ViewPtr container) {
        screen->addSubview(container);
        container->addSubview(button);
        return container;
    }
    std::string title() const { return button->titleForState(ui::ControlState::Normal).value_or("<none>"); }
    size_t posts() const { return fnd::notifications().posted(kAddGifNotification).size(); }

    vtest::TestRuntime rt;
    ui::ViewPtr screen;
    ui::ButtonPtr button;
};

TEST_F(CountDownTest, CountsFiveSecondsThenRemovesTheContainerAndPostsOnce) {
    auto container = mount(ui::View::create({0, 0, 320, 568}));
    UIButtonCountDown::startWithTime(button, 5, "", "\n 跳过", kMain, kCount);
    EXPECT_EQ(title(), "<none>");  // nothing changes before the first firing runs

    std::vector<std::string> shown;
    // The first firing is due at once, so the 5 appears without the clock moving.
    rt.runUntilIdle();
    // Each pass looks first and then advances, so the fifth advance, after the 1 has been shown
    // for its second, is the one that ends the countdown.
    for (int second = 0; second < 5; ++second) {
        shown.push_back(title());
        EXPECT_EQ(button->backgroundColor(), kCount);
        EXPECT_FALSE(button->isUserInteractionEnabled());
        EXPECT_TRUE(container->superview());
        rt.advance(1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"   5\n 跳过", "   4\n 跳过", "   3\n 跳过", "   2\n 跳过",
                                               "   1\n 跳过"}));
    EXPECT_EQ(title(), "");
    EXPECT_EQ(button->backgroundColor(), kMain);
    EXPECT_TRUE(button->isUserInteractionEnabled());
    EXPECT_FALSE(container->superview());
    ASSERT_EQ(posts(), 1u);
    auto post = fnd::notifications().posted(kAddGifNotification)[0];
    EXPECT_TRUE(post.onMainThread);
    EXPECT_TRUE(post.notification.object.is_null());
    EXPECT_TRUE(post.notification.userInfo.is_null());

    rt.advance(10);  // the timer is gone: nothing more happens
    EXPECT_EQ(posts(), 1u);
    EXPECT_EQ(rt.runtime().mainLoop().pendingTimers(), 0u);
}

// With nothing to count, the first firing is already the end: no second has to pass, and neither 0
// nor -3 ever appears in the title.
TEST_F(CountDownTest, ZeroOrLessEndsAtTheFirstFiringWithoutANumber) {
    for (long time : {0L, -3L}) {
        fnd::notifications().clearRecord();
        auto container = mount(ui::View::create());
        UIButtonCountDown::startWithTime(button, time, "done", "\n 跳过", kMain, kCount);
        rt.runUntilIdle();
        EXPECT_EQ(title(), "done") << time;
        EXPECT_FALSE(container->superview()) << time;
        EXPECT_EQ(posts(), 1u) << time;
    }
}

// The number shown is the remainder after dividing by 60, and a remainder of 0 is left blank: 61
// shows 1, 60 shows only the spaces and the suffix, 59 shows 59.
TEST_F(CountDownTest, MultiplesOfSixtyShowNoDigits) {
    mount(ui::View::create());
    UIButtonCountDown::startWithTime(button, 61, "", "\n 跳过", kMain, kCount);
    rt.runUntilIdle();
    EXPECT_EQ(title(), "   1\n 跳过");
    rt.advance(1);
    EXPECT_EQ(title(), "   \n 跳过");
    rt.advance(1);
    EXPECT_EQ(title(), "   59\n 跳过");
}

// The button is finished in all three cases; only the post differs. An animated image view is
// removed without a post, a button without a container posts nothing, and a container that had
// already left the screen still brings one post.
TEST_F(CountDownTest, WhatTheEndDoesDependsOnTheContainer) {
    struct Case {
        const char* name;
        bool animated;
        bool mounted;
        bool removedEarly;
        size_t posts;
    };
    for (const auto& c : std::vector<Case>{{"animated image", true, true, false, 0},
                                           {"no container", false, false, false, 0},
                                           {"already removed", false, true, true, 1}}) {
        fnd::notifications().clearRecord();
        // A new button for each case, since the old one would still lie in the previous container
        // and the "no container" case would then have one.
        button = ui::Button::create(ui::Rect{0, 0, 40, 40});
        ui::ViewPtr container;
        if (c.mounted)
            container = mount(c.animated ? std::static_pointer_cast<ui::View>(ui::AnimatedImageView::create())
                                         : ui::View::create());
        if (c.removedEarly) container->removeFromSuperview();
        UIButtonCountDown::startWithTime(button, 1, "x", "\n 跳过", kMain, kCount);
        rt.runUntilIdle();
        rt.advance(1);
        EXPECT_EQ(title(), "x") << c.name;
        EXPECT_TRUE(button->isUserInteractionEnabled()) << c.name;
        if (container) {
            EXPECT_FALSE(container->superview()) << c.name;
        }
        EXPECT_EQ(posts(), c.posts) << c.name;
    }
}

}  // namespace
