/*
 * Measures and draws one run of text in a single font and colour. Setters that can alter the
 * measured size go through changed(), which also asks the parent for layout, while the others only
 * ask for a redraw. Measuring uses the set font, whereas drawing uses effectiveFont(), which may
 * be smaller.
 */
#include "ui/Label.h"

#include <limits>

namespace ui {

Label::Label(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
}

void Label::changed() {
    setNeedsDisplay();
    // Views placed by constraints may take their size from the text.
    if (auto s = superview(); s && !translatesAutoresizingMask()) s->setNeedsLayout();
}

void Label::setText(std::string text) {
    assertMainThread();
    // Done before the comparison, so that setting the same plain text still clears the attributes.
    attributed_.reset();
    if (text == text_) return;
    text_ = std::move(text);
    changed();
}

void Label::setAttributedText(AttributedText a) {
    text_ = a.text;
    // Font and colour are copied into the label's own fields, so they stay in force after plain
    // text clears the attributes; the line spacing is read from the attributes and goes with them.
    if (a.font) font_ = *a.font;
    if (a.color) textColor_ = *a.color;
    attributed_ = std::move(a);
    changed();
}

void Label::setFont(Font f) {
    font_ = std::move(f);
    changed();
}

void Label::setTextColor(Color c) {
    textColor_ = c;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int n) {
    lines_ = n;
    changed();
}

void Label::setLineBreakMode(LineBreak m) {
    lineBreak_ = m;
    changed();
}

void Label::setAdjustsFontSizeToFitWidth(bool s) {
    shrink_ = s;
    setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double s) {
    minimumScale_ = s;
    setNeedsDisplay();
}

Font Label::effectiveFont() const {
    // Shrinking applies to exactly one line and needs a positive width to fit into.
    if (!shrink_ || lines_ != 1 || bounds().width() <= 0) return font_;
    return font_.withSize(text::shrinkToFit(text_, font_, bounds().width(), minimumScale_));
}

Size Label::intrinsicContentSize() const {
    if (text_.empty()) return {0, 0};
    return text::layout(text_, font_, {0, 0}, lineBreak_, lines_, lineSpacing()).size;
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) return {0, 0};
    // A single line does not wrap, so the offered width is left out and the result may be wider
    // than it.
    double w = lines_ == 1 ? 0 : size.width;
    return text::layout(text_, font_, {w, 0}, lineBreak_, lines_, lineSpacing()).size;
}

void Label::drawRect(GraphicsContext& ctx, const Rect& rect) {
    if (text_.empty()) return;
    Font f = effectiveFont();
    // The text block is centred vertically, as a label shows it.
    auto laid = text::layout(text_, f, rect.size, lineBreak_, lines_, lineSpacing());
    // Capped at the rectangle so the block never starts above it. In a height of 40, text 20 high
    // starts 10 down; text 60 high is cut to 40 and starts at the top.
    double h = std::min(laid.size.height, rect.height());
    Rect box{rect.x(), rect.y() + (rect.height() - h) / 2, rect.width(), h};
    ctx.drawText(text_, box, f, textColor_, lineBreak_, alignment_, lines_);
}

std::string Label::describeExtra() const {
    std::string out = font_.describe() + " " + textColor_.describe();
    if (lines_ != 1) out += " lines " + std::to_string(lines_);
    if (shrink_) out += " shrinks";
    return out;
}

}  // namespace ui
