/*
 * Grows a tapped image view's picture over a dimmed background and shrinks it back on the next
 * tap. The first tap reaches showImage, which records the view and its rectangle in shared state,
 * fades the view out and animates a second image view to the enlarged frame. A tap on the
 * background reaches hideImage, which uses that record to run the move backwards and bring the
 * original back.
 */
#include "widgets/UIImageViewClick.h"

#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/ClickImage.h"

namespace {

// The tapped view is held weakly, so an open enlargement does not keep it alive; if it has gone,
// hiding skips its restore.
struct Shared {
    std::weak_ptr<ui::View> tapped;
    ui::Rect rect;
};

Shared& shared() {
    static Shared s;
    return s;
}

}  // namespace

void UIImageViewClick::canClickIt(const ui::ImageViewPtr& view, bool /*can*/) {
    view->setUserInteractionEnabled(true);
    auto tap = ui::TapGestureRecognizer::create();
    tap->addTarget(view, "tapIt:", [](ui::ImageView&, ui::GestureRecognizer& g) { tapIt(g); });
    view->addGestureRecognizer(tap);
}

void UIImageViewClick::tapIt(ui::GestureRecognizer& recognizer) {
    showImage(recognizer.view());
}

void UIImageViewClick::showImage(const ui::ViewPtr& tapped) {
    auto imageView = std::dynamic_pointer_cast<ui::ImageView>(tapped);
    auto image = imageView ? imageView->image() : nullptr;
    auto window = ui::Application::shared().keyWindow();
    // Checked before the shared record is written, so a rejected tap leaves the previous record
    // intact.
    if (!image || image->size().width <= 0 || !window) return;
    auto& s = shared();
    s.tapped = tapped;
    // Converting to nullptr gives window coordinates, which suit the background because it sits at
    // the window's origin.
    s.rect = tapped->convertRect(tapped->bounds(), nullptr);

    auto background = ui::View::create(ui::Rect{{0, 0}, ui::screen::bounds().size});
    background->setName("clickImageBackground");
    background->setBackgroundColor(ui::Color::blackColor().withAlpha(0.5));
    background->setAlpha(0);
    auto enlarged = ui::ImageView::create(s.rect);
    enlarged->setImage(image);
    enlarged->setTag(ClickImage::kEnlargedTag);
    background->addSubview(enlarged);
    window->addSubview(background);
    auto hide = ui::TapGestureRecognizer::create();
    hide->addTarget(background, "hideImage:", [](ui::View&, ui::GestureRecognizer& g) { hideImage(g); });
    background->addGestureRecognizer(hide);

    const ui::Rect target = ClickImage::enlargedFrame(image->size());
    ui::animate(kShowDuration, [&] {
        tapped->setAlpha(0);
        enlarged->setFrame(target);
        background->setAlpha(1);
    });
}

void UIImageViewClick::hideImage(ui::GestureRecognizer& recognizer) {
    auto background = recognizer.view();
    if (!background) return;
    auto enlarged = background->viewWithTag(ClickImage::kEnlargedTag);
    const ui::Rect rect = shared().rect;
    ui::animate(
        kHideDuration,
        [&] {
            if (enlarged) enlarged->setFrame(rect);
            background->setAlpha(0);
        },
        [background](bool) {
            // The original reappears only once the shrink has ended, so it does not show beneath
            // the moving picture.
            if (auto tapped = shared().tapped.lock()) tapped->setAlpha(1);
            background->removeFromSuperview();
        });
}
