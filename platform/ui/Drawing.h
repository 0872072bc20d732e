#pragma once
// The drawing model: drawRect records into a context; the context keeps a display list (fills,
// strokes, paths and arcs, images, text runs, clips) with the state each operation ran under
// (alpha, shadow, clip). Nothing is rasterised here.

#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace ui {

class Path {
  public:
    struct Element {
        enum class Kind { MoveTo, LineTo, Arc, Rect, RoundedRect, Ellipse, Close };
        Kind kind;
        Point point;  // MoveTo, LineTo; Arc: centre
        Rect rect;    // Rect, RoundedRect, Ellipse
        double radius = 0;
        double startAngle = 0, endAngle = 0;  // radians, clockwise on screen from the right
        bool clockwise = true;
        bool operator==(const Element&) const = default;
    };

    static Path rect(const Rect& r);
    static Path roundedRect(const Rect& r, double radius);
    static Path ellipse(const Rect& r);
    static Path arc(Point center, double radius, double startAngle, double endAngle, bool clockwise);

    Path& moveTo(Point p);
    Path& lineTo(Point p);
    Path& addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    Path& close();

    const std::vector<Element>& elements() const { return elements_; }
    bool empty() const { return elements_.empty(); }
    std::string describe() const;
    bool operator==(const Path&) const = default;

  private:
    std::vector<Element> elements_;
};

struct Shadow {
    Size offset;
    double blur = 0;
    Color color = Color::blackColor().withAlpha(1.0 / 3);
    bool operator==(const Shadow&) const = default;
};

struct DrawOp {
    enum class Kind { Save, Restore, Fill, Stroke, Image, Text };
    Kind kind;
    Path path;  // Fill, Stroke
    Color color;
    double lineWidth = 0;
    Rect rect;  // Image, Text
    ImagePtr image;
    std::string text;
    Font font;
    LineBreak lineBreak = LineBreak::WordWrap;
    TextAlignment alignment = TextAlignment::Left;
    std::vector<std::string> lines;  // the text as laid out in rect
    // State the operation ran under.
    double alpha = 1;
    std::optional<Shadow> shadow;
    std::optional<Rect> clip;
};

struct DisplayList {
    std::vector<DrawOp> ops;
    bool empty() const { return ops.empty(); }
    // One line per operation; tests compare it and the host prints it.
    std::string dump() const;
};

class GraphicsContext {
  public:
    explicit GraphicsContext(Rect bounds = {});

    void save();
    void restore();
    void setAlpha(double a) { state_.alpha = a; }
    void setFillColor(const Color& c) { state_.fill = c; }
    void setStrokeColor(const Color& c) { state_.stroke = c; }
    void setLineWidth(double w) { state_.lineWidth = w; }
    void setShadow(Size offset, double blur, std::optional<Color> color = std::nullopt);
    void clearShadow() { state_.shadow.reset(); }
    void clipToRect(const Rect& r);

    void fillRect(const Rect& r) { fillPath(Path::rect(r)); }
    void strokeRect(const Rect& r) { strokePath(Path::rect(r)); }
    void fillPath(const Path& p);
    void strokePath(const Path& p);
    void drawImage(const ImagePtr& image, const Rect& r);
    // Lays the text out in the rect with the shared measurer and records the resulting lines.
    void drawText(const std::string& text, const Rect& r, const Font& font, const Color& color,
                  LineBreak lineBreak = LineBreak::WordWrap, TextAlignment alignment = TextAlignment::Left,
                  int maxLines = 0);
    // Records text its caller has laid out already, the lines from the rect's top.
    void drawTextLines(const std::string& text, std::vector<std::string> lines, const Rect& r,
                       const Font& font, const Color& color, TextAlignment alignment = TextAlignment::Left);

    double alpha() const { return state_.alpha; }
    Rect bounds() const { return bounds_; }
    const DisplayList& displayList() const { return list_; }
    DisplayList takeDisplayList() { return std::move(list_); }

  private:
    struct State {
        double alpha = 1;
        Color fill = Color::blackColor();
        Color stroke = Color::blackColor();
        double lineWidth = 1;
        std::optional<Shadow> shadow;
        std::optional<Rect> clip;
    };
    DrawOp op(DrawOp::Kind kind) const;

    Rect bounds_;
    State state_;
    std::vector<State> stack_;
    DisplayList list_;
};

}  // namespace ui
