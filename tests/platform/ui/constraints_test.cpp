/*
 * Checks that layout constraints resolve to exact frames. Views are put into a tree first, then
 * constraints are installed through a maker, and frames are read straight after the install, after
 * a layout pass, or both. Expected numbers follow from the constants in each test: an edge plus
 * its offset gives a position, and two opposite edges give a size. The cases cover sibling chains,
 * natural sizes, multipliers, references outside the superview, and constraints that are updated,
 * animated or remade.
 */
#include "ui/Constraints.h"

#include <gtest/gtest.h>

#include "support/TestRuntime.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

namespace {

using ui::Rect;

// One screen height with the frames expected for the two bottom buttons, the only views in the
// page whose place depends on the height.
struct LoginCase {
    double height;
    Rect forgot, registration;
};

class LoginLayout : public ::testing::TestWithParam<LoginCase> {};

// The login page's table: rows below the logo, buttons pinned to the bottom corners.
TEST_P(LoginLayout, ResolvesTheTableOnTheScreenSize) {
    vtest::TestRuntime rt;
    // Must come before the page is created, because the page takes its frame from the screen
    // bounds.
    ui::screen::set(320, GetParam().height);
    auto page = ui::View::create(ui::screen::bounds());
    auto logo = ui::ImageView::create();
    auto userIdView = ui::View::create();
    auto userId = ui::View::create();
    auto login = ui::Button::create();
    auto forgot = ui::Button::create();
    auto reg = ui::Button::create();
    // All views join the page before any constraint is made, so that superview and sibling
    // references have something to refer to. The explicit vector type brings the different pointer
    // types to one.
    for (auto& v : std::vector<ui::ViewPtr>{logo, userIdView, userId, login, forgot, reg})
        page->addSubview(v);

    logo->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(100);
        make.centerX().equalToSuperview();
        make.width().height().equalTo(100);
    });
    userIdView->makeConstraints([&](ui::ConstraintMaker& make) {
        // The rows form a chain: 100 + 100 + 20 = 220 here, 220 + 50 + 5 = 275 for the next row,
        // and 275 + 50 + 20 = 345 for the login button.
        make.top().equalTo(ui::bottomOf(logo)).offset(20);
        make.left().right().equalTo(page);
        make.height().equalTo(50);
    });
    userId->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(userIdView)).offset(5);
        make.left().right().equalTo(page);
        make.height().equalTo(50);
    });
    login->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(userId)).offset(20);
        make.left().equalTo(page).offset(10);
        // Offsets are added to the coordinate, so moving in from the right edge needs a negative
        // one: 320 - 10 = 310, which leaves a width of 300.
        make.right().equalTo(page).offset(-10);
        make.height().equalTo(50);
    });
    forgot->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(page).offset(15);
        // The bottom edge is 20 above the page's, so y is the height less 70: 498 on the 568
        // screen and 410 on the 480 one.
        make.bottom().equalTo(page).offset(-20);
        make.width().equalTo(100);
        make.height().equalTo(50);
    });
    reg->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalTo(page).offset(-15);
        make.bottom().equalTo(page).offset(-20);
        make.size().equalTo(ui::Size{100, 50});
    });

    auto check = [&] {
        EXPECT_EQ(logo->frame(), Rect(110, 100, 100, 100));
        EXPECT_EQ(userIdView->frame(), Rect(0, 220, 320, 50));
        EXPECT_EQ(userId->frame(), Rect(0, 275, 320, 50));
        EXPECT_EQ(login->frame(), Rect(10, 345, 300, 50));
        EXPECT_EQ(forgot->frame(), GetParam().forgot);
        EXPECT_EQ(reg->frame(), GetParam().registration);
    };
    check();  // resolved at install
    // Installing constraints turns the autoresizing translation off without a separate call.
    EXPECT_FALSE(logo->translatesAutoresizingMask());
    // A layout pass gives the same frames, whatever order the subviews were made in.
    page->setNeedsLayout();
    page->layoutIfNeeded();
    check();
    // Constraints keep the order in which they were made, so the front one is the top. The other
    // view is described by its type.
    EXPECT_EQ(userIdView->constraints().front()->describe(), "top = ui::ImageView.bottom + 20");
}

