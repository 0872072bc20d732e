/*
 * Two display views: one places a picture in its bounds by content mode, the other shows a spinner
 * drawn as an arc or from supplied images. Setters store state and ask for a redraw, and drawRect
 * later reads that state to choose what to paint. The spinner turns through a repeating animation
 * on its layer, so starting and stopping it means adding and removing that animation under one
 * key, together with the hidden flag.
 */
#include "ui/ImageView.h"

#include <algorithm>
#include <numbers>

namespace ui {

ImageView::ImageView(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
}

std::shared_ptr<ImageView> ImageView::withImage(ImagePtr image) {
    // The size is read first because the image is moved into the view afterwards; a null image
    // gives a default Size.
    Size s = image ? image->size() : Size{};
    auto v = make<ImageView>(Rect{{0, 0}, s});
    v->setImage(std::move(image));
    return v;
}

void ImageView::setImage(ImagePtr image) {
    assertMainThread();
    image_ = std::move(image);
    setNeedsDisplay();
    // A view placed by constraints may take its size from the image, so the parent has to lay out
    // again.
    if (auto s = superview(); s && !translatesAutoresizingMask()) s->setNeedsLayout();
}

void ImageView::setHighlightedImage(ImagePtr image) {
    highlightedImage_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool h) {
    highlighted_ = h;
    setNeedsDisplay();
}

void ImageView::startAnimating() {
    // drawRect takes the first frame without checking the list, so animation must not begin with
    // an empty one.
    if (animationImages_.empty()) return;
    animating_ = true;
    setNeedsDisplay();
}

void ImageView::stopAnimating() {
    animating_ = false;
    setNeedsDisplay();
}

Rect imageRectFor(ContentMode mode, const Rect& b, Size s) {
    // Stops the divisions below from dividing by zero; an image without area gets the whole box.
    if (s.width <= 0 || s.height <= 0) return b;
    auto centred = [&](Size z) {
        return Rect{b.x() + (b.width() - z.width) / 2, b.y() + (b.height() - z.height) / 2, z.width,
                    z.height};
    };
    switch (mode) {
        case ContentMode::AspectFit:
        case ContentMode::AspectFill: {
            double sx = b.width() / s.width, sy = b.height() / s.height;
            // The smaller ratio keeps the whole image inside, the larger covers the box. A 200x100
            // image in a 100x100 box has ratios 0.5 and 1: fit gives 100x50 placed 25 down, fill
            // gives 200x100 starting 50 left of the box.
            double k = mode == ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy);
            return centred({s.width * k, s.height * k});
        }
        case ContentMode::Center:
            return centred(s);
        case ContentMode::Top:
            return {b.x() + (b.width() - s.width) / 2, b.y(), s.width, s.height};
        case ContentMode::Bottom:
            return {b.x() + (b.width() - s.width) / 2, b.maxY() - s.height, s.width, s.height};
        case ContentMode::Left:
            return {b.x(), b.y() + (b.height() - s.height) / 2, s.width, s.height};
        case ContentMode::Right:
            return {b.maxX() - s.width, b.y() + (b.height() - s.height) / 2, s.width, s.height};
        default:
            // Modes without a case of their own stretch the image over the whole box.
            return b;
    }
}

Rect ImageView::imageRect() const {
    // Highlighting without a highlighted image falls back to the normal one, the same choice
    // drawRect makes.
    const ImagePtr& img = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    return img ? imageRectFor(contentMode(), bounds(), img->size()) : bounds();
}

Size ImageView::intrinsicContentSize() const {
    // Without an image the answer is -1 by -1, which no real size can be, so it differs from an
    // image of zero size.
    return image_ ? image_->size() : Size{-1, -1};
}

Size ImageView::sizeThatFits(Size) const {
    // The offered size is ignored; without an image the view keeps its current size.
    return image_ ? image_->size() : bounds().size;
}

