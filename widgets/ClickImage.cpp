/*
 * Enlarges a tapped picture above the key window and shrinks it back. showImage measures where the
 * picture sits and lays a copy exactly over it; from there the first mode grows the copy, and
 * hideImage later reverses that. If a page is set, openPage instead fades the copy into a second
 * picture, grows both to full screen and then presents the page. The static dismissClickView has
 * no instance to ask, so what it needs for the way back is left in the shared state.
 */
#include "widgets/ClickImage.h"

#include "foundation/Files.h"
#include "foundation/Format.h"
#include "foundation/RunLoop.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/ImageArchive.h"
#include "ui/Screen.h"

namespace {

// Shared by every ClickImage, one enlargement at a time. The window holds the background (and
// it the image views); the presenting page holds the opened page.
struct Shared {
    // Weak, so the shared state does not keep views alive once the window has let go of them.
    std::weak_ptr<ui::View> background;
    float lastDuration = 0;
    // Second mode.
    std::weak_ptr<ui::ImageView> enlarged, second;
    ui::Rect rect;
    std::weak_ptr<ui::Page> page;
};

Shared& shared() {
    static Shared s;
    return s;
}

}  // namespace

ui::ImagePtr ClickImage::parkingPhoto(int number) {
    return ui::images::unarchiveImage(fnd::format("%@/%d.data", fnd::documentsDirectory(), number));
}

ui::ViewPtr ClickImage::background() {
    return shared().background.lock();
}

ui::Rect ClickImage::enlargedFrame(ui::Size image) {
    const auto screen = ui::screen::bounds();
    // On a 320 × 480 screen a 200 × 100 picture becomes 320 × 160 at y 160. A 100 × 200 one
    // becomes 640 high and starts at y -80, beyond the screen. The width must not be zero, which
    // showImage checks first.
    const double height = image.height * screen.width() / image.width;
    return {0, (screen.height() - height) / 2, screen.width(), height};
}

void ClickImage::canClickIt(bool can) {
    if (!can) return;
    // This overwrites an earlier setDuration, so a different duration has to be set after this
    // call.
    duration_ = 0.3f;
    setUserInteractionEnabled(true);
    auto tap = ui::TapGestureRecognizer::create();
    tap->addTarget(self<ClickImage>(), "tapIt:", [](ClickImage& v, ui::GestureRecognizer& g) { v.tapIt(g); });
    addGestureRecognizer(tap);
}

void ClickImage::tapIt(ui::GestureRecognizer& recognizer) {
    showImage(recognizer.view());
}

void ClickImage::showImage(const ui::ViewPtr& tapped) {
    auto imageView = std::dynamic_pointer_cast<ui::ImageView>(tapped);
    auto image = imageView ? imageView->image() : nullptr;
    auto window = ui::Application::shared().keyWindow();
    // Without a picture there is nothing to enlarge (and no size to scale by).
    if (!image || image->size().width <= 0 || !window) return;
    auto& s = shared();
    s.lastDuration = duration_;
    window_ = window;

    auto background = ui::View::create(ui::Rect{{0, 0}, ui::screen::bounds().size});
    background->setName("clickImageBackground");
    background->setBackgroundColor(ui::Color::clearColor());
    // Window coordinates, since the copy lives in the window and not in the parent of the tapped
    // view. The same rectangle is the goal of the shrinking.
    defaultRect_ = tapped->convertRect(tapped->bounds(), nullptr);
    auto enlarged = ui::ImageView::create(defaultRect_);
    enlarged->setImage(image);
    enlarged->setTag(kEnlargedTag);
    s.background = background;

    // The second mode leaves before the hiding tap is attached, so its background does not react
    // to taps.
    if (clickViewController_) {
        openPage(tapped, enlarged);
        return;
    }
    background->addSubview(enlarged);
    window->addSubview(background);
    auto hide = ui::TapGestureRecognizer::create();
    hide->addTarget(self<ClickImage>(),
                    "hideImage:", [](ClickImage& v, ui::GestureRecognizer& g) { v.hideImage(g); });
    background->addGestureRecognizer(hide);
    // The original is made invisible so that the copy seems to be the picture itself moving.
    tapped->setAlpha(0);
    const ui::Rect target = enlargedFrame(image->size());
    ui::animate(duration_, [&] {
        enlarged->setFrame(target);
        background->setBackgroundColor(ui::Color::blackColor().withAlpha(0.5));
    });
}