INSTANTIATE_TEST_SUITE_P(Screens, LoginLayout,
                         ::testing::Values(LoginCase{568, Rect(15, 498, 100, 50), Rect(205, 498, 100, 50)},
                                           LoginCase{480, Rect(15, 410, 100, 50), Rect(205, 410, 100, 50)}));

TEST(Constraints, SiblingDependenciesResolveInAnyOrderDuringLayout) {
    vtest::TestRuntime rt;
    auto page = ui::View::create({0, 0, 320, 568});
    auto below = ui::View::create();
    auto above = ui::View::create();
    page->addSubview(below);  // made first, but placed relative to the later one
    page->addSubview(above);
    below->makeConstraints([&](ui::ConstraintMaker& make) {
        // The view referred to has no constraints yet, so the final place is known only after the
        // later install and the layout pass.
        make.top().equalTo(ui::bottomOf(above)).offset(5);
        make.left().right().bottom().equalToSuperview();
    });
    above->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(80);
        make.centerX().equalToSuperview();
        make.width().equalTo(150);
        make.height().equalTo(29);
    });
    page->setNeedsLayout();
    page->layoutIfNeeded();
    EXPECT_EQ(above->frame(), Rect(85, 80, 150, 29));
    // The top is 80 + 29 + 5 = 114, and the bottom pinned to 568 leaves a height of 454.
    EXPECT_EQ(below->frame(), Rect(0, 114, 320, 454));
}

TEST(Constraints, SizesReadRightAfterInstallAreTheResolvedOnes) {
    vtest::TestRuntime rt;
    auto page = ui::View::create({0, 0, 320, 568});
    auto seg = ui::SegmentedControl::create({"day", "week", "month"});
    auto content = ui::View::create();
    page->addSubview(seg);
    page->addSubview(content);
    // No height is given on purpose: the control's natural height must fill in, and the content
    // below depends on it.
    seg->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(80);
        make.centerX().equalToSuperview();
        make.width().equalTo(150);
    });
    content->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(seg)).offset(5);
        make.left().right().bottom().equalToSuperview();
    });
    // The segment's height is its natural height; no layout pass has run.
    EXPECT_EQ(seg->frame(), Rect(85, 80, 150, ui::SegmentedControl::kHeight));
    EXPECT_EQ(content->bounds(), Rect(0, 0, 320, 568 - 80 - ui::SegmentedControl::kHeight - 5));
}

TEST(Constraints, MultipliersCentresAndViewsOutsideTheSuperview) {
    vtest::TestRuntime rt;
    auto page = ui::View::create({0, 0, 320, 568});
    auto scroll = ui::View::create({0, 64, 320, 400});
    auto gauge = ui::View::create();
    auto caption = ui::View::create();
    auto half = ui::View::create();
    page->addSubview(scroll);
    scroll->addSubview(gauge);
    scroll->addSubview(caption);
    scroll->addSubview(half);
    gauge->makeConstraints([&](ui::ConstraintMaker& make) {
        // The page's left edge is converted into the scroll view's coordinates. Both start at x 0,
        // so the result is 10.
        make.left().equalTo(ui::leftOf(page)).offset(10);  // not the superview: converted
        make.top().equalTo(20);
        make.width().height().equalTo(140);
    });
    caption->makeConstraints([&](ui::ConstraintMaker& make) {
        // The gauge spans y 20 to 160, so the caption runs from its centre at 90 to 160 - 10 =
        // 150, a height of 60. Its width is 140 * 0.5 = 70, centred on x 80, hence x 45.
        make.top().equalTo(ui::centerYOf(gauge));
        make.centerX().equalTo(gauge);
        make.width().equalTo(ui::widthOf(gauge)).multipliedBy(0.5);
        make.bottom().equalTo(gauge).offset(-10);
    });
    half->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().bottom().equalToSuperview();
        // Half of 320 is 160, and with the right edge at 320 the view starts at x 160.
        make.width().equalTo(ui::widthOf(scroll)).dividedBy(2);
        make.height().equalToSuperview().multipliedBy(2.0 / 3);
    });
    EXPECT_EQ(gauge->frame(), Rect(10, 20, 140, 140));
    EXPECT_EQ(caption->frame(), Rect(45, 90, 70, 60));
    EXPECT_DOUBLE_EQ(half->frame().height(), 400.0 * 2 / 3);
    EXPECT_EQ(half->frame().x(), 160);
    EXPECT_DOUBLE_EQ(half->frame().maxY(), 400);
}

