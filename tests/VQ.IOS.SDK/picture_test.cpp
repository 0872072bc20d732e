// The picture viewer in a navigation stack on a key window, worked through the driver: paging,
// the title, zoom with spring-back and centring, the bars toggled by a tap.
#include <gtest/gtest.h>

#include "VQ.IOS.SDK/media/VQPictureViewController.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Runtime.h"
#include "support/TestRuntime.h"
#include "ui/Application.h"
#include "ui/Driver.h"
#include "ui/DriverTables.h"
#include "ui/ImageCodec.h"
#include "ui/NavigationStack.h"

namespace {

// Works the picture viewer through swipes, zooms and taps on pages of 320 × 480 points. The
// fixture first writes a bundle with three extra pictures and starts the runtime on it; show()
// then puts a viewer in a navigation stack, makes that the root and hands over the names. From
// there the tests act through the driver and read the viewer's fields, the title in the bar and
// the log. Titles count from one while page indexes count from zero.
const std::string kTag = "VQ.IOS.SDK_VQPictureViewController_getPicturesWithNameArray_提示：";

// The app's bundle with three small pictures added.
std::string pictureBundle() {
    // The resources are copied to a temporary directory, so adding pictures leaves the shared
    // resources directory as it was.
    std::string dir = vtest::makeTempDir("volma-pictures-");
    for (const auto& name : fnd::files::list(vtest::resourcesDir()))
        fnd::files::copy(fnd::pathJoin(vtest::resourcesDir(), name), fnd::pathJoin(dir, name));
    int i = 0;
    for (std::string name : {"p1.png", "p2.png", "p3.png"}) {
        ++i;
        // Size and colour grow with i: p1 is 100 × 50 with red 60, p3 is 300 × 150 with red 180.
        auto png = ui::images::encodePng(ui::Pixels::filled(100 * i, 50 * i, {uint8_t(60 * i), 0, 0, 255}));
        fnd::files::writeAtomic(fnd::pathJoin(dir, name), *png);
    }
    return dir;
}

class PictureTest : public ::testing::Test {
  protected:
    // Static, because the constructor calls it to build rt, before any member exists. The bundle
    // is thus complete on disk before the runtime starts.
    static vtest::TestRuntimeOptions options() {
        vtest::TestRuntimeOptions o;
        o.bundleDir = pictureBundle();
        return o;
    }
    PictureTest() : rt(options()) {}

    // The viewer pushed on a stack shown as the key window's root.
    std::shared_ptr<VQPictureViewController> show(const std::vector<std::string>& names, int32_t start) {
        auto viewer = VQPictureViewController::create();
        nav = ui::NavigationStack::create(viewer);
        driver.showRoot(nav);
        driver.settle();
        // The names come after the stack has been shown and settled, so the pages are built in a
        // viewer that is already on screen.
        viewer->getPicturesWithNameArray(names, start);
        driver.idle();
        return viewer;
    }
    std::vector<std::string> lines() const { return fnd::Runtime::current().log().lines(); }
    // Needs an earlier show(), as nav is null until then. The driver idles first, so the bar is
    // read after waiting work has had its turn.
    std::string shownTitle() {
        driver.idle();
        return nav->navigationBar()->shownTitle();
    }

