/*
 * Builds shape paths, records drawing calls as a list of operations and prints that list as text.
 * The context keeps a current state that setters, clipping and shadows change; a drawing call
 * copies the alpha, shadow and clip of that moment into a new operation, adds its own colour or
 * content and appends it. Later state changes therefore leave recorded operations alone. Saving
 * pushes the state on a stack and restoring pops it, and both are recorded too, so a reader of the
 * list sees the nesting.
 */
#include "ui/Drawing.h"

#include <cstdio>
#include <sstream>

namespace ui {

namespace {
// Six significant digits without trailing zeros: 10.0 prints as 10, 1.0/3 as 0.333333 and 1234567
// as 1.23457e+06. Values that differ further down print alike.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
std::string rectText(const Rect& r) {
    return "(" + num(r.x()) + "," + num(r.y()) + "," + num(r.width()) + "," + num(r.height()) + ")";
}
// The values are matched to Element's fields by position, so a field added or moved in that struct
// must be added or moved here too.
Path::Element element(Path::Element::Kind k) {
    return Path::Element{k, {}, {}, 0, 0, 0, true};
}
}  // namespace

Path Path::rect(const Rect& r) {
    Path p;
    auto e = element(Element::Kind::Rect);
    e.rect = r;
    p.elements_.push_back(e);
    return p;
}

Path Path::roundedRect(const Rect& r, double radius) {
    Path p;
    auto e = element(Element::Kind::RoundedRect);
    e.rect = r;
    e.radius = radius;
    p.elements_.push_back(e);
    return p;
}

Path Path::ellipse(const Rect& r) {
    Path p;
    auto e = element(Element::Kind::Ellipse);
    e.rect = r;
    p.elements_.push_back(e);
    return p;
}

Path Path::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    Path p;
    p.addArc(center, radius, startAngle, endAngle, clockwise);
    return p;
}

Path& Path::moveTo(Point pt) {
    auto e = element(Element::Kind::MoveTo);
    e.point = pt;
    elements_.push_back(e);
    return *this;
}

Path& Path::lineTo(Point pt) {
    auto e = element(Element::Kind::LineTo);
    e.point = pt;
    elements_.push_back(e);
    return *this;
}

// Angles are stored as given, neither normalised nor ordered, and no line from the previous point
// to the arc's start is recorded.
Path& Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    auto e = element(Element::Kind::Arc);
    e.point = center;
    e.radius = radius;
    e.startAngle = startAngle;
    e.endAngle = endAngle;
    e.clockwise = clockwise;
    elements_.push_back(e);
    return *this;
}

Path& Path::close() {
    elements_.push_back(element(Element::Kind::Close));
    return *this;
}

// Elements are joined by one space: a move to 0,0, a line to 10,5 and a close give "M0,0 L10,5 Z".
// An empty path gives an empty string.
std::string Path::describe() const {
    std::string out;
    for (const auto& e : elements_) {
        if (!out.empty()) out += " ";
        switch (e.kind) {
            case Element::Kind::MoveTo:
                out += "M" + num(e.point.x) + "," + num(e.point.y);
                break;
            case Element::Kind::LineTo:
                out += "L" + num(e.point.x) + "," + num(e.point.y);
                break;
            case Element::Kind::Arc:
                out += "arc(" + num(e.point.x) + "," + num(e.point.y) + " r" + num(e.radius) + " " +
                       num(e.startAngle) + ".." + num(e.endAngle) + (e.clockwise ? " cw)" : " ccw)");
                break;
            case Element::Kind::Rect:
                out += "rect" + rectText(e.rect);
                break;
            case Element::Kind::RoundedRect:
                out += "roundrect" + rectText(e.rect) + " r" + num(e.radius);
                break;
            case Element::Kind::Ellipse:
                out += "ellipse" + rectText(e.rect);
                break;
            case Element::Kind::Close:
                out += "Z";
                break;
        }
    }
    return out;
}

