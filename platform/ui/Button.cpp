/*
 * Keeps tables of titles, colours, images and backgrounds by control state and shows the entries
 * that fit the present state. Setters and state changes end in refresh, which copies the current
 * title, colour and image into the label and image view made by setUp; layoutSubviews then places
 * the two, and drawRect paints the background itself. Inset and alignment setters change placement
 * alone, so they skip refresh and ask for layout.
 */
#include "ui/Button.h"

#include <algorithm>

namespace ui {

namespace {
// The system type's tint.
const Color kSystemTint = Color::rgb255(0, 122, 255);
}  // namespace

Button::Button(Type type, Rect frame) : Control(frame), type_(type) {}

void Button::setUp() {
    Control::setUp();
    titleLabel_ = Label::create();
    titleLabel_->setFont(Font::system(type_ == Type::System ? 15 : 18));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setLineBreakMode(LineBreak::TruncateMiddle);
    imageView_ = ImageView::create();
    imageView_->setContentMode(ContentMode::ScaleToFill);
    // The image view goes in first, so the title lies over it where they overlap.
    addSubview(imageView_);
    addSubview(titleLabel_);
    refresh();
}

template <class V>
std::optional<V> Button::lookUp(const std::map<ControlState, V>& m, ControlState s) {
    // Falls back from the exact state to Normal: with just a Normal title "Play", Disabled also
    // gives "Play".
    auto it = m.find(s);
    if (it == m.end()) it = m.find(ControlState::Normal);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

void Button::setTitle(std::optional<std::string> title, ControlState state) {
    assertMainThread();
    // No value removes the entry, so the state falls back to the Normal title; an empty string is
    // stored and blanks the title for that state.
    if (title)
        titles_[state] = *title;
    else
        titles_.erase(state);
    refresh();
}

std::optional<std::string> Button::titleForState(ControlState state) const {
    return lookUp(titles_, state);
}

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
    if (color)
        titleColors_[state] = *color;
    else
        titleColors_.erase(state);
    refresh();
}

std::optional<Color> Button::titleColorForState(ControlState state) const {
    return lookUp(titleColors_, state);
}

void Button::setImage(ImagePtr image, ControlState state) {
    // Null removes the entry, so a state cannot go without an image while Normal has one.
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    refresh();
}

ImagePtr Button::imageForState(ControlState state) const {
    return lookUp(images_, state).value_or(nullptr);
}

void Button::setBackgroundImage(ImagePtr image, ControlState state) {
    if (image)
        backgrounds_[state] = std::move(image);
    else
        backgrounds_.erase(state);
    refresh();
}

ImagePtr Button::backgroundImageForState(ControlState state) const {
    return lookUp(backgrounds_, state).value_or(nullptr);
}

std::string Button::currentTitle() const {
    return titleForState(state()).value_or("");
}

Color Button::currentTitleColor() const {
    // A colour set for Normal is found here for Disabled too, so the disabled colour below applies
    // to System buttons with neither colour set.
    if (auto c = titleColorForState(state())) return *c;
    if (type_ == Type::Custom) return Color::whiteColor();
    Color tint = tintColor().value_or(kSystemTint);
    return state() == ControlState::Disabled ? Color::level(0.5, 0.5) : tint;
}

ImagePtr Button::currentImage() const {
    return imageForState(state());
}

ImagePtr Button::currentBackgroundImage() const {
    return backgroundImageForState(state());
}

void Button::setContentEdgeInsets(EdgeInsets i) {
    contentInsets_ = i;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(EdgeInsets i) {
    titleInsets_ = i;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets i) {
    imageInsets_ = i;
    setNeedsLayout();
}

void Button::setEnabled(bool e) {
    // The base must change first, because refresh picks the looks by state().
    Control::setEnabled(e);
    refresh();
}

void Button::setSelected(bool s) {
    Control::setSelected(s);
    refresh();
}

void Button::setHighlighted(bool h) {
    Control::setHighlighted(h);
    refresh();
}

void Button::refresh() {
    if (!titleLabel_) return;
    titleLabel_->setText(currentTitle());
    titleLabel_->setTextColor(currentTitleColor());
    imageView_->setImage(currentImage());
    setNeedsLayout();
    // The background image is read in drawRect, so it needs the redraw; the label and image view
    // are updated above.
    setNeedsDisplay();
}

void Button::setContentHorizontalAlignment(ContentAlignment a) {
    contentAlignment_ = a;
    setNeedsLayout();
}

void Button::layoutSubviews() {
    Control::layoutSubviews();
    // Image then title, side by side, as a phone lays them out: each part is placed (centred,
    // or at the left or right edge) in the content rect narrowed by its own insets and by the
    // other part's width. A centred part so moves by half an inset, and no inset shrinks it.
    Rect content = insetRect(bounds(), contentInsets_);
    ImagePtr img = currentImage();
    Size is = img ? img->size() : Size{};
    // An image larger than the button shrinks to fit it, keeping its proportions.
    if (is.width > 0 && is.height > 0) {
        Rect room = insetRect(content, imageInsets_);
        // An image of 100 by 50 in a room of 50 by 50 gets k 0.5 and becomes 50 by 25; the cap of
        // 1 keeps small images at their size.
        double k =
            std::min({1.0, std::max(0.0, room.width()) / is.width, std::max(0.0, room.height()) / is.height});
        is = {is.width * k, is.height * k};
    }
    Size ts = titleLabel_->text().empty() ? Size{} : titleLabel_->intrinsicContentSize();
    EdgeInsets ti = titleInsets_;
    // Content 100 wide, image 20, title 40, no insets: the title area runs from 20 to 100 and
    // centres the title at 40, the image area runs from 0 to 60 and centres the image at 20, so
    // the pair fills 20 to 80.
    ti.left += is.width;
    Rect titleArea = insetRect(content, ti);
    // The title gives way, not the image, and must be cut before its width narrows the image area.
    ts.width = std::min(ts.width, std::max(0.0, titleArea.width()));
    EdgeInsets ii = imageInsets_;
    ii.right += ts.width;
    Rect imageArea = insetRect(content, ii);
    auto across = [this](const Rect& area, double width) {
        switch (contentAlignment_) {
            case ContentAlignment::Left:
                return area.x();
            case ContentAlignment::Right:
                return area.maxX() - width;
            case ContentAlignment::Center:
                break;
        }
        return area.x() + (area.width() - width) / 2;
    };
    titleLabel_->setFrame({across(titleArea, ts.width), titleArea.y() + (titleArea.height() - ts.height) / 2,
                           ts.width, ts.height});
    imageView_->setFrame({across(imageArea, is.width), imageArea.y() + (imageArea.height() - is.height) / 2,
                          is.width, is.height});
}

Size Button::intrinsicContentSize() const {
    ImagePtr img = currentImage();
    Size is = img ? img->size() : Size{};
    Size ts = titleLabel_ && !titleLabel_->text().empty() ? titleLabel_->intrinsicContentSize() : Size{};
    // With no image or title width the background's own size is used, without content insets.
    if (auto bg = currentBackgroundImage(); bg && is.width + ts.width == 0) return bg->size();
    return {is.width + ts.width + contentInsets_.left + contentInsets_.right,
            std::max(is.height, ts.height) + contentInsets_.top + contentInsets_.bottom};
}

Size Button::sizeThatFits(Size) const {
    return intrinsicContentSize();
}

void Button::drawRect(GraphicsContext& ctx, const Rect& rect) {
    // The background by the button's content mode: stretched by default, fitted or centred
    // where the page asks.
    if (auto bg = currentBackgroundImage()) ctx.drawImage(bg, imageRectFor(contentMode(), rect, bg->size()));
}

std::string Button::describeExtra() const {
    std::string out = Control::describeExtra();
    if (auto bg = currentBackgroundImage())
        out += (out.empty() ? "" : " ") + std::string("bgimage ") + bg->describe();
    return out;
}

}  // namespace ui