TEST(Constraints, UpdateChangesConstantsRemakeStartsAgainAndHandlesAnimate) {
    vtest::TestRuntime rt;
    auto page = ui::View::create({0, 0, 320, 568});
    auto panel = ui::View::create();
    page->addSubview(panel);
    auto made = panel->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().right().bottom().equalToSuperview();
        make.height().equalTo(250);
    });
    // Stops the test here if the count is wrong, because made[3] is read below. Handles come back
    // in the order made: left, right, bottom, height.
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(panel->frame(), Rect(0, 318, 320, 250));

    // Matches the installed height constraint and changes its constant, so the count stays at four
    // and the handle taken earlier still works.
    panel->updateConstraints([&](ui::ConstraintMaker& make) { make.height().equalTo(200); });
    EXPECT_EQ(panel->constraints().size(), 4u);
    EXPECT_EQ(panel->frame(), Rect(0, 368, 320, 200));

    // A handle's constant animated: frames change at once, the layer records the move.
    auto height = made[3];
    bool finished = false;
    ui::animate(
        0.3,
        [&] {
            height->setConstant(0);
            // Resolves the layout inside the block, so that the frame change is recorded as part
            // of the animation.
            page->layoutIfNeeded();
        },
        [&](bool f) { finished = f; });
    EXPECT_EQ(panel->frame(), Rect(0, 568, 320, 0));
    ASSERT_NE(panel->layer()->animationForKey("bounds"), nullptr);
    // Starts from the height of 200 left by the update, not the 250 first installed.
    EXPECT_EQ(std::get<ui::Rect>(panel->layer()->animationForKey("bounds")->from), Rect(0, 0, 320, 200));
    rt.advance(0.3);
    EXPECT_TRUE(finished);

    panel->remakeConstraints([&](ui::ConstraintMaker& make) { make.edges().equalToSuperview().inset(10); });
    // The edges stand for four constraints that replace the old four, so the height handle is no
    // longer installed.
    EXPECT_EQ(panel->constraints().size(), 4u);
    EXPECT_EQ(panel->frame(), Rect(10, 10, 300, 548));
    EXPECT_FALSE(height->isInstalled());
}

TEST(Constraints, FixedSizesTakenAtCreationStayWhenTheSuperviewGrows) {
    vtest::TestRuntime rt;
    // A tile button: icon a third of the creation width, caption from the centre down.
    const Rect tile{0, 0, 90, 120};
    auto button = ui::Button::create(tile);
    auto icon = ui::ImageView::create();
    auto caption = ui::Label::create();
    button->addSubview(icon);
    button->addSubview(caption);
    icon->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalToSuperview();
        make.centerX().equalToSuperview();
        // Computed here as the plain number 30, with 80 for the height, so neither has a link to
        // the button that could follow its later growth.
        make.width().equalTo(tile.width() / 3);
        make.height().equalTo(tile.height() * 2 / 3);
    });
    caption->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::centerYOf(button));
        make.left().right().bottom().equalToSuperview();
    });
    button->setFrame({0, 0, 150, 180});
    button->layoutIfNeeded();
    // The size stays 30 by 80 while the centring follows the new width: (150 - 30) / 2 = 60. The
    // caption is tied to the button itself, so it starts at 180 / 2 = 90 and grows with it.
    EXPECT_EQ(icon->frame(), Rect(60, 0, 30, 80));
    EXPECT_EQ(caption->frame(), Rect(0, 90, 150, 90));
}

}  // namespace