std::string DisplayList::dump() const {
    std::ostringstream out;
    for (const auto& op : ops) {
        switch (op.kind) {
            case DrawOp::Kind::Save:
                out << "save";
                break;
            case DrawOp::Kind::Restore:
                out << "restore";
                break;
            case DrawOp::Kind::Fill:
                out << "fill " << op.path.describe() << " " << op.color.describe();
                break;
            case DrawOp::Kind::Stroke:
                out << "stroke " << op.path.describe() << " " << op.color.describe() << " w"
                    << num(op.lineWidth);
                break;
            case DrawOp::Kind::Image:
                out << "image " << (op.image ? op.image->describe() : "(none)") << " " << rectText(op.rect);
                break;
            case DrawOp::Kind::Text: {
                out << "text \"";
                // Lines are joined by a backslash and an n as two characters, not a real line
                // break, which keeps the operation on one line of the dump.
                for (size_t i = 0; i < op.lines.size(); ++i) out << (i ? "\\n" : "") << op.lines[i];
                out << "\" " << rectText(op.rect) << " " << op.font.describe() << " " << op.color.describe();
                break;
            }
        }
        // Save and Restore carry this state as well, since op() fills it in, but it is not printed
        // for them. For the others, default values are left out to keep lines short.
        if (op.kind != DrawOp::Kind::Save && op.kind != DrawOp::Kind::Restore) {
            if (op.alpha != 1) out << " alpha " << num(op.alpha);
            if (op.shadow)
                out << " shadow(" << num(op.shadow->offset.width) << "," << num(op.shadow->offset.height)
                    << " blur " << num(op.shadow->blur) << ")";
            if (op.clip) out << " clip" << rectText(*op.clip);
        }
        out << "\n";
    }
    return out.str();
}

GraphicsContext::GraphicsContext(Rect bounds) : bounds_(bounds) {}

// Colour and line width are left to the callers, because fills and strokes take their colour from
// different fields of the state.
DrawOp GraphicsContext::op(DrawOp::Kind kind) const {
    DrawOp o{};
    o.kind = kind;
    o.alpha = state_.alpha;
    o.shadow = state_.shadow;
    o.clip = state_.clip;
    return o;
}

void GraphicsContext::save() {
    stack_.push_back(state_);
    list_.ops.push_back(op(DrawOp::Kind::Save));
}

void GraphicsContext::restore() {
    if (stack_.empty()) return;  // unbalanced restore is ignored, as a graphics context does
    // The state goes back before the operation is made, so the recorded Restore carries the state
    // that holds after it.
    state_ = stack_.back();
    stack_.pop_back();
    list_.ops.push_back(op(DrawOp::Kind::Restore));
}

// Replaces the whole earlier shadow. Without a colour, Shadow's own default stays: black at one
// third alpha.
void GraphicsContext::setShadow(Size offset, double blur, std::optional<Color> color) {
    Shadow s;
    s.offset = offset;
    s.blur = blur;
    if (color) s.color = *color;
    state_.shadow = s;
}

// A clip can only shrink until a restore brings an earlier one back: 0,0,100,100 clipped to
// 50,50,100,100 leaves 50,50,50,50.
void GraphicsContext::clipToRect(const Rect& r) {
    if (!state_.clip) {
        state_.clip = r;
        return;
    }
    // This refers to the very clip being replaced, so all four edges are worked out before the
    // assignment. Rects that do not meet give a width or height of 0, never a negative one.
    const Rect& c = *state_.clip;
    double x0 = std::max(c.minX(), r.minX()), y0 = std::max(c.minY(), r.minY());
    double x1 = std::min(c.maxX(), r.maxX()), y1 = std::min(c.maxY(), r.maxY());
    state_.clip = Rect{x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

void GraphicsContext::fillPath(const Path& p) {
    auto o = op(DrawOp::Kind::Fill);
    o.path = p;
    o.color = state_.fill;
    list_.ops.push_back(std::move(o));
}

void GraphicsContext::strokePath(const Path& p) {
    auto o = op(DrawOp::Kind::Stroke);
    o.path = p;
    o.color = state_.stroke;
    o.lineWidth = state_.lineWidth;
    list_.ops.push_back(std::move(o));
}

void GraphicsContext::drawImage(const ImagePtr& image, const Rect& r) {
    auto o = op(DrawOp::Kind::Image);
    o.image = image;
    o.rect = r;
    list_.ops.push_back(std::move(o));
}

void GraphicsContext::drawText(const std::string& s, const Rect& r, const Font& font, const Color& color,
                               LineBreak lineBreak, TextAlignment alignment, int maxLines) {
    drawTextLines(s, text::layout(s, font, r.size, lineBreak, maxLines).lines, r, font, color, alignment);
    // drawTextLines takes no line break mode and appends exactly one operation, so the mode is set
    // afterwards on the last one in the list.
    list_.ops.back().lineBreak = lineBreak;
}

// The lines are recorded as given, without measuring them against the rect; a direct caller's
// operation keeps the default WordWrap mode.
void GraphicsContext::drawTextLines(const std::string& s, std::vector<std::string> lines, const Rect& r,
                                    const Font& font, const Color& color, TextAlignment alignment) {
    auto o = op(DrawOp::Kind::Text);
    o.text = s;
    o.rect = r;
    o.font = font;
    o.color = color;
    o.alignment = alignment;
    o.lines = std::move(lines);
    list_.ops.push_back(std::move(o));
}

}  // namespace ui
