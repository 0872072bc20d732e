/*
 * Shows a magnifying window while a long press is held on a view. The press recogniser drives
 * stateChange, which starts a timer and places a hidden loupe; when the timer fires, showLoupe
 * reveals it. Each new point moves the loupe and asks for a redraw, and drawRect then renders the
 * watched view and enlarges the piece around the point. Points are in window coordinates
 * throughout, which fits because the watched view is the window itself.
 */
#include "widgets/CHRenderView.h"

#include <algorithm>

#include "ui/ImageCodec.h"
#include "ui/Rasterizer.h"
#include "ui/Screen.h"

std::shared_ptr<CHMagnifierView> CHMagnifierView::create() {
    return ui::make<CHMagnifierView>(ui::Rect{0, 0, kSize, kSize});
}

void CHMagnifierView::setUp() {
    Window::setUp();
    setBackgroundColor(ui::Color::clearColor());
    layer()->setBorderColor(ui::Color::lightGrayColor());
    layer()->setBorderWidth(1);
    // Half of 120 is 60, which together with the clipping below turns the square into a circle.
    layer()->setCornerRadius(kSize / 2);
    setClipsToBounds(true);
    setWindowLevel(kLevelAlert);
    contentLayer_ = ui::Layer::create();
    contentLayer_->setName("contentLayer");
    contentLayer_->setFrame(bounds());
    contentLayer_->setContentsScale(ui::screen::scale());
    layer()->addSublayer(contentLayer_);
}

void CHMagnifierView::setPointToMagnify(ui::Point p) {
    pointToMagnify_ = p;
    ui::Point c = center();
    c.x = p.x;
    // For a point at y 300 the centre goes to 240, so the loupe spans 180 to 300. At y 60 or less
    // the centre keeps its previous height.
    if (p.y > bounds().height() / 2) c.y = p.y - bounds().height() / 2;
    setCenter(c);
    setNeedsDisplay();
}

void CHMagnifierView::drawRect(ui::GraphicsContext& ctx, const ui::Rect&) {
    auto target = viewToMagnify();
    if (!target) return;
    const ui::Rect wanted = magnifiedRect();
    const ui::Rect whole = target->bounds();
    // Only the overlap of the wanted area and the view can be cut out. With the point at x 20 the
    // wanted area runs from -30 to 70, so the cut starts at 0.
    const double left = std::max(wanted.minX(), whole.minX()), top = std::max(wanted.minY(), whole.minY());
    const double right = std::min(wanted.maxX(), whole.maxX()),
                 bottom = std::min(wanted.maxY(), whole.maxY());
    if (right <= left || bottom <= top) return;
    const double scale = ui::screen::scale();
    auto picture = ui::images::imageWithPixels(ui::raster::renderView(*target, scale), scale);
    // The rendered picture is cropped in pixels, hence the factor of the screen scale.
    auto part = ui::images::cropped(
        picture, {left * scale, top * scale, (right - left) * scale, (bottom - top) * scale});
    if (!part) return;
    // The part cut off at an edge becomes an empty margin: 30 missing points on the left shift the
    // drawing by 36, and the remaining 70 fill 84, up to 120.
    const ui::Rect place{(left - wanted.minX()) * kScale, (top - wanted.minY()) * kScale,
                         (right - left) * kScale, (bottom - top) * kScale};
    if (auto enlarged = ui::images::resized(part, place.size, scale)) ctx.drawImage(enlarged, place);
}

ui::Rect CHMagnifierView::magnifiedRect() const {
    const double w = bounds().width() / kScale, h = bounds().height() / kScale;
    return {pointToMagnify_.x - w / 2, pointToMagnify_.y - h / 2, w, h};
}

void CHRenderView::setUp() {
    View::setUp();
    auto press = ui::LongPressGestureRecognizer::create();
    press->addTarget(self<CHRenderView>(),
                     "stateChange:", [](CHRenderView& v, ui::GestureRecognizer& g) { v.stateChange(g); });
    addGestureRecognizer(press);
}

void CHRenderView::stateChange(ui::GestureRecognizer& recognizer) {
    using State = ui::GestureRecognizer::State;
    switch (recognizer.state()) {
        case State::Began: {
            auto weak = weakSelf<CHRenderView>();
            // A timer left from an earlier press must not reveal the loupe early for this one.
            if (touchTimer_) touchTimer_->invalidate();
            touchTimer_ = fnd::Timer::schedule(kDelay, false, [weak](fnd::Timer& t) {
                if (auto self = weak.lock()) self->showLoupe(t);
            });
            // The loupe is made on the first press and reused afterwards, still watching the
            // window of that first press.
            if (!magnifierView_) {
                magnifierView_ = CHMagnifierView::create();
                magnifierView_->setHidden(true);
                magnifierView_->setViewToMagnify(window());
            }
            magnifierView_->setPointToMagnify(recognizer.locationInView(nullptr));
            break;
        }
        case State::Changed:
            if (!magnifierView_ || magnifierView_->isHidden()) break;
            magnifierView_->setPointToMagnify(recognizer.locationInView(nullptr));
            break;
        case State::Ended:
        case State::Cancelled:
            // Stopping the timer keeps the loupe from appearing after a press that ends within the
            // delay.
            if (touchTimer_) touchTimer_->invalidate();
            if (magnifierView_) magnifierView_->setHidden(true);
            break;
        default:
            break;
    }
}

void CHRenderView::showLoupe(fnd::Timer& /*timer*/) {
    if (!magnifierView_) return;
    magnifierView_->setHidden(false);
    magnifierView_->makeKeyAndVisible();
}
