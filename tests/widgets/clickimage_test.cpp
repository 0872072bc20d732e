// Tap-to-enlarge: where the picture lands, the dimming, and the way back.
#include "widgets/ClickImage.h"

#include <gtest/gtest.h>

#include "foundation/Files.h"
#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "ui/ImageArchive.h"
#include "ui/ImageCodec.h"
#include "widgets/MYActionSheet.h"
#include "widgets/UIImageViewClick.h"

namespace {

// The runtime is declared before the driver, so it is there when the driver is built and goes away
// after it.
class ClickImageTest : public ::testing::Test {
  protected:
    // Puts a new root page up on each call, so a test that calls it in a loop finds one "photo"
    // per pass. The 80 by 80 frame at (20, 90) is the place the picture must return to.
    std::shared_ptr<ClickImage> photo(ui::Size size) {
        auto page = std::make_shared<ui::Page>();
        driver.showRoot(page);
        auto v = ClickImage::create({20, 90, 80, 80});
        v->setName("photo");
        v->setImage(ui::Image::make("p.png", size));
        page->view()->addSubview(v);
        driver.settle();
        return v;
    }
    vtest::TestRuntime rt;
    ui::Driver driver;
};

TEST_F(ClickImageTest, EnlargesToFullWidthCentredAndShrinksBackInItsDuration) {
    struct Case {
        const char* name;
        ui::Size image;
        ui::Rect enlarged;
    };
    // The picture is scaled to the screen's width of 320 and centred on its height of 568. 100 by
    // 50 grows 3.2 times to 320 by 160, with its top at 284 - 80 = 204. 100 by 400 becomes 1280
    // high with its top at -356, so it runs past the screen equally above and below.
    for (const auto& c : {Case{"wide", {100, 50}, {0, 284 - 80, 320, 160}},
                          Case{"taller than the screen", {100, 400}, {0, (568 - 1280) / 2.0, 320, 1280}}}) {
        SCOPED_TRACE(c.name);
        auto v = photo(c.image);
        v->canClickIt(true);
        EXPECT_FLOAT_EQ(v->duration(), 0.3f);
        v->setDuration(0.2f);
        ASSERT_TRUE(driver.tap("photo").ok);
        auto background = ClickImage::background();
        ASSERT_TRUE(background);
        auto enlarged = background->viewWithTag(ClickImage::kEnlargedTag);
        // The clock hasn't moved since the tap: the frame holds its final value at once, and the
        // movement is seen only in the layer's animation.
        EXPECT_EQ(enlarged->frame(), c.enlarged);
        EXPECT_EQ(background->backgroundColor(), ui::Color::blackColor().withAlpha(0.5));
        EXPECT_EQ(v->alpha(), 0);
        EXPECT_EQ(v->defaultRect(), (ui::Rect{20, 90, 80, 80}));
        ASSERT_TRUE(enlarged->layer()->animationForKey("position"));
        // The duration was set as a float, so the expected value is the float 0.2f widened to
        // double; a plain 0.2 would differ by more than this check allows.
        EXPECT_DOUBLE_EQ(enlarged->layer()->animationForKey("position")->duration, 0.2f);

        ASSERT_TRUE(driver.tap(background).ok);
        EXPECT_EQ(enlarged->frame(), (ui::Rect{20, 90, 80, 80}));
        EXPECT_EQ(v->alpha(), 0);  // visible again only when the shrink has ended
        // Just past the 0.2 seconds set above, so the end of the shrink has run.
        rt.advance(0.21);
        EXPECT_EQ(v->alpha(), 1);
        EXPECT_FALSE(background->superview());
    }
}

// The class obeys the flag given to canClickIt, while the extension makes a plain image view
// tappable even when it is given false.
TEST_F(ClickImageTest, NotEnabledStaysUntappableAndTheExtensionUsesItsOwnTimings) {
    auto v = photo({100, 50});
    v->canClickIt(false);
    EXPECT_FALSE(driver.tap("photo").ok);
    EXPECT_FALSE(ClickImage::background());

    auto plain = ui::ImageView::create({0, 0, 50, 50});
    plain->setName("plain");
    plain->setImage(ui::Image::make("q.png", {200, 100}));
    driver.visiblePage()->view()->addSubview(plain);
    UIImageViewClick::canClickIt(plain, false);  // on whatever the value
    driver.settle();
    ASSERT_TRUE(driver.tap("plain").ok);
    // The extension's background is taken from the window's topmost overlay. The 200 by 100
    // picture grows 1.6 times to 320 by 160, so its top is again at 204.
    auto background = driver.keyWindow()->overlays().back();
    EXPECT_EQ(background->viewWithTag(ClickImage::kEnlargedTag)->frame(), (ui::Rect{0, 204, 320, 160}));
    EXPECT_EQ(background->alpha(), 1);
    ASSERT_TRUE(driver.tap(background).ok);
    rt.advance(0.31);
    EXPECT_EQ(plain->alpha(), 1);
    EXPECT_FALSE(background->superview());
}

// Three states of a photo file: a readable archive, a file that is no archive, and no file at all.
// The last two both give no picture instead of an error.
TEST_F(ClickImageTest, ParkingPhotosComeFromTheKeyedArchives) {
    auto picture = ui::images::imageWithPixels(ui::Pixels::filled(2, 2, {255, 0, 0, 255}));
    ASSERT_TRUE(ui::images::archiveImage(picture, fnd::documentsDirectory() + "/1.data"));
    fnd::files::writeAtomic(fnd::documentsDirectory() + "/2.data", "not an archive");
    EXPECT_TRUE(ClickImage::parkingPhoto(1));
    EXPECT_FALSE(ClickImage::parkingPhoto(2));
    EXPECT_FALSE(ClickImage::parkingPhoto(3));

    // The sheet is made after the files are written, and its two images follow them: the left one
    // is filled and the right one stays empty. The height decides the buttons, three at 200 and
    // none at 80.
    auto sheet = MYActionSheet::initWithHeight(200, "停车备注");
    EXPECT_EQ(sheet->numberOfButtons(), 3);
    EXPECT_TRUE(sheet->leftImage()->image());
    EXPECT_FALSE(sheet->rightImage()->image());
    EXPECT_EQ(MYActionSheet::initWithHeight(80, "x")->numberOfButtons(), 0);
}

}  // namespace
