/*
 * Keeps a string with its font, colour and alignment, edits it at its end and draws it
 * word-wrapped. The editing_ flag gates typing: insertText and deleteBackward do nothing until
 * becomeFirstResponder has succeeded. Each edit marks the view for display before the delegate
 * hears of it, and the drawing itself waits for the display pass to call drawRect.
 */
#include "ui/TextView.h"

#include <algorithm>

#include "ui/Rasterizer.h"
#include "ui/Responder.h"

namespace ui {

void TextView::setText(std::string t) {
    text_ = std::move(t);
    setNeedsDisplay();
}

void TextView::setFont(Font f) {
    font_ = std::move(f);
    setNeedsDisplay();
}

void TextView::setTextColor(Color c) {
    textColor_ = c;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}

bool TextView::becomeFirstResponder() {
    if (editing_) return true;
    auto self = this->self<TextView>();
    if (!editable_ || !window()) return false;
    // The weak receiver is locked anew for each call, so one that dies midway is skipped; with no
    // receiver the answer counts as yes.
    if (auto d = delegate_.lock(); d && !d->textViewShouldBeginEditing(*this)) return false;
    if (!takeFirstResponder(*this)) return false;
    editing_ = true;
    if (auto d = delegate_.lock()) d->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!editing_) return false;
    auto self = this->self<TextView>();
    if (auto d = delegate_.lock(); d && !d->textViewShouldEndEditing(*this)) return false;
    // Cleared before dropFirstResponder, so a nested call to this method returns false at once
    // instead of asking the delegate again.
    editing_ = false;
    dropFirstResponder(*this);
    if (auto d = delegate_.lock()) d->textViewDidEndEditing(*this);
    return true;
}

void TextView::insertText(const std::string& s) {
    if (!editing_ || s.empty()) return;
    auto self = this->self<TextView>();
    text_ += s;
    setNeedsDisplay();
    if (auto d = delegate_.lock()) d->textViewDidChange(*this);
}

void TextView::deleteBackward() {
    if (!editing_ || text_.empty()) return;
    auto self = this->self<TextView>();
    // Popping from the decoded sequence removes one whole decoded element, where popping from the
    // string would remove a single byte.
    auto cps = text::decode(text_);
    cps.pop_back();
    text_ = text::encode(cps);
    setNeedsDisplay();
    if (auto d = delegate_.lock()) d->textViewDidChange(*this);
}

void TextView::drawRect(GraphicsContext& ctx, const Rect&) {
    if (text_.empty()) return;
    const Rect box = insetRect(bounds(), kTextInsets);
    // Wrapped by the widths the screen draws: the measurer's table would let a bold line, or one
    // of wide letters, run past the right edge.
    auto laid = text::layout(text_, font_, {std::max(box.width(), 1.0), std::max(box.height(), 1.0)},
                             LineBreak::WordWrap, 0, 0, raster::drawnAdvance);
    // Moving the lines out leaves laid.size intact, so the height of the laid text can still be
    // read in the same call.
    ctx.drawTextLines(text_, std::move(laid.lines), {box.x(), box.y(), box.width(), laid.size.height}, font_,
                      textColor_, alignment_);
}

std::string TextView::describeExtra() const {
    std::string out = font_.describe();
    if (!editable_) out += " readonly";
    if (!selectable_) out += " unselectable";
    if (editing_) out += " editing";
    return out;
}

std::string TextView::describe() const {
    return text_.empty() ? "empty" : ui::quoted(text_);
}

}  // namespace ui
