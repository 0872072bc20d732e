// The small shared views: the back button, bundle files read without the cache, the city search
// bar, the menu tile button and the loupe.
#include <gtest/gtest.h>

#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "foundation/Runtime.h"
#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "ui/ImageCodec.h"
#include "ui/NavigationStack.h"
#include "widgets/CHRenderView.h"
#include "widgets/MyButton.h"
#include "widgets/UIImageImageFileNamed.h"
#include "widgets/UIViewControllerBackButtonSet.h"
#include "widgets/VQSearchBar.h"

namespace {

// Exercises several independent views that share only the runtime and the driver of this fixture.
// Pages and gestures go through the driver, with delays passed by rt.advance. Views that are never
// put on screen are laid out by hand with layoutIfNeeded. The loupe is checked twice, first for
// its timing and position, then for the pixels it draws.
class ViewsTest : public ::testing::Test {
  protected:
    vtest::TestRuntime rt;
    ui::Driver driver;
};

// Leaves backTolast() alone, so it shows the inherited behaviour of the button.
class PlainPage : public VQPage {
  public:
    void viewDidLoad() override { setbackbutton(); }
};
// Replaces backTolast() with a counter that does not pop, so the page must still be on top after
// the tap.
class OwnWayOut : public VQPage {
  public:
    void viewDidLoad() override { setbackbutton(); }
    void backTolast() override { ++left; }
    int left = 0;
};

TEST_F(ViewsTest, BackButtonPopsByDefaultAndRunsAPagesOwnWayOutOtherwise) {
    auto nav = ui::NavigationStack::create(std::make_shared<ui::Page>());
    driver.showRoot(nav);
    auto plain = std::make_shared<PlainPage>();
    nav->pushViewController(plain, false);
    driver.settle();
    // viewDidLoad() has already installed one button, so a count of 1 below proves replacement
    // rather than adding.
    plain->setbackbutton();  // a second call replaces the button
    ASSERT_EQ(plain->navigationItem().leftBarButtonItems.size(), 1u);
    EXPECT_EQ(plain->navigationItem().leftBarButtonItem()->actionName(), "backTolast");
    ASSERT_TRUE(driver.back().ok);
    EXPECT_TRUE(nav->entries().back().page != plain);

    auto own = std::make_shared<OwnWayOut>();
    nav->pushViewController(own, false);
    driver.settle();
    ASSERT_TRUE(driver.back().ok);
    EXPECT_EQ(own->left, 1);
    // The override runs instead of the pop, not in addition to it.
    EXPECT_EQ(nav->topViewController(), own);

    // Outside a navigation stack the default does nothing.
    auto lone = std::make_shared<PlainPage>();
    // There is nothing to compare here; the check is that the call returns without a navigation
    // stack around the page.
    lone->backTolast();
}

TEST_F(ViewsTest, ImageFileNamedReadsTheFileEveryTimeWithoutFallback) {
    // The bundle has only the @2x form of this one: no fallback to it.
    ASSERT_TRUE(fnd::files::exists(
        fnd::pathJoin(fnd::Runtime::current().bundle().resourcePath(), "Ellipse-4@2x.png")));
    // The assertion above proves the @2x file is there, so an empty result comes from the exact
    // name not being found.
    EXPECT_FALSE(UIImageImageFileNamed::imageFileNamed("Ellipse-4.png"));
    EXPECT_FALSE(UIImageImageFileNamed::imageFileNamed("no-such-image.png"));
    EXPECT_FALSE(UIImageImageFileNamed::imageFileNamed("Info.plist"));  // a file, but no image
}

TEST_F(ViewsTest, SearchBarStylesItsFieldAndPutsItsBackingInOnce) {
    auto bar = VQSearchBar::create({0, 0, 320, 44});
    for (int pass = 0; pass < 3; ++pass) {
        // Marks the layout as stale on every pass. Without it the second and third
        // layoutIfNeeded() would have no work, and a backing added twice would go unnoticed.
        bar->setNeedsLayout();
        bar->layoutIfNeeded();
    }
    int backings = 0;
    // Each comparison adds 0 or 1, so the sum is the number of subviews with that name.
    for (const auto& v : bar->subviews()) backings += v->name() == "searchBacking";
    EXPECT_EQ(backings, 1);
    // Second among the bar's subviews: over its background, under the field that takes the taps.
    EXPECT_EQ(bar->subviews().at(1), bar->backingView());
    EXPECT_EQ(bar->subviews().at(2), bar->searchField());
    EXPECT_EQ(bar->backingView()->backgroundColor(), ui::Color::rgb255(249, 249, 249));
    EXPECT_EQ(bar->placeholder(), "输入要查找的城市");
    EXPECT_EQ(bar->searchField()->textColor(), ui::Color::rgb255(195, 195, 195));
    EXPECT_EQ(bar->searchField()->leftView()->frame().size, (ui::Size{16, 16}));
    // Narrowing the bar shows that the backing's frame is set again at layout, not just when it is
    // first inserted.
    bar->setFrame({0, 0, 200, 44});
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->backingView()->frame(), (ui::Rect{0, 0, 200, 44}));
}