    // Members are destroyed in reverse order, so the stack and the driver go while the runtime
    // still exists.
    vtest::TestRuntime rt;
    ui::Driver driver;
    std::shared_ptr<ui::NavigationStack> nav;
};

TEST_F(PictureTest, StartsEmptyWithAPageOfFixedSize) {
    auto viewer = VQPictureViewController::create();
    EXPECT_TRUE(viewer->imageNameArray.empty());
    EXPECT_FALSE(viewer->isHidden);
    EXPECT_EQ(viewer->numberOfImages, 0);
    EXPECT_EQ(viewer->currentPhotoIndex, 0);
    // This viewer was never put in a window or a stack, so the size is its own and not the result
    // of a layout.
    EXPECT_EQ(viewer->view()->frame(), (ui::Rect{0, 0, 320, 480}));
}

TEST_F(PictureTest, ShowsTheStartPageAndCountsPagesWhenSwiped) {
    auto viewer = show({"p1", "p2", "p3"}, 1);
    auto pager = viewer->myScrollView;
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->frame(), (ui::Rect{0, 0, 320, 480}));
    EXPECT_TRUE(pager->isPagingEnabled());
    EXPECT_FALSE(pager->bounces());
    EXPECT_FALSE(pager->showsHorizontalScrollIndicator() || pager->showsVerticalScrollIndicator());
    // Three pages of 320 make 960. Start index 1 puts the offset at 1 × 320 and the title at 2/3.
    EXPECT_EQ(pager->contentSize(), (ui::Size{960, 480}));
    EXPECT_EQ(pager->contentOffset(), (ui::Point{320, 0}));
    EXPECT_EQ(viewer->currentPhotoIndex, 1);
    EXPECT_EQ(shownTitle(), "2/3");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto zoom = viewer->zoomViewAt(i);
        ASSERT_TRUE(zoom);
        EXPECT_EQ(zoom->frame(), (ui::Rect{320.0 * i, 0, 320, 480}));
        EXPECT_EQ(zoom->minimumZoomScale(), 0.5);
        EXPECT_EQ(zoom->maximumZoomScale(), 2.5);
        EXPECT_FALSE(zoom->bounces());
        ASSERT_TRUE(viewer->imageViewAt(i)->image());
        EXPECT_EQ(viewer->imageViewAt(i)->image()->name(), "p" + std::to_string(i + 1));
        // The image view fills the page whatever the picture's own size, which is 100 × 50 for p1.
        EXPECT_EQ(viewer->imageViewAt(i)->frame(), (ui::Rect{0, 0, 320, 480}));
    }
    // Comparing the full log also shows that a start index within range adds no line of its own.
    EXPECT_EQ(lines(), (std::vector<std::string>{kTag + "imageNameArray = [\"p1\",\"p2\",\"p3\"]",
                                                 kTag + "numberOfImages = 3"}));

    ASSERT_TRUE(ui::drive::swipeToPage(driver, pager, 2));
    EXPECT_EQ(viewer->currentPhotoIndex, 2);
    EXPECT_EQ(shownTitle(), "3/3");
    // Goes from the last page to the first, so the index must follow a move of two pages as well.
    ASSERT_TRUE(ui::drive::swipeToPage(driver, pager, 0));
    EXPECT_EQ(shownTitle(), "1/3");
}

TEST_F(PictureTest, AStartIndexOutsideTheNamesKeepsTheIndex) {
    for (int32_t start : {3, -1, 100}) {
        SCOPED_TRACE(start);
        // Each round shows a new viewer in the same runtime, so the log of the round before has to
        // go before front() is read.
        fnd::Runtime::current().log().clear();
        auto viewer = show({"p1", "p2", "p3"}, start);
        EXPECT_EQ(lines().front(), kTag + "startIndex over size!");
        // With three names the last valid index is 2, so 3 is the first one refused. The index
        // keeps its initial 0, which gives offset 0 and the title 1/3.
        EXPECT_EQ(viewer->currentPhotoIndex, 0);
        EXPECT_EQ(viewer->myScrollView->contentOffset(), (ui::Point{0, 0}));
        EXPECT_EQ(shownTitle(), "1/3");
    }
    // No names: nothing to scroll to, and the title still counts.
    auto empty = show({}, 0);
    EXPECT_EQ(empty->numberOfImages, 0);
    EXPECT_EQ(empty->myScrollView->contentSize(), (ui::Size{0, 480}));
    EXPECT_EQ(shownTitle(), "1/0");
}

