/*
 * Drives scroll views both through simulated gestures and by setting offsets, then checks the
 * delegate calls, zoom scales and page numbers that result. One Viewer is the delegate of the
 * outer pager and of the zoom view on each page, so callbacks that care which view is calling
 * compare addresses. Its log keeps the order of the calls, and the tests compare it whole. The
 * second test needs no driver and works on a bare strip with a counting delegate.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "ui/DriverTables.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"

namespace {

// A paging viewer of zoomable pages: the page index follows did-end-decelerating, a page
// zoomed out below 1 springs back, and leaving a page resets its zoom.
class Viewer : public ui::Page, public ui::ScrollViewDelegate {
  public:
    std::vector<std::string> log;
    ui::ScrollViewPtr pager;
    // Runs parallel to images: index i in both belongs to page i, which viewForZooming relies on.
    std::vector<ui::ScrollViewPtr> zooms;
    std::vector<ui::ImageViewPtr> images;
    int current = 0;

    // Needs a Viewer already owned by a shared_ptr, since it passes itself on as the delegate.
    // Pages lie side by side, so page 2 of three starts at x = 640 in content 960 wide. It is
    // meant to run once: a second call would replace the pager but append to zooms and images, and
    // the indices would no longer match the pages.
    void build(int pages) {
        auto self = std::dynamic_pointer_cast<Viewer>(shared_from_this());
        pager = ui::ScrollView::create(ui::Rect{0, 0, 320, 480});
        pager->setPagingEnabled(true);
        pager->setBounces(false);
        pager->setContentSize({320.0 * pages, 480});
        pager->setDelegate(self);
        for (int i = 0; i < pages; ++i) {
            auto zoom = ui::ScrollView::create(ui::Rect{320.0 * i, 0, 320, 480});
            zoom->setMinimumZoomScale(0.5);
            zoom->setMaximumZoomScale(2.5);
            zoom->setDelegate(self);
            auto image = ui::ImageView::create(ui::Rect{0, 0, 320, 480});
            zoom->addSubview(image);
            pager->addSubview(zoom);
            zooms.push_back(zoom);
            images.push_back(image);
        }
        view()->addSubview(pager);
    }
    void scrollViewDidScroll(ui::ScrollView& s) override {
        // The zoom views report to this delegate too; without the check their scrolling could add
        // lines to a log that is compared exactly.
        if (&s == pager.get())
            log.push_back("scroll " + std::to_string(static_cast<int>(s.contentOffset().x)));
    }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { log.push_back("drag"); }
    void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
        log.push_back(decelerate ? "end drag, decelerating" : "end drag");
    }
    void scrollViewDidEndDecelerating(ui::ScrollView& s) override {
        log.push_back("rest");
        int page = static_cast<int>(s.contentOffset().x / 320);
        // The page being left is reset, so this must happen before current takes the new value.
        // Swiping from page 2 to page 1 rests at x = 320, giving page 1, and zooms[2] goes back to
        // scale 1.
        if (page != current) zooms[current]->setZoomScale(1, true);
        current = page;
    }
    ui::ViewPtr viewForZooming(ui::ScrollView& s) override {
        for (size_t i = 0; i < zooms.size(); ++i)
            if (zooms[i].get() == &s) return images[i];
        // The pager ends up here, which is why zooming it is refused with "nothing to zoom".
        return nullptr;
    }
    void scrollViewDidEndZooming(ui::ScrollView& s, ui::View*, double scale) override {
        log.push_back("zoomed " + std::to_string(scale).substr(0, 3));
        // Strictly below 1, so the value it springs back to does not ask for another correction.
        if (scale < 1.0) s.setZoomScale(1.0, true);
    }
};

TEST(ScrollView, SwipesPagesAndZoomsAsAFingerWould) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto viewer = std::make_shared<Viewer>();
    d.showRoot(viewer);
    viewer->build(3);

    ASSERT_TRUE(ui::drive::swipeToPage(d, viewer->pager, 2));
    EXPECT_EQ(viewer->log,
              (std::vector<std::string>{"drag", "scroll 640", "end drag, decelerating", "rest"}));
    EXPECT_EQ(viewer->current, 2);
    // Three pages have the indices 0 to 2, so there is no page 3 to swipe to.
    EXPECT_FALSE(ui::drive::swipeToPage(d, viewer->pager, 3));

    // Zooming out to 0.7 springs back to 1; zooming in beyond the maximum stops at 2.5.
    viewer->log.clear();
    ASSERT_TRUE(ui::drive::zoom(d, viewer->zooms[2], 0.7));
    EXPECT_EQ(viewer->log, (std::vector<std::string>{"zoomed 0.7"}));
    EXPECT_EQ(viewer->zooms[2]->zoomScale(), 1);
    EXPECT_EQ(viewer->images[2]->frame().size, (ui::Size{320, 480}));
    ASSERT_TRUE(ui::drive::zoom(d, viewer->zooms[2], 4));
    EXPECT_EQ(viewer->zooms[2]->zoomScale(), 2.5);
    // The image's 320 × 480 times the capped scale of 2.5.
    EXPECT_EQ(viewer->zooms[2]->contentSize(), (ui::Size{800, 1200}));

    // Leaving the zoomed page resets it; the pager itself does not zoom.
    ASSERT_TRUE(ui::drive::swipeToPage(d, viewer->pager, 1));
    EXPECT_EQ(viewer->zooms[2]->zoomScale(), 1);
    EXPECT_EQ(ui::drive::zoom(d, viewer->pager, 2).reason, "nothing to zoom");
}

TEST(ScrollView, OffsetsReportScrollsAndRoundPagesHalfAwayFromZero) {
    vtest::TestRuntime rt;
    auto strip = ui::ScrollView::create(ui::Rect{0, 0, 320, 230});
    strip->setContentSize({4 * 320, 0});
    class Counter : public ui::ScrollViewDelegate {
      public:
        int scrolls = 0;
        void scrollViewDidScroll(ui::ScrollView&) override { ++scrolls; }
    };
    auto counter = std::make_shared<Counter>();
    strip->setDelegate(counter);

    struct Case {
        double x;
        int page;
    };
    // With pages 320 wide, 159 is just under half a page and gives 0, while 160 is exactly half
    // and gives 1; rounding halves to even would give 0 there. 959 / 320 is about 2.997 and gives
    // 3.
    for (auto c : {Case{0, 0}, Case{159, 0}, Case{160, 1}, Case{480, 2}, Case{959, 3}}) {
        strip->setContentOffset({c.x, 0});
        EXPECT_EQ(strip->currentPage(), c.page) << c.x;
    }
    // One report for each case, the offset of 0 included.
    EXPECT_EQ(counter->scrolls, 5);

    // Scrolling a rectangle into view moves the least, without passing the content's end.
    strip->setContentOffset({0, 0});
    // The rectangle spans 640 to 960, so its right edge meets the viewport's at offset 640.
    strip->scrollRectToVisible({640, 0, 320, 230}, false);
    EXPECT_EQ(strip->contentOffset(), (ui::Point{640, 0}));
    // Showing this rectangle in full would take offset 1200, but content 1280 wide seen through
    // 320 stops at 960.
    strip->scrollRectToVisible({1200, 0, 320, 230}, false);
    EXPECT_EQ(strip->contentOffset(), (ui::Point{960, 0}));
}

}  // namespace