TEST_F(ViewsTest, TileButtonKeepsItsFirstIconSizeAndTheDotIsRound) {
    auto button = MyButton::create({0, 0, 90, 90});
    button->layoutIfNeeded();
    // At 90 by 90 the icon takes a third of the width and two thirds of the height, centred
    // sideways; the title takes the lower half.
    EXPECT_EQ(button->MyimageView()->frame(), (ui::Rect{30, 0, 30, 60}));
    EXPECT_EQ(button->MytitleLabel()->frame(), (ui::Rect{0, 45, 90, 45}));
    button->setFrame({0, 0, 120, 120});
    button->layoutIfNeeded();
    // The same shares of 120 would give 40 by 80, so 30 by 60 proves the first size is kept while
    // the title follows the new bounds.
    EXPECT_EQ(button->MyimageView()->frame().size, (ui::Size{30, 60}));
    EXPECT_EQ(button->MytitleLabel()->frame(), (ui::Rect{0, 60, 120, 60}));

    auto dot = MyImageView::create({20, 5, 5, 5});
    // Half of the 5 point side, which turns the square into a circle.
    EXPECT_EQ(dot->layer()->cornerRadius(), 2.5);
    EXPECT_EQ(dot->backgroundColor(), ui::Color::redColor());
}

TEST_F(ViewsTest, LoupeShowsAfterHalfASecondAndFollowsTheFinger) {
    auto page = std::make_shared<ui::Page>();
    driver.showRoot(page);
    auto surface = CHRenderView::create({0, 0, 320, 568});
    surface->setName("surface");
    page->view()->addSubview(surface);
    driver.settle();
    using S = ui::GestureRecognizer::State;
    // Lifted before the delay: no loupe.
    ASSERT_TRUE(driver.longPress("surface", {S::Began, S::Ended}).ok);
    // Goes past the half second, so a timer left running after the finger lifted would have shown
    // the loupe by now.
    rt.advance(0.6);
    auto loupe = surface->magnifierView();
    // The loupe already exists after the short touch and is merely hidden, which lets the next
    // press reuse it.
    ASSERT_TRUE(loupe);
    EXPECT_TRUE(loupe->isHidden());

    ASSERT_TRUE(driver.longPress("surface", {S::Began}).ok);
    rt.advance(0.5);
    EXPECT_FALSE(loupe->isHidden());
    EXPECT_EQ(surface->magnifierView(), loupe);  // the same loupe again
    loupe->setPointToMagnify({100, 300});
    // The centre sits 60 points above the finger, so 300 becomes 240.
    EXPECT_EQ(loupe->center(), (ui::Point{100, 240}));
    loupe->setPointToMagnify({150, 30});  // near the top: sideways only
    // 30 - 60 would put the centre at -30, above the surface, so y keeps its last value of 240 and
    // only x moves.
    EXPECT_EQ(loupe->center(), (ui::Point{150, 240}));
    EXPECT_EQ(loupe->magnifiedRect().size.width, 100);
}

TEST_F(ViewsTest, LoupeDrawsTheSpotUnderTheFingerEnlargedAtItsCentre) {
    auto page = std::make_shared<ui::Page>();
    driver.showRoot(page);
    // Gives everything around the red spot a known colour for the last check.
    page->view()->setBackgroundColor(ui::Color::whiteColor());
    auto surface = CHRenderView::create({0, 0, 320, 568});
    surface->setName("surface");
    page->view()->addSubview(surface);
    auto spot = ui::View::create({90, 290, 20, 20});  // red around (100, 300)
    spot->setBackgroundColor(ui::Color::redColor());
    surface->addSubview(spot);
    driver.settle();
    ASSERT_TRUE(driver.longPress("surface", {ui::GestureRecognizer::State::Began}).ok);
    rt.advance(0.5);
    auto loupe = surface->magnifierView();
    ASSERT_TRUE(loupe && !loupe->isHidden());
    loupe->setPointToMagnify({100, 300});
    // The display list is read directly, so the redraw for the new point has to run first.
    ui::runPendingPasses();

    const auto& ops = loupe->displayList().ops;
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].kind, ui::DrawOp::Kind::Image);
    EXPECT_EQ(ops[0].rect, (ui::Rect{0, 0, 120, 120}));
    auto pixels = ui::images::pixelsOf(ops[0].image);
    ASSERT_TRUE(pixels);
    // Converts loupe points to pixels by the image's own size, so the checks do not depend on its
    // scale. In an image 240 pixels wide, point 60 reads pixel 120. Each pixel takes four bytes,
    // of which the first three are compared.
    auto at = [&](double x, double y) {  // RGB at a point of the loupe
        const int px = static_cast<int>(x * pixels->width / 120),
                  py = static_cast<int>(y * pixels->height / 120);
        const auto* p = &pixels->data[(static_cast<size_t>(py) * pixels->width + px) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(60, 60), (std::vector<int>{255, 0, 0}));  // the spot, at the centre
    // 20 points of red become 24 in the loupe: 12 either side of the centre.
    EXPECT_EQ(at(60 + 10, 60), (std::vector<int>{255, 0, 0}));
    // 14 points from the centre is outside the 12 that the enlarged spot covers, while 10 above is
    // inside. Together they pin the enlargement to about 1.2.
    EXPECT_EQ(at(60 + 14, 60), (std::vector<int>{255, 255, 255}));
}

}  // namespace