TEST_F(PictureTest, AMissingImageGivesAnEmptyPageThatStillCounts) {
    auto viewer = show({"p1", "nothing-here"}, 1);
    EXPECT_EQ(viewer->numberOfImages, 2);
    EXPECT_EQ(viewer->myScrollView->contentSize(), (ui::Size{640, 480}));
    // The page and its image view exist; only the picture is absent. The width therefore still
    // counts two pages, 2 × 320 = 640.
    EXPECT_FALSE(viewer->imageViewAt(1)->image());
    EXPECT_EQ(shownTitle(), "2/2");
}

TEST_F(PictureTest, ZoomSpringsBackBelowOneAndResetsWhenLeavingThePage) {
    auto viewer = show({"p1", "p2", "p3"}, 0);
    auto first = viewer->zoomViewAt(0);
    ASSERT_TRUE(ui::drive::zoom(driver, first, 0.7));
    EXPECT_DOUBLE_EQ(first->zoomScale(), 1.0);
    ASSERT_TRUE(ui::drive::zoom(driver, first, 0.2));  // clamped to 0.5, then back
    EXPECT_DOUBLE_EQ(first->zoomScale(), 1.0);
    ASSERT_TRUE(ui::drive::zoom(driver, first, 2.0));
    EXPECT_DOUBLE_EQ(first->zoomScale(), 2.0);
    // Twice the page in both directions, which leaves room to pan by up to 320 × 480 points.
    EXPECT_EQ(first->contentSize(), (ui::Size{640, 960}));

    // Panning inside the zoomed page moves neither the index nor the title.
    ASSERT_TRUE(ui::drive::scrollTo(driver, first, {300, 200}));
    // Hands the viewer the page's own scroll view instead of the pager. Its offset of 300 is
    // nearly a page width, so taking it for the pager's could turn the index to 1.
    viewer->scrollViewDidEndDecelerating(*first);
    EXPECT_EQ(viewer->currentPhotoIndex, 0);
    EXPECT_EQ(shownTitle(), "1/3");
    EXPECT_DOUBLE_EQ(first->zoomScale(), 2.0);

    ASSERT_TRUE(ui::drive::swipeToPage(driver, viewer->myScrollView, 1));
    EXPECT_EQ(shownTitle(), "2/3");
    EXPECT_DOUBLE_EQ(first->zoomScale(), 1.0);
    // The pager itself never zooms.
    EXPECT_FALSE(viewer->viewForZooming(*viewer->myScrollView));
}

TEST_F(PictureTest, TheImageStaysCentredWhileZooming) {
    auto viewer = show({"p1"}, 0);
    auto zoom = viewer->zoomViewAt(0);
    auto image = viewer->imageViewAt(0);
    struct Case {
        double scale;
        ui::Point centre;
    };
    // The centre is half of the larger of page and image. At 0.5 the image is 160 wide, so the
    // page decides: 320 / 2 = 160. At 2.0 it is 640 wide, giving 320. Ending on 1.0 shows that the
    // centre comes back after enlarging.
    for (const Case& c :
         {Case{0.5, {160, 240}}, Case{0.75, {160, 240}}, Case{2.0, {320, 480}}, Case{1.0, {160, 240}}}) {
        SCOPED_TRACE(c.scale);
        // Sets the scale directly and not through the driver, so values below 1 stay in place and
        // can be measured.
        zoom->setZoomScale(c.scale);
        EXPECT_EQ(image->frame().size, (ui::Size{320 * c.scale, 480 * c.scale}));
        EXPECT_EQ(image->center(), c.centre);
    }
}

TEST_F(PictureTest, ATapTogglesTheBars) {
    auto viewer = show({"p1", "p2"}, 0);
    auto& app = ui::Application::shared();
    ASSERT_TRUE(driver.tap(viewer->myScrollView));
    driver.settle();
    // The viewer's flag, the navigation bar and the application's status bar have to change
    // together. The second tap must bring back all three.
    EXPECT_TRUE(viewer->isHidden);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_TRUE(app.isStatusBarHidden());
    ASSERT_TRUE(driver.tap(viewer->myScrollView));
    driver.settle();
    EXPECT_FALSE(viewer->isHidden);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_FALSE(app.isStatusBarHidden());
}

}  // namespace