void ImageView::drawRect(GraphicsContext& ctx, const Rect&) {
    const ImagePtr& img = animating_ ? animationImages_.front()
                                     : (highlighted_ && highlightedImage_ ? highlightedImage_ : image_);
    if (img) ctx.drawImage(img, imageRect());
}

std::string ImageView::describeExtra() const {
    std::string out = image_ ? "image " + image_->describe() : "no image";
    if (animating_) out += " animating";
    return out;
}

// ---- activity indicator ----

namespace {
Size styleSize(ActivityIndicator::Style s) {
    return s == ActivityIndicator::Style::WhiteLarge ? Size{37, 37} : Size{20, 20};
}
}  // namespace

ActivityIndicator::ActivityIndicator(Style style) : View(Rect{{0, 0}, styleSize(style)}), style_(style) {
    setUserInteractionEnabled(false);
    // Agrees with the initial state of the fields: not animating, and hidesWhenStopped_ true.
    setHidden(true);  // stopped and hidden until started
}

void ActivityIndicator::setStyle(Style s) {
    style_ = s;
    setNeedsDisplay();
}

void ActivityIndicator::setColor(std::optional<Color> c) {
    color_ = c;
    setNeedsDisplay();
}

void ActivityIndicator::setImages(ImagePtr background, ImagePtr spinner) {
    background_ = std::move(background);
    spinner_ = std::move(spinner);
    setNeedsDisplay();
}

void ActivityIndicator::setHidesWhenStopped(bool h) {
    hidesWhenStopped_ = h;
    // While spinning, the new setting only takes effect at the next stop; when already stopped it
    // hides or shows the view at once.
    if (!animating_) setHidden(h);
}

void ActivityIndicator::startAnimating() {
    assertMainThread();
    // A second start leaves the running spin alone; adding it again would replace it and begin the
    // turn anew.
    if (animating_) return;
    animating_ = true;
    setHidden(false);
    Animation spin;
    spin.keyPath = "transform.rotation.z";
    spin.from = 0.0;
    // One full turn at constant speed ends at the angle where it began, so the repeats join
    // without a jump.
    spin.to = 2 * std::numbers::pi;
    spin.duration = 1;
    spin.curve = Curve::Linear;
    // An endless animation gets no completion timer in Layer::addAnimation, so it runs until
    // stopAnimating removes it.
    spin.repeatCount = Animation::kForever;
    layer()->addAnimation(std::move(spin), kSpinKey);
}

void ActivityIndicator::stopAnimating() {
    assertMainThread();
    animating_ = false;
    // Does nothing when the key is absent, so stopping twice is harmless.
    layer()->removeAnimation(kSpinKey);
    if (hidesWhenStopped_) setHidden(true);
}

Size ActivityIndicator::intrinsicContentSize() const {
    return styleSize(style_);
}

void ActivityIndicator::drawRect(GraphicsContext& ctx, const Rect& rect) {
    if (background_) ctx.drawImage(background_, rect);
    if (spinner_) {
        // A spinner image takes the place of the drawn arc, so colour and style play no part in
        // drawing it.
        ctx.drawImage(spinner_, rect);
        return;
    }
    Color c = color_.value_or(style_ == Style::Gray ? Color::grayColor() : Color::whiteColor());
    ctx.setStrokeColor(c);
    ctx.setLineWidth(2);
    // The inset of 2 leaves room for the stroke, which reaches 1 beyond the radius: a 20-point box
    // gives radius 8 and an outer edge at 9.
    double r = std::min(rect.width(), rect.height()) / 2 - 2;
    // Three quarters of a circle; the gap is what makes the rotation visible.
    ctx.strokePath(Path::arc(rect.center(), r, 0, 1.5 * std::numbers::pi, true));
}

std::string ActivityIndicator::describeExtra() const {
    return animating_ ? "animating" : "stopped";
}

std::string ImageView::describe() const {
    return image_ ? "image " + image_->name() : std::string();
}

std::string ActivityIndicator::describe() const {
    return animating_ ? "animating" : "";
}

}  // namespace ui