void ClickImage::hideImage(ui::GestureRecognizer& recognizer) {
    auto background = recognizer.view();
    if (!background) return;
    auto enlarged = background->viewWithTag(kEnlargedTag);
    auto self = this->self<ClickImage>();
    ui::animate(
        duration_,
        [&] {
            if (enlarged) enlarged->setFrame(defaultRect_);
            background->setBackgroundColor(ui::Color::clearColor());
        },
        [self, background](bool) {
            // The original reappears only when the copy is back over it, just before the copy goes
            // away with the background.
            self->setAlpha(1);
            background->removeFromSuperview();
            // The shared entry is cleared only if it still names this background, so a newer
            // enlargement keeps its own.
            if (shared().background.lock() == background) shared().background.reset();
        });
}

void ClickImage::openPage(const ui::ViewPtr& tapped, const ui::ImageViewPtr& enlarged) {
    auto background = shared().background.lock();
    auto second = ui::ImageView::create(defaultRect_);
    second->setName("clickImageSnapshot");
    // The second picture goes in first and lies underneath, so it shows through as the tapped
    // picture fades out.
    background->addSubview(second);
    background->addSubview(enlarged);
    if (auto window = window_.lock()) window->addSubview(background);

    auto snap = snapView_ ? snapView_ : clickViewController_->view();
    fakeImage_ = ui::Image::make("snapshot", snap->frame().size, ui::screen::scale());
    second->setImage(fakeImage_);

    const ui::Rect full{{0, 0}, ui::screen::bounds().size};
    auto self = this->self<ClickImage>();
    const double d = duration_;
    ui::animate(
        d,
        [&] {
            enlarged->setAlpha(0);
            enlarged->setFrame(full);
            second->setFrame(full);
        },
        [self, tapped, enlarged, second, d](bool) {
            // A short pause follows the growth: with a duration of 0.3 s the page comes 0.15 s
            // later. Until then the shared page is not set by this opening.
            fnd::dispatchAfter(d / 2, [self, tapped, enlarged, second] {
                auto& s = shared();
                s.enlarged = enlarged;
                s.second = second;
                s.rect = self->defaultRect_;
                // The background is only made transparent, not removed, because dismissClickView
                // needs it and its pictures again.
                if (auto background = s.background.lock()) background->setAlpha(0);
                auto page = ui::pageOwningView(tapped);
                if (page) page->presentViewController(self->clickViewController_, false);
                s.page = self->clickViewController_;
            });
        });
}

void ClickImage::dismissClickView() {
    auto& s = shared();
    auto page = s.page.lock();
    // With no page open there is nothing to undo, so an extra call is harmless.
    if (!page) return;
    auto background = s.background.lock();
    auto enlarged = s.enlarged.lock();
    auto second = s.second.lock();
    if (second)
        second->setImage(ui::Image::make("snapshot", page->view()->frame().size, ui::screen::scale()));
    // The background becomes visible before the page goes, and the page goes without animation, so
    // the shrinking starts from the full-screen picture.
    if (background) background->setAlpha(1);
    page->dismissViewControllerAnimated(false);
    ui::animate(
        s.lastDuration,
        [&] {
            if (enlarged) {
                enlarged->setAlpha(1);
                enlarged->setFrame(s.rect);
            }
            if (second) second->setFrame(s.rect);
        },
        [background](bool) {
            auto& s = shared();
            s.page.reset();
            // Removing the background takes both pictures off the screen with it.
            if (background) background->removeFromSuperview();
            s.background.reset();
        });
}
