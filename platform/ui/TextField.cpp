/*
 * Keeps a one-line text field's string, editing state and drawing in step. Setters store a value
 * and then ask for a redraw, or for layout where the left view is concerned. Editing starts and
 * ends through the first-responder calls, which ask the delegate before the state changes and tell
 * it after the control event has gone out; typing, deleting and return act only in between.
 * Drawing works from that state: placeholder, text or dots, cut with an ellipsis, or showing the
 * end of a long text during editing.
 */
#include "ui/TextField.h"

#include <algorithm>

#include "ui/Rasterizer.h"
#include "ui/Responder.h"

namespace ui {

namespace {

// The default type gives an empty string, which the add helper in describeExtra drops, so only
// unusual keyboards are mentioned.
const char* keyboardName(KeyboardType k) {
    switch (k) {
        case KeyboardType::Default:
            return "";
        case KeyboardType::ASCIICapable:
            return "ascii";
        case KeyboardType::NumbersAndPunctuation:
            return "numbers";
        case KeyboardType::URL:
            return "url";
        case KeyboardType::NumberPad:
            return "numberPad";
        case KeyboardType::PhonePad:
            return "phonePad";
        case KeyboardType::EmailAddress:
            return "email";
        case KeyboardType::DecimalPad:
            return "decimalPad";
    }
    return "";
}

const char* returnName(ReturnKeyType r) {
    switch (r) {
        case ReturnKeyType::Default:
            return "";
        case ReturnKeyType::Go:
            return "go";
        case ReturnKeyType::Next:
            return "next";
        case ReturnKeyType::Search:
            return "search";
        case ReturnKeyType::Send:
            return "send";
        case ReturnKeyType::Done:
            return "done";
    }
    return "";
}

// Never matches none of the three tests and so gives false. The left view and the clear button
// share this rule.
bool showsFor(TextFieldViewMode m, bool editing) {
    return m == TextFieldViewMode::Always || (m == TextFieldViewMode::WhileEditing && editing) ||
           (m == TextFieldViewMode::UnlessEditing && !editing);
}

}  // namespace

// Gives one dot per code point, not per byte: a two-byte "é" becomes one dot. An invalid byte
// decodes to U+FFFD and so counts as one too.
std::string maskedText(const std::string& text) {
    std::string out;
    for (char32_t c : text::decode(text)) {
        (void)c;
        out += "\u2022";
    }
    return out;
}

// Sends no EditingChanged, unlike insertText, so setting the text from code does not run the
// handlers for typing.
void TextField::setText(std::string t) {
    text_ = std::move(t);
    changed();
}

void TextField::setPlaceholder(std::string p) {
    placeholder_ = std::move(p);
    changed();
}

void TextField::setPlaceholderColor(std::optional<Color> c) {
    placeholderColor_ = c;
    changed();
}

void TextField::setFont(Font f) {
    font_ = std::move(f);
    changed();
}

void TextField::setTextColor(Color c) {
    textColor_ = c;
    changed();
}

void TextField::setSecureTextEntry(bool s) {
    secure_ = s;
    changed();
}

void TextField::setBorderStyle(TextBorderStyle b) {
    border_ = b;
    changed();
}

void TextField::setLeftView(ViewPtr v) {
    // The old view is removed only while it is still this field's child; one that has since moved
    // to another parent stays there.
    if (leftView_ && leftView_->superview().get() == this) leftView_->removeFromSuperview();
    leftView_ = std::move(v);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode m) {
    leftMode_ = m;
    setNeedsLayout();
}

// Asks for a redraw only. Callers whose change can show or hide the left view must also call
// setNeedsLayout.
void TextField::changed() {
    setNeedsDisplay();
}

bool TextField::becomeFirstResponder() {
    // A field already editing reports success without sending the begin event or calling the
    // delegate again.
    if (editing_) return true;
    auto self = this->self<TextField>();
    if (!isEnabled() || !window()) return false;
    if (auto d = delegate_.lock(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!takeFirstResponder(*this)) return false;
    editing_ = true;
    // Happens before EditingDidBegin, so handlers and the delegate already see the empty text. No
    // EditingChanged is sent for it.
    if (clearsOnBegin_) text_.clear();
    changed();
    setNeedsLayout();
    sendActions(ControlEvent::EditingDidBegin);
    // Locked afresh, because an action handler may have released or replaced the delegate since
    // the first check.
    if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!editing_) return false;
    auto self = this->self<TextField>();
    if (auto d = delegate_.lock(); d && !d->textFieldShouldEndEditing(*this)) return false;
    // Cleared before the responder is dropped, so a nested call to this method returns at the
    // first line and the end event is not sent twice.
    editing_ = false;
    dropFirstResponder(*this);
    changed();
    setNeedsLayout();
    sendActions(ControlEvent::EditingDidEnd);
    if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
    return true;
}

void TextField::insertText(const std::string& s) {
    if (!editing_ || s.empty()) return;
    // Holds the field until the method returns, since a handler run by sendActions may release the
    // last other reference to it.
    auto self = shared_from_this();
    text_ += s;
    changed();
    sendActions(ControlEvent::EditingChanged);
}

void TextField::deleteBackward() {
    if (!editing_ || text_.empty()) return;
    auto self = shared_from_this();
    auto cps = text::decode(text_);
    // Removes a whole code point, so a multi-byte character never leaves stray bytes. A letter
    // followed by a combining mark loses only the mark.
    cps.pop_back();
    text_ = text::encode(cps);
    changed();
    sendActions(ControlEvent::EditingChanged);
}

void TextField::pressReturn() {
    if (!editing_) return;
    auto self = this->self<TextField>();
    if (auto d = delegate_.lock(); d && !d->textFieldShouldReturn(*this)) return;
    // Return ends editing only when an action is registered for this event; otherwise the field
    // stays in editing. The delegate can still refuse inside resignFirstResponder.
    if (!actionNames(ControlEvent::EditingDidEndOnExit).empty()) {
        sendActions(ControlEvent::EditingDidEndOnExit);
        resignFirstResponder();
    }
}

bool TextField::tapClearButton() {
    if (!showsFor(clearMode_, editing_) || text_.empty()) return false;
    auto self = this->self<TextField>();
    if (auto d = delegate_.lock(); d && !d->textFieldShouldClear(*this)) return false;
    text_.clear();
    changed();
    sendActions(ControlEvent::EditingChanged);
    return true;
}

void TextField::handleTap(Point) {
    becomeFirstResponder();
}

std::string TextField::shownText() const {
    return secure_ ? maskedText(text_) : text_;
}

Size TextField::intrinsicContentSize() const {
    // At font size 17 the line height is ceil(20.4) = 21, so a rounded field asks for 33 and the
    // other styles for 21.
    return {-1, text::lineHeight(font_) + (border_ == TextBorderStyle::RoundedRect ? 12 : 0)};
}

void TextField::layoutSubviews() {
    Control::layoutSubviews();
    if (leftView_) {
        // Depends on editing_, which is why starting and ending editing both request layout.
        leftView_->setHidden(!showsFor(leftMode_, editing_));
        Rect f = leftView_->frame();
        leftView_->setFrame({0, (bounds().height() - f.height()) / 2, f.width(), f.height()});
    }
}

void TextField::drawBorder(GraphicsContext& ctx) const {
    // As a phone draws each style: a rounded field is a white card with a grey hairline edge
    // (under the field's own background colour when it has one), a line a dark frame, a bezel
    // a grey frame shaded along its top; none draws nothing.
    Rect b = bounds();
    switch (border_) {
        case TextBorderStyle::None:
            return;
        case TextBorderStyle::RoundedRect: {
            // Insets by half the 0.5 line width, so the stroke, centred on its path, stays inside
            // the bounds.
            Rect edge = insetRect(b, {0.25, 0.25, 0.25, 0.25});
            if (!backgroundColor()) {
                ctx.setFillColor(Color::whiteColor());
                ctx.fillPath(Path::roundedRect(b, kRoundedRadius));
            }
            ctx.setStrokeColor(Color::rgb255(204, 204, 204));
            ctx.setLineWidth(0.5);
            ctx.strokePath(Path::roundedRect(edge, kRoundedRadius));
            return;
        }
        case TextBorderStyle::Line:
            ctx.setStrokeColor(Color::level(0.2));
            ctx.setLineWidth(1);
            ctx.strokeRect(insetRect(b, {0.5, 0.5, 0.5, 0.5}));
            return;
        case TextBorderStyle::Bezel:
            ctx.setStrokeColor(Color::level(0.6));
            ctx.setLineWidth(1);
            ctx.strokeRect(insetRect(b, {0.5, 0.5, 0.5, 0.5}));
            ctx.setFillColor(Color::level(0.35));
            // Drawn after the frame so that the darker row covers the frame's top edge.
            ctx.fillRect({b.x(), b.y(), b.width(), 1});
            return;
    }
}

void TextField::drawRect(GraphicsContext& ctx, const Rect& rect) {
    double left = leftView_ && !leftView_->isHidden() ? leftView_->frame().maxX() : 0;
    // One line, centred on the field's height as a phone shows it, not hanging from its top.
    double line = std::min(text::lineHeight(font_), rect.height());
    // A rounded field keeps its text off the rounded edge.
    double inset = border_ == TextBorderStyle::RoundedRect ? kRoundedInset : 0;
    // The left margin is the larger of the left view's edge and the inset, not their sum.
    // Borderless, 200 by 30, with a left view ending at 40 and a line of 21, the box starts at
    // (40, 4.5) and is 160 wide.
    Rect box{rect.x() + std::max(left, inset), rect.y() + (rect.height() - line) / 2,
             rect.width() - std::max(left, inset) - inset, line};
    // Comes before the early return below, so a field with nothing to show still gets its border.
    drawBorder(ctx);
    const bool empty = text_.empty();
    const std::string shown = empty ? placeholder_ : shownText();
    if (shown.empty()) return;
    if (editing_ && !empty && drawEditedEnd(ctx, shown, box)) return;
    // Cut by the widths the screen draws: the measurer's table would let a long text, ellipsis
    // and all, run past the field's right edge.
    auto laid = text::layout(shown, font_, {std::max(box.width(), 1.0), std::max(line, 1.0)},
                             LineBreak::TruncateTail, 1, 0, raster::drawnAdvance);
    ctx.drawTextLines(shown, std::move(laid.lines), box, font_,
                      empty ? placeholderColor_.value_or(Color::lightGrayColor()) : textColor_, alignment_);
}

bool TextField::drawEditedEnd(GraphicsContext& ctx, const std::string& shown, const Rect& box) const {
    // While typing, the end with the caret shows: a text wider than the field has its end at the
    // right edge and its start cut off by the left, no ellipsis, dots alike. Only the end that
    // covers the field is recorded; what lies further left would be clipped anyway.
    const std::u32string chars = text::decode(shown);
    size_t from = chars.size();
    double kept = 0;
    while (from > 0 && kept <= box.width()) kept += raster::drawnAdvance(chars[--from], font_);
    // The loop stops at the first character that overflows. With a box 100 wide and advances of 9,
    // it keeps 12 characters, 108 in all, and the line starts 8 left of the box, where the clip
    // cuts it. Eleven characters make 99 and return false here.
    if (kept <= box.width()) return false;  // it all fits: drawn as when not editing
    ctx.save();
    ctx.clipToRect({box.x(), bounds().y(), box.width(), bounds().height()});
    ctx.drawTextLines(shown, {text::encode(chars.substr(from))},
                      {box.maxX() - kept, box.y(), kept, box.height()}, font_, textColor_,
                      TextAlignment::Right);
    ctx.restore();
    return true;
}

std::string TextField::describeExtra() const {
    std::string out = Control::describeExtra();
    auto add = [&out](const std::string& s) {
        if (s.empty()) return;
        if (!out.empty()) out += " ";
        out += s;
    };
    if (!placeholder_.empty()) add("placeholder \"" + placeholder_ + "\"");
    if (placeholderColor_) add("placeholderColor " + placeholderColor_->describe());
    if (secure_) add("secure");
    if (editing_) add("editing");
    add(keyboardName(keyboard_));
    if (returnKey_ != ReturnKeyType::Default) add(std::string("return ") + returnName(returnKey_));
    if (border_ == TextBorderStyle::RoundedRect) add("rounded");
    if (clearMode_ != TextFieldViewMode::Never) add("clearButton");
    return out;
}

std::string TextField::describe() const {
    // Secure fields show dots only.
    std::string out = text_.empty() ? std::string() : ui::quoted(shownText());
    if (!placeholder_.empty()) addWord(out, "placeholder " + ui::quoted(placeholder_));
    if (secure_) addWord(out, "secure");
    if (editing_) addWord(out, "editing");
    addWord(out, stateWords());
    return out;
}

}  // namespace ui
