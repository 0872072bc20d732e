/*
 * Implements small controls that hold a value, redraw when it changes and describe themselves as
 * text. The setters bring input into range and send no events. The user entry points change the
 * value first and then send value-changed, so an action reads the new value from its sender. Taps
 * wrap that step between touch-down and touch-up-inside. The progress bar is a plain view and
 * takes no part in the events.
 */
#include "ui/Controls.h"

#include <algorithm>
#include <cstdio>

#include "ui/Text.h"

namespace ui {

namespace {
// %g keeps six significant digits and drops trailing zeros, so 0.1f widened to double still prints
// as "0.1" and 1 prints as "1".
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

// ---- switch ----

Switch::Switch(Rect frame) : Control(Rect{frame.origin, {51, 31}}) {}

void Switch::setOn(bool on, bool) {
    if (on == on_) return;
    on_ = on;
    setNeedsDisplay();
}

void Switch::toggleByUser() {
    // A disabled switch keeps its value, though handleTap still sends the two touch events around
    // this call.
    if (!isEnabled()) return;
    setOn(!on_);
    sendActions(ControlEvent::ValueChanged);
}

void Switch::handleTap(Point) {
    // Keeps the switch alive through all three sends, since any action may release it.
    auto self = shared_from_this();
    sendActions(ControlEvent::TouchDown);
    toggleByUser();
    sendActions(ControlEvent::TouchUpInside);
}

std::string Switch::describeExtra() const {
    std::string base = Control::describeExtra();
    return (on_ ? "on" : "off") + (base.empty() ? "" : " " + base);
}

// ---- slider ----

void Slider::setValue(float v, bool) {
    // std::clamp needs its upper bound to be no less than the lower one, which the inner max
    // guarantees.
    value_ = std::clamp(v, min_, std::max(min_, max_));
    setNeedsDisplay();
}

void Slider::setMinimumValue(float v) {
    min_ = v;
    // The bound just set wins and pushes the other along. From 0..1, a minimum of 5 gives the
    // range 5..5 and lifts the value to 5; a maximum of 10 set afterwards widens it to 5..10.
    if (max_ < min_) max_ = min_;
    setValue(value_);
}

void Slider::setMaximumValue(float v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    // Storing the value again pulls it into the new range and asks for the redraw.
    setValue(value_);
}

void Slider::slideByUser(float v) {
    if (!isEnabled()) return;
    setValue(v);
    sendActions(ControlEvent::ValueChanged);
}

void Slider::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    // An empty range would divide by zero; a span of 1 puts the thumb at the left end instead.
    double span = max_ > min_ ? static_cast<double>(max_ - min_) : 1;
    double k = std::clamp(static_cast<double>(value_ - min_) / span, 0.0, 1.0);
    // The thumb's centre travels between points one radius in from each edge, so the knob never
    // sticks out sideways. In bounds 128 wide starting at 0 it runs from 14 to 114, and a quarter
    // of the range puts it at 39.
    double left = b.x() + kThumbRadius, right = b.maxX() - kThumbRadius, mid = b.midY();
    double thumb = left + (right - left) * k;
    ctx.setFillColor(Color::rgb255(183, 183, 183));
    ctx.fillPath(Path::roundedRect({left, mid - 1, right - left, 2}, 1));
    ctx.setFillColor(tintColor().value_or(Color::rgb255(0, 122, 255)));
    ctx.fillPath(Path::roundedRect({left, mid - 1, thumb - left, 2}, 1));
    // The saved state confines the shadow to the knob's fill; the outline below is stroked without
    // it.
    ctx.save();
    ctx.setShadow({0, 2}, 3, Color::blackColor().withAlpha(0.2));
    ctx.setFillColor(Color::whiteColor());
    Rect knob{thumb - kThumbRadius, mid - kThumbRadius, 2 * kThumbRadius, 2 * kThumbRadius};
    ctx.fillPath(Path::ellipse(knob));
    ctx.restore();
    ctx.setStrokeColor(Color::rgb255(210, 210, 215));
    ctx.setLineWidth(0.5);
    ctx.strokePath(Path::ellipse(knob));
}

std::string Slider::describeExtra() const {
    return "value " + num(value_);
}

// ---- segmented control ----

SegmentedControl::SegmentedControl(std::vector<std::string> items, Rect frame) : Control(frame) {
    for (auto& t : items) segments_.push_back({std::move(t), nullptr, 0, true});
}

void SegmentedControl::insertSegment(const std::string& title, int index) {
    // An index past the end appends and a negative one inserts at the front.
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, Segment{title, nullptr, 0, true});
    // Keeps the same segment selected: with 1 selected, inserting at 0 or 1 makes it 2. No
    // selection is -1, below any clamped index, so it stays as it is.
    if (selected_ >= index) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::insertSegment(ImagePtr image, int index) {
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, Segment{"", std::move(image), 0, true});
    if (selected_ >= index) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeSegment(int index) {
    if (!valid(index)) return;
    segments_.erase(segments_.begin() + index);
    // Removing the selected segment clears the selection, while removing an earlier one shifts it
    // down: with 2 selected, removing 0 leaves 1.
    if (selected_ == index)
        selected_ = kNoSegment;
    else if (selected_ > index)
        --selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = kNoSegment;
    setNeedsDisplay();
}

std::string SegmentedControl::titleForSegment(int index) const {
    return valid(index) ? segments_[index].title : "";
}

void SegmentedControl::setTitle(const std::string& title, int index) {
    if (!valid(index)) return;
    segments_[index].title = title;
    setNeedsDisplay();
}

ImagePtr SegmentedControl::imageForSegment(int index) const {
    return valid(index) ? segments_[index].image : nullptr;
}

void SegmentedControl::setImage(ImagePtr image, int index) {
    if (valid(index)) segments_[index].image = std::move(image);
}

double SegmentedControl::widthForSegment(int index) const {
    return valid(index) ? segments_[index].width : 0;
}

void SegmentedControl::setWidth(double width, int index) {
    if (!valid(index)) return;
    // A negative width becomes 0, which makes the segment flexible again.
    segments_[index].width = std::max(0.0, width);
    setNeedsDisplay();
}

bool SegmentedControl::isSegmentEnabled(int index) const {
    // An invalid index reads as disabled, and selectByUser relies on this as its range check.
    return valid(index) && segments_[index].enabled;
}

void SegmentedControl::setSegmentEnabled(bool enabled, int index) {
    if (valid(index)) segments_[index].enabled = enabled;
}

Rect SegmentedControl::segmentFrame(int index) const {
    if (!valid(index)) return {};
    double fixed = 0;
    int flexible = 0;
    for (const auto& s : segments_) {
        if (s.width > 0)
            fixed += s.width;
        else
            ++flexible;
    }
    // Flexible segments split what the fixed ones leave, or get 0 when nothing is left. In a width
    // of 300 with segment widths 60, 0 and 0, the share is 120, so segment 2 starts at 180 and is
    // 120 wide.
    double share = flexible ? std::max(0.0, bounds().width() - fixed) / flexible : 0;
    double x = 0;
    for (int i = 0; i < index; ++i) x += segments_[i].width > 0 ? segments_[i].width : share;
    double w = segments_[index].width > 0 ? segments_[index].width : share;
    return {x, 0, w, bounds().height()};
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // Code may select a disabled segment; the enabled check applies to selectByUser alone.
    selected_ = valid(index) ? index : kNoSegment;
    setNeedsDisplay();
}

// There are two sets of attributes: every state other than Selected reads and writes the normal
// one.
void SegmentedControl::setTitleTextAttributes(TextAttributes a, ControlState state) {
    (state == ControlState::Selected ? selectedAttrs_ : normalAttrs_) = std::move(a);
    setNeedsDisplay();
}

TextAttributes SegmentedControl::titleTextAttributes(ControlState state) const {
    return state == ControlState::Selected ? selectedAttrs_ : normalAttrs_;
}

void SegmentedControl::selectByUser(int index) {
    if (!isEnabled() || !isSegmentEnabled(index)) return;
    selected_ = index;
    sendActions(ControlEvent::ValueChanged);
    // A momentary control clears the selection after the send, so actions can still read which
    // segment was chosen.
    if (momentary_) selected_ = kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::handleTap(Point p) {
    auto self = shared_from_this();
    sendActions(ControlEvent::TouchDown);
    // The hit test ignores the enabled flag. A tap on a disabled segment is turned away in
    // selectByUser and gives the touch events without value-changed.
    for (int i = 0; i < numberOfSegments(); ++i)
        if (segmentFrame(i).contains(p)) selectByUser(i);
    sendActions(ControlEvent::TouchUpInside);
}

Size SegmentedControl::intrinsicContentSize() const {
    Font f = normalAttrs_.font.value_or(Font::system(13));
    double widest = 0, fixed = 0;
    int flexible = 0;
    for (const auto& s : segments_) {
        // An image takes the place of the title when measuring.
        double w = s.image ? s.image->size().width : text::width(s.title, f);
        if (s.width > 0)
            fixed += s.width;
        else
            widest = std::max(widest, w + 20), ++flexible;
    }
    // Flexible segments all get the width of the widest one, since segmentFrame shares space
    // equally. Two titles 30 and 50 wide need 70 each with the 20 of padding, so 140 in total.
    return {fixed + widest * flexible, kHeight};
}

std::string SegmentedControl::displayText() const {
    return valid(selected_) ? segments_[selected_].title : std::string();
}

std::string SegmentedControl::describeExtra() const {
    std::string out = "segments [";
    for (size_t i = 0; i < segments_.size(); ++i) out += (i ? "|" : "") + segments_[i].title;
    out += "] selected " + std::to_string(selected_);
    std::string base = Control::describeExtra();
    return base.empty() ? out : out + " " + base;
}

// ---- page control ----

void PageControl::setNumberOfPages(int n) {
    pages_ = std::max(0, n);
    // Clamps the current page again under the new count: on page 4 of 5, dropping to 3 pages moves
    // it to page 2.
    setCurrentPage(current_);
    updateHidden();
}

void PageControl::setCurrentPage(int p) {
    // With no pages the upper bound would be -1; holding it at 0 keeps the clamp valid and the
    // page at 0.
    current_ = std::clamp(p, 0, std::max(0, pages_ - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool h) {
    hidesForSingle_ = h;
    updateHidden();
}

void PageControl::updateHidden() {
    // With the flag off the hidden state isn't touched, so whatever was last set stays.
    if (hidesForSingle_) setHidden(pages_ <= 1);
}

void PageControl::handleTap(Point p) {
    auto self = shared_from_this();
    sendActions(ControlEvent::TouchDown);
    int before = current_;
    // The split is the middle of the control, wherever the current dot is. Stepping past either
    // end is undone by the clamp, and then no value-changed goes out.
    setCurrentPage(p.x >= bounds().width() / 2 ? current_ + 1 : current_ - 1);
    if (current_ != before) sendActions(ControlEvent::ValueChanged);
    sendActions(ControlEvent::TouchUpInside);
}

Size PageControl::intrinsicContentSize() const {
    // Three pages give 39; without pages the width is 0 instead of -9.
    return {pages_ > 0 ? pages_ * 16.0 - 9 : 0, 37};
}

std::string PageControl::describeExtra() const {
    return "page " + std::to_string(current_) + "/" + std::to_string(pages_);
}

// ---- progress bar ----

ProgressBar::ProgressBar(Rect frame)
    : View(Rect{frame.origin, {frame.width(), frame.height() > 0 ? frame.height() : 2}}) {
    setUserInteractionEnabled(false);
}

void ProgressBar::setProgress(float p, bool) {
    progress_ = p;
    setNeedsDisplay();
}

void ProgressBar::setProgressTintColor(std::optional<Color> c) {
    tint_ = c;
    setNeedsDisplay();
}

void ProgressBar::setTrackTintColor(std::optional<Color> c) {
    track_ = c;
    setNeedsDisplay();
}

void ProgressBar::drawRect(GraphicsContext& ctx, const Rect& rect) {
    ctx.setFillColor(track_.value_or(Color::rgb255(183, 183, 183)));
    ctx.fillRect(rect);
    // A progress of 1.2 fills the whole bar, while the descriptions still report 1.2.
    double shown = std::clamp(static_cast<double>(progress_), 0.0, 1.0);
    ctx.setFillColor(tint_.value_or(Color::rgb255(0, 122, 255)));
    ctx.fillRect({rect.x(), rect.y(), rect.width() * shown, rect.height()});
}

std::string ProgressBar::describeExtra() const {
    return "progress " + num(progress_);
}

std::string Switch::describe() const {
    std::string out = Control::describe();
    addWord(out, on_ ? "on" : "off");
    return out;
}

std::string Slider::describe() const {
    std::string out = Control::describe();
    addWord(out, "value " + num(value_));
    return out;
}

std::string SegmentedControl::describe() const {
    // Every title, not only the selected one the display text gives.
    std::string titles;
    for (size_t i = 0; i < segments_.size(); ++i) titles += (i ? "|" : "") + segments_[i].title;
    // This doesn't build on Control::describe, so the state words are added here. Titles Day and
    // Week with the second selected start as "[Day|Week] segment 1"; no selection shows as -1.
    std::string out = "[" + titles + "] segment " + std::to_string(selected_);
    addWord(out, stateWords());
    return out;
}

std::string PageControl::describe() const {
    std::string out = Control::describe();
    // Counts from one, unlike describeExtra: the first of three pages is "page 1/3" here and "page
    // 0/3" there.
    addWord(out, "page " + std::to_string(current_ + 1) + "/" + std::to_string(pages_));
    return out;
}

std::string ProgressBar::describe() const {
    return "progress " + num(progress_);
}

}  // namespace ui
