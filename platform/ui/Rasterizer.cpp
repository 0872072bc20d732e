/*
 * Draws the view tree in software into a pixel buffer. renderScreen and renderView first run the
 * pending passes, then make a Canvas and let a Renderer walk the views from back to front, turning
 * points into pixels on the way. Shapes become polygons, the Canvas works out how much of each
 * pixel they cover and blends them within a Clip, and take converts the result to 8-bit straight
 * alpha. Text comes from one process-wide set of FreeType faces, used under fontMutex. The
 * Renderer also notes which views it painted, which kinds it has no drawing for and which images
 * lacked pixels.
 */
#include "ui/Rasterizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>
#include <tuple>
#include <vector>

#include "foundation/Files.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/NavigationStack.h"
#include "ui/Picker.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"
#include "ui/TableViewCell.h"
#include "ui/Text.h"
#include "ui/Window.h"

namespace ui::raster {

namespace {

// ---------------------------------------------------------------------------------------------
// Fonts

constexpr const char* kFontCandidates[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
// Also the last of the candidates above, so it can turn out to be the primary face; it is then not
// opened a second time.
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One rendered character. `bits` holds a coverage byte per pixel, row after row without padding;
// `left` and `top` lead from the pen position on the baseline to the bitmap's top left corner,
// `top` counting upwards. A blank such as a space has no bits but still an advance.
struct Glyph {
    int width = 0, rows = 0, left = 0, top = 0;
    double advance = 0;
    std::vector<uint8_t> bits;
};

// FreeType faces and a glyph cache, shared by every render of the process.
class Fonts {
  public:
    // Neither the faces nor the cache are synchronised, so callers hold fontMutex for as long as
    // they use the instance or a glyph from it.
    static Fonts& shared() {
        static Fonts fonts;
        return fonts;
    }
    ~Fonts() {
        // The faces go before the library that made them. `found_` can hold nulls for files that
        // would not open.
        for (FT_Face f : {primary_, fallback_})
            if (f) FT_Done_Face(f);
        for (auto& [path, f] : found_)
            if (f) FT_Done_Face(f);
        if (library_) FT_Done_FreeType(library_);
        if (config_) FcConfigDestroy(config_);
    }

    bool usable() const { return primary_ != nullptr; }

    // Ascender and descender (positive) in pixels at a pixel size.
    std::pair<double, double> metrics(int px) {
        // With no face at all, the pixel size is split 80 to 20: 20 pixels give 16 above the
        // baseline and 4 below.
        if (!primary_) return {px * 0.8, px * 0.2};
        FT_Set_Pixel_Sizes(primary_, 0, static_cast<FT_UInt>(px));
        // FreeType counts in 64ths of a pixel and gives the descender as a negative number, hence
        // the division and the changed sign.
        return {primary_->size->metrics.ascender / 64.0, -primary_->size->metrics.descender / 64.0};
    }

    // The reference stays valid while more glyphs are loaded, because a std::map does not move its
    // nodes. A failed load is cached too, as an empty glyph, and is not tried again.
    const Glyph& glyph(char32_t c, int px, bool bold) {
        auto key = std::make_tuple(c, px, bold);
        if (auto it = cache_.find(key); it != cache_.end()) return it->second;
        Glyph g = load(c, px, bold);
        return cache_.emplace(key, std::move(g)).first->second;
    }

  private:
    // A failure here is not reported: without a library or a primary face, usable() is false and
    // text is simply not drawn.
    Fonts() {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return;
        }
        std::string path = fontPath();
        if (!path.empty() && FT_New_Face(library_, path.c_str(), 0, &primary_) != 0) primary_ = nullptr;
        if (path != kFallbackFont && fnd::files::exists(kFallbackFont) &&
            FT_New_Face(library_, kFallbackFont, 0, &fallback_) != 0)
            fallback_ = nullptr;
    }

    Glyph load(char32_t c, int px, bool bold) {
        Glyph g;
        // Faces are tried in turn: the primary, the fallback, then whatever fontconfig finds.
        // Index 0 is FreeType's missing glyph, so it means the face lacks the character. When no
        // face has it, the primary's own missing-glyph shape is drawn.
        FT_Face face = primary_;
        FT_UInt index = face ? FT_Get_Char_Index(face, c) : 0;
        if (index == 0 && fallback_) {
            if (FT_UInt alt = FT_Get_Char_Index(fallback_, c); alt != 0) {
                face = fallback_;
                index = alt;
            }
        }
        // Control characters and the space are left out, which spares a font search for characters
        // that show nothing.
        if (index == 0 && c > 0x20) {
            if (FT_Face other = faceFor(c)) {
                face = other;
                index = FT_Get_Char_Index(other, c);
            }
        }
        if (!face) return g;
        // The size is set before each load because one face serves all sizes.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return g;
        FT_GlyphSlot slot = face->glyph;
        double extra = 0;
        if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // The strength is in 64ths of a pixel, a 24th of the size but at least half a pixel:
            // 34 pixels give 90, about 1.4 pixels, while sizes up to 12 stay at 32.
            FT_Pos strength = std::max<FT_Pos>(32, px * 64 / 24);
            FT_Outline_Embolden(&slot->outline, strength);
            // Emboldening an outline does not change the slot's advance, so the added thickness is
            // kept here and put on the advance below; otherwise bold letters would crowd each
            // other.
            extra = strength / 64.0;
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
        const FT_Bitmap& bm = slot->bitmap;
        g.width = static_cast<int>(bm.width);
        g.rows = static_cast<int>(bm.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = slot->advance.x / 64.0 + extra;
        g.bits.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
        // Copied pixel by pixel because FreeType's rows are `pitch` bytes apart, which may be more
        // than the width.
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x)
                g.bits[static_cast<size_t>(y * g.width + x)] = bm.buffer[y * bm.pitch + x];
        return g;
    }

    // A further face for a character the two faces lack (emoji, rare symbols), as fontconfig
    // finds it among the installed fonts; outline faces only, since glyphs are drawn from
    // outlines. Nothing when no installed font has the character.
    FT_Face faceFor(char32_t c) {
        // The answer is remembered for each character, a null included, so a character no font has
        // costs one search only.
        if (auto it = byChar_.find(c); it != byChar_.end()) return it->second;
        FT_Face chosen = nullptr;
        // Loaded on first need, since it reads the whole set of installed fonts.
        if (!config_) config_ = FcInitLoadConfigAndFonts();
        if (!config_) return byChar_[c] = nullptr;
        FcPattern* want = FcPatternCreate();
        FcCharSet* set = FcCharSetCreate();
        FcCharSetAddChar(set, static_cast<FcChar32>(c));
        FcPatternAddCharSet(want, FC_CHARSET, set);
        FcPatternAddBool(want, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(config_, want, FcMatchPattern);
        FcDefaultSubstitute(want);
        FcResult result;
        // FcFontSort lists the fonts from the closest match on, so the first one that passes the
        // tests is the best. The character is looked for twice: in fontconfig's own record, which
        // avoids opening files in vain, and in the opened face itself.
        if (FcFontSet* fonts = FcFontSort(config_, want, FcFalse, nullptr, &result)) {
            for (int i = 0; i < fonts->nfont && !chosen; ++i) {
                FcCharSet* has = nullptr;
                FcChar8* file = nullptr;
                if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
                    !FcCharSetHasChar(has, static_cast<FcChar32>(c)) ||
                    FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                    continue;
                // The path belongs to the font set destroyed below; open makes its own copy. Faces
                // that fail the next test stay in `found_`, which frees them at the end.
                FT_Face face = open(reinterpret_cast<const char*>(file));
                if (face && FT_IS_SCALABLE(face) && FT_Get_Char_Index(face, c) != 0) chosen = face;
            }
            FcFontSetDestroy(fonts);
        }
        FcCharSetDestroy(set);
        FcPatternDestroy(want);
        byChar_[c] = chosen;
        return chosen;
    }

    // Opens each file once. A file that will not open is kept as null, so later characters do not
    // try it again.
    FT_Face open(const std::string& path) {
        if (auto it = found_.find(path); it != found_.end()) return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(library_, path.c_str(), 0, &face) != 0) face = nullptr;
        found_[path] = face;
        return face;
    }

    FT_Library library_ = nullptr;
    FT_Face primary_ = nullptr;
    FT_Face fallback_ = nullptr;
    FcConfig* config_ = nullptr;
    // Owns its faces, keyed by file path.
    std::map<std::string, FT_Face> found_;
    // Borrows its faces from `found_`, so they must not be freed through this map.
    std::map<char32_t, FT_Face> byChar_;
    std::map<std::tuple<char32_t, int, bool>, Glyph> cache_;
};

// Taken by textLines and drawnAdvance, the two ways into the fonts; Fonts itself does not lock.
std::mutex& fontMutex() {
    static std::mutex m;
    return m;
}

// Bold and medium faces are drawn emboldened.
bool drawnBold(const Font& font) {
    return font.weight == Font::Weight::Bold || font.name.find("Bold") != std::string::npos ||
           font.name.find("Medium") != std::string::npos;
}

// ---------------------------------------------------------------------------------------------
// Geometry helpers

struct P {
    double x, y;
};
using Poly = std::vector<P>;

// A round clip in pixels: a rounded rectangle the drawing stays inside.
struct RoundClip {
    double x0, y0, x1, y1, r;
    // How much of the pixel (its centre, antialiased by distance) lies inside.
    double coverage(double cx, double cy) const {
        // How far the point reaches into the square of the nearest corner, across and down; both
        // are above zero only there, and only there does the curve matter.
        double qx = std::max({x0 + r - cx, cx - (x1 - r), 0.0});
        double qy = std::max({y0 + r - cy, cy - (y1 - r), 0.0});
        double outside;
        if (qx > 0 && qy > 0)
            outside = std::hypot(qx, qy) - r;
        else
            outside = std::max({x0 - cx, cx - x1, y0 - cy, cy - y1});
        // The edge is softened over one pixel. In a box from 0 to 100 with radius 10, the centre
        // (1, 1) lies 2.7 outside the corner's arc and gets 0, a point exactly on an edge gets
        // 0.5, and (50, 0.5) gets 1.
        return std::clamp(0.5 - outside, 0.0, 1.0);
    }
};

// The box in which drawing may happen, with any rounded clips that narrow it further. The box
// limits the loops that draw, while the rounds are applied pixel by pixel in Canvas::blend.
struct Clip {
    double x0, y0, x1, y1;  // pixels
    std::vector<RoundClip> rounds;
    Clip intersect(double ax0, double ay0, double ax1, double ay1) const {
        // The copy carries the rounded clips along, so a view nested in rounded parents stays
        // inside all of them.
        Clip c = *this;
        c.x0 = std::max(x0, ax0);
        c.y0 = std::max(y0, ay0);
        c.x1 = std::min(x1, ax1);
        c.y1 = std::min(y1, ay1);
        return c;
    }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Adds an arc to a polygon (screen angles: clockwise from the right, y down).
void arcPoints(Poly& poly, P c, double r, double a0, double a1, bool clockwise) {
    const double twoPi = 2 * std::numbers::pi;
    double sweep = a1 - a0;
    // Turns the sweep into the direction asked for: clockwise from 1.5π to 0 starts as -1.5π and
    // becomes 0.5π. Anything beyond a full turn is cut to one.
    if (clockwise) {
        while (sweep < 0) sweep += twoPi;
        if (sweep > twoPi) sweep = twoPi;
    } else {
        while (sweep > 0) sweep -= twoPi;
        if (sweep < -twoPi) sweep = -twoPi;
    }
    // Segments are about three pixels long: a quarter circle of radius 30 gets ceil(15.7) = 16
    // steps. The limits keep tiny arcs from collapsing to a line and huge ones from costing too
    // many points.
    int steps = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) * std::max(r, 1.0) / 3)), 2, 128);
    for (int i = 0; i <= steps; ++i) {
        double a = a0 + sweep * i / steps;
        poly.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
}

Poly roundedRectPoly(double x0, double y0, double x1, double y1, double r) {
    Poly p;
    // The radius cannot exceed half the shorter side, so a box of 100 × 20 asked for radius 50
    // gets 10 and becomes a pill.
    r = std::max(0.0, std::min({r, (x1 - x0) / 2, (y1 - y0) / 2}));
    // Square boxes come back as four corners, clockwise from the top left, the order in which
    // fillWholePixelRect recognises them.
    if (r <= 0.01) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const double pi = std::numbers::pi;
    // Only the corners are added, clockwise from the top right; the straight sides arise from
    // joining the end of one arc to the start of the next.
    arcPoints(p, {x1 - r, y0 + r}, r, -pi / 2, 0, true);
    arcPoints(p, {x1 - r, y1 - r}, r, 0, pi / 2, true);
    arcPoints(p, {x0 + r, y1 - r}, r, pi / 2, pi, true);
    arcPoints(p, {x0 + r, y0 + r}, r, pi, 1.5 * pi, true);
    return p;
}

// A mapping from a view's (or layer's) own points to pixels: pixel = (p + off) × scale.
struct Xf {
    // The offset is in points and is added before scaling: with offset (10, 20) and scale 2, the
    // point (5, 5) lands on pixel (30, 50).
    double ox = 0, oy = 0, scale = 1;
    P map(Point p) const { return {(p.x + ox) * scale, (p.y + oy) * scale}; }
    P map(double x, double y) const { return {(x + ox) * scale, (y + oy) * scale}; }
};

// Flattens a path into subpaths in pixels; `closed` says which were closed.
std::vector<Poly> flatten(const Path& path, const Xf& xf, std::vector<bool>* closed = nullptr) {
    std::vector<Poly> out;
    std::vector<bool> shut;
    Poly cur;
    auto finish = [&](bool close) {
        // A subpath of fewer than two points, such as a move with nothing after it, has nothing to
        // draw and is dropped.
        if (cur.size() >= 2) {
            out.push_back(std::move(cur));
            shut.push_back(close);
        }
        // Needed after the move as well, since a moved-from vector has no guaranteed content.
        cur.clear();
    };
    auto shape = [&](Poly p) {
        // Whatever was being drawn ends first, so that `out` and `shut` keep one entry each per
        // subpath and in the same order.
        finish(false);
        out.push_back(std::move(p));
        shut.push_back(true);
    };
    for (const auto& e : path.elements()) {
        using K = Path::Element::Kind;
        switch (e.kind) {
            case K::MoveTo:
                finish(false);
                cur.push_back(xf.map(e.point));
                break;
            case K::LineTo:
                cur.push_back(xf.map(e.point));
                break;
            case K::Arc: {
                Poly arc;
                arcPoints(arc, xf.map(e.point), e.radius * xf.scale, e.startAngle, e.endAngle, e.clockwise);
                // The arc joins the current subpath, so a line runs to its start from the point
                // before it.
                cur.insert(cur.end(), arc.begin(), arc.end());
                break;
            }
            case K::Rect: {
                P a = xf.map(e.rect.minX(), e.rect.minY()), b = xf.map(e.rect.maxX(), e.rect.maxY());
                shape({{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}});
                break;
            }
            case K::RoundedRect: {
                P a = xf.map(e.rect.minX(), e.rect.minY()), b = xf.map(e.rect.maxX(), e.rect.maxY());
                shape(roundedRectPoly(a.x, a.y, b.x, b.y, e.radius * xf.scale));
                break;
            }
            case K::Ellipse: {
                P c = xf.map(e.rect.midX(), e.rect.midY());
                double rx = e.rect.width() / 2 * xf.scale, ry = e.rect.height() / 2 * xf.scale;
                Poly p;
                // One step per pixel of the larger radius, between 12 and 256. The last point is
                // not a repeat of the first, because the shape is recorded as closed.
                int steps = std::clamp(static_cast<int>(std::max(rx, ry)), 12, 256);
                for (int i = 0; i < steps; ++i) {
                    double a = 2 * std::numbers::pi * i / steps;
                    p.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
                }
                shape(std::move(p));
                break;
            }
            case K::Close:
                finish(true);
                break;
        }
    }
    finish(false);
    // Only stroking needs this list; filling treats each polygon as closed anyway.
    if (closed) *closed = std::move(shut);
    return out;
}

// A straight colour, not yet multiplied by its alpha; Canvas::blend does that.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// Combines the colour's own alpha with the one inherited from the views around it and limits every
// part to 0 to 1, on which the blending relies.
Rgba rgbaOf(const Color& c, double alpha) {
    return {std::clamp(c.red, 0.0, 1.0), std::clamp(c.green, 0.0, 1.0), std::clamp(c.blue, 0.0, 1.0),
            std::clamp(c.alpha * alpha, 0.0, 1.0)};
}

// Defaults for views that bring no colours of their own: the tint, the bars' background and the
// thin separating lines.
const Color kTint = Color::rgb255(0, 122, 255);
const Color kBarColor = Color::rgb255(248, 248, 248);
const Color kHairline = Color::rgb255(200, 199, 204);

// ---------------------------------------------------------------------------------------------
// The canvas: premultiplied floating-point pixels with source-over blending.

// Canvas buffers kept for the next picture: the first writes to a new screen-sized buffer cost
// more than drawing most pages. A few are kept, for a picture drawn while another is.
class CanvasBuffers {
  public:
    static std::vector<float> take(size_t n) {
        std::vector<float> buffer;
        {
            std::lock_guard lock(mutex());
            auto& spare = kept();
            if (!spare.empty()) {
                buffer = std::move(spare.back());
                spare.pop_back();
            }
        }
        // Clears what the previous picture left while keeping the memory. This happens outside the
        // lock, so a large clear does not hold up another render.
        buffer.assign(n, 0.f);
        return buffer;
    }

    static void give(std::vector<float>&& buffer) {
        // The limit is 16777216 floats, or 4194304 pixels at four floats each (64 MiB); a larger
        // buffer is simply freed.
        if (buffer.capacity() > kLargest) return;
        std::lock_guard lock(mutex());
        // At most two buffers wait here; a third is dropped.
        if (kept().size() < 2) kept().push_back(std::move(buffer));
    }

  private:
    static constexpr size_t kLargest = 16u << 20;  // floats
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::vector<float>>& kept() {
        static std::vector<std::vector<float>> buffers;
        return buffers;
    }
};

class Canvas {
  public:
    // The sizes must be positive; both render functions raise them to at least one pixel. The
    // buffer arrives zeroed, so the canvas starts fully transparent.
    Canvas(int w, int h, double scale)
        : w_(w),
          h_(h),
          scale_(scale),
          px_(CanvasBuffers::take(static_cast<size_t>(w) * static_cast<size_t>(h) * 4)) {}
    // Hands the buffer on to the next canvas, so nothing may keep a pointer into the pixels beyond
    // the canvas's life.
    ~Canvas() { CanvasBuffers::give(std::move(px_)); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    double scale() const { return scale_; }
    Clip fullClip() const { return {0, 0, static_cast<double>(w_), static_cast<double>(h_), {}}; }

    // Puts one straight colour over one pixel, weighted by its coverage. The clip's rounded parts
    // are applied here but its box is not: callers must already have limited their loops to it.
    // Pixels off the canvas are ignored.
    void blend(int x, int y, const Rgba& c, double coverage, const Clip& clip) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        for (const auto& rc : clip.rounds) {
            coverage *= rc.coverage(x + 0.5, y + 0.5);
            if (coverage <= 0) return;
        }
        double a = c.a * std::min(coverage, 1.0);
        if (a <= 0) return;
        float* d = &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
        if (a >= 1) {
            // What the blend below gives for an opaque pixel, without reading what lies under it.
            d[0] = static_cast<float>(c.r);
            d[1] = static_cast<float>(c.g);
            d[2] = static_cast<float>(c.b);
            d[3] = 1.f;
            return;
        }
        // Source-over on premultiplied values: white at alpha 0.5 over opaque black gives 0.5 in
        // each colour and an alpha of 0.5 + 1 × 0.5 = 1.
        d[0] = static_cast<float>(c.r * a + d[0] * (1 - a));
        d[1] = static_cast<float>(c.g * a + d[1] * (1 - a));
        d[2] = static_cast<float>(c.b * a + d[2] * (1 - a));
        d[3] = static_cast<float>(a + d[3] * (1 - a));
    }

    // Fills polygons (non-zero winding), antialiased with four sample rows a pixel and exact
    // horizontal coverage.
    void fill(const std::vector<Poly>& polys, const Rgba& c, const Clip& clip) {
        // The common whole-pixel rectangle is finished here; other shapes go through a coverage
        // mask.
        if (fillWholePixelRect(polys, c, clip)) return;
        std::vector<float> mask;
        int mx0, my0, mw, mh;
        if (!cover(polys, clip, mask, mx0, my0, mw, mh)) return;
        composite(mask, mx0, my0, mw, mh, c, clip);
    }

    // Strokes polylines: each segment as a band of the width, squared ends so joins close.
    void stroke(const std::vector<Poly>& polys, const std::vector<bool>& closed, double width, const Rgba& c,
                const Clip& clip) {
        // Lines thinner than half a pixel are drawn at half a pixel, so they fade but do not
        // vanish.
        double hw = std::max(width, 0.5) / 2;
        std::vector<Poly> bands;
        for (size_t i = 0; i < polys.size(); ++i) {
            Poly pts = polys[i];
            // A closed outline gets its first point again at the end, which adds the segment that
            // closes it.
            if (i < closed.size() && closed[i]) pts.push_back(pts.front());
            for (size_t k = 1; k < pts.size(); ++k) {
                P a = pts[k - 1], b = pts[k];
                double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
                // Segments without length are skipped, as their direction would be a division by
                // zero.
                if (len < 1e-9) continue;
                // A vector along the segment, half the line width long. It lengthens the band at
                // both ends and, turned by a right angle, gives its sides: from (10, 10) to (20,
                // 10) at width 2 the band covers 9 to 21 across and 9 to 11 down.
                double ux = dx / len * hw, uy = dy / len * hw;
                a = {a.x - ux, a.y - uy};
                b = {b.x + ux, b.y + uy};
                bands.push_back(
                    {{a.x - uy, a.y + ux}, {b.x - uy, b.y + ux}, {b.x + uy, b.y - ux}, {a.x + uy, a.y - ux}});
            }
        }
        // Bands are covered one by one and joined by the largest coverage, so overlaps at the
        // joins are not drawn twice.
        std::vector<float> mask;
        int mx0, my0, mw, mh;
        double bx0 = 1e18, by0 = 1e18, bx1 = -1e18, by1 = -1e18;
        for (auto& b : bands)
            for (auto& p : b) {
                bx0 = std::min(bx0, p.x), by0 = std::min(by0, p.y);
                bx1 = std::max(bx1, p.x), by1 = std::max(by1, p.y);
            }
        Clip box = clip.intersect(std::floor(bx0), std::floor(by0), std::ceil(bx1), std::ceil(by1));
        // Checked before the conversions to int, because without bands the bounds still hold their
        // huge starting values.
        if (bands.empty() || box.empty()) return;
        mx0 = static_cast<int>(box.x0), my0 = static_cast<int>(box.y0);
        mw = static_cast<int>(std::ceil(box.x1)) - mx0, mh = static_cast<int>(std::ceil(box.y1)) - my0;
        std::vector<float> joined(static_cast<size_t>(mw) * static_cast<size_t>(mh), 0.f);
        for (auto& b : bands) {
            int bx, by, bw, bh;
            if (!cover({b}, box, mask, bx, by, bw, bh)) continue;
            for (int y = 0; y < bh; ++y)
                for (int x = 0; x < bw; ++x) {
                    // cover returns a box of its own for each band, so its positions are shifted
                    // into the box shared by all of them.
                    size_t to = static_cast<size_t>((y + by - my0) * mw + (x + bx - mx0));
                    joined[to] = std::max(joined[to], mask[static_cast<size_t>(y * bw + x)]);
                }
        }
        // Blended once from the joined mask, so a translucent line has the same strength
        // throughout.
        composite(joined, mx0, my0, mw, mh, c, clip);
    }

    void fillRect(double x0, double y0, double x1, double y1, const Rgba& c, const Clip& clip) {
        // The corners go clockwise from the top left, so a rectangle on whole pixels takes the
        // quick way in fill.
        fill({{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}}, c, clip);
    }

    // Straight-alpha source pixels (already at the target size) with their top left at (x, y);
    // with a tint, only the source's alpha counts and the colour is the tint's (a template image).
    void blit(const Pixels& src, int x, int y, double alpha, const Clip& clip, const Rgba* tint = nullptr) {
        // Only the part on the canvas: blend() would drop the rest pixel by pixel.
        int cx0 = std::max({x, static_cast<int>(std::floor(clip.x0)), 0});
        // The clip is widened to whole pixels here and narrowed by the picture's own extent, so
        // the source index below can never leave the picture.
        int cy0 = std::max({y, static_cast<int>(std::floor(clip.y0)), 0});
        int cx1 = std::min({x + src.width, static_cast<int>(std::ceil(clip.x1)), w_});
        int cy1 = std::min({y + src.height, static_cast<int>(std::ceil(clip.y1)), h_});
        const size_t ch = static_cast<size_t>(src.channels());
        const bool grey = src.format == Pixels::Format::Grey8;
        for (int py = cy0; py < cy1; ++py) {
            // The source row read directly: this loop runs for every pixel of every picture.
            const uint8_t* row =
                src.data.data() + static_cast<size_t>(py - y) * static_cast<size_t>(src.width) * ch;
            for (int px = cx0; px < cx1; ++px) {
                const uint8_t* q = row + static_cast<size_t>(px - x) * ch;
                // Clear runs, most of a layered picture, are passed over two pixels at a time.
                if (!grey)
                    for (; px + 2 < cx1 && (q[3] | q[7]) == 0; px += 2) q += 8;
                // Grey pixels have one byte, used for all three colours, and count as opaque. The
                // skip above leaves at least one pixel of the row, so `q` still points inside it.
                const uint8_t r = q[0], g = grey ? q[0] : q[1], b = grey ? q[0] : q[2], a = grey ? 255 : q[3];
                if (a == 0) continue;
                Rgba c = tint ? Rgba{tint->r, tint->g, tint->b, a / 255.0 * alpha * tint->a}
                              : Rgba{r / 255.0, g / 255.0, b / 255.0, a / 255.0 * alpha};
                blend(px, py, c, 1, clip);
            }
        }
    }

    // A coverage bitmap (0..255) with its top left at (x, y), e.g. a glyph.
    void stamp(const std::vector<uint8_t>& bits, int bw, int bh, int x, int y, const Rgba& c,
               const Clip& clip) {
        int cx0 = std::max(x, static_cast<int>(std::floor(clip.x0)));
        int cy0 = std::max(y, static_cast<int>(std::floor(clip.y0)));
        int cx1 = std::min(x + bw, static_cast<int>(std::ceil(clip.x1)));
        int cy1 = std::min(y + bh, static_cast<int>(std::ceil(clip.y1)));
        for (int py = cy0; py < cy1; ++py)
            for (int px = cx0; px < cx1; ++px) {
                // The loop bounds keep both offsets inside the bitmap, also when the glyph hangs
                // over the clip's edge.
                uint8_t v = bits[static_cast<size_t>((py - y) * bw + (px - x))];
                if (v) blend(px, py, c, v / 255.0, clip);
            }
    }

    // Turns the premultiplied floats into 8-bit straight alpha and leaves the canvas unchanged.
    Pixels take() const {
        Pixels out;
        out.width = w_;
        out.height = h_;
        out.format = Pixels::Format::RGBA8;
        out.data.resize(px_.size());
        // Rounds half away from zero as lround does, for the non-negative values here, without
        // its library call: this runs four times a pixel.
        auto to8 = [](double v) {
            const double x = std::clamp(v, 0.0, 1.0) * 255;
            const int whole = static_cast<int>(x);
            return static_cast<uint8_t>(whole + (x - whole >= 0.5 ? 1 : 0));
        };
        for (size_t i = 0; i < px_.size(); i += 4) {
            // A pixel as its left neighbour, as most of a screen's are, comes out as it did.
            if (i >= 4 && std::memcmp(&px_[i], &px_[i - 4], 4 * sizeof(float)) == 0) {
                // The result depends on nothing but the four floats, and the neighbour's bytes
                // have already been written.
                std::memcpy(&out.data[i], &out.data[i - 4], 4);
                continue;
            }
            float a = px_[i + 3];
            if (a == 1.f) {
                for (int k = 0; k < 3; ++k)
                    out.data[i + static_cast<size_t>(k)] = to8(px_[i + static_cast<size_t>(k)]);
                out.data[i + 3] = 255;
                continue;
            }
            // Divides the alpha out again: a stored 0.25 at alpha 0.5 is the colour 0.5, which
            // becomes 127.5 and rounds to 128. A clear pixel gives zeros rather than a division by
            // zero.
            for (int k = 0; k < 3; ++k)
                out.data[i + static_cast<size_t>(k)] = to8(a > 0 ? px_[i + static_cast<size_t>(k)] / a : 0);
            out.data[i + 3] = to8(a);
        }
        return out;
    }

  private:
    // A rectangle on whole pixels (most backgrounds) covers each pixel of its box fully: what
    // cover() and composite() give for it, without the sample rows. False for any other shape.
    bool fillWholePixelRect(const std::vector<Poly>& polys, const Rgba& c, const Clip& clip) {
        if (polys.size() != 1 || polys[0].size() != 4) return false;
        const Poly& p = polys[0];
        const double x0 = p[0].x, y0 = p[0].y, x1 = p[2].x, y1 = p[2].y;
        // Accepts only corners that run clockwise from the top left and span a positive size.
        // Other orders describe the same shape but take the general way.
        if (!(p[1].x == x1 && p[1].y == y0 && p[3].x == x0 && p[3].y == y1 && x0 < x1 && y0 < y1))
            return false;
        if (x0 != std::floor(x0) || y0 != std::floor(y0) || x1 != std::floor(x1) || y1 != std::floor(y1))
            return false;
        Clip box = clip.intersect(x0, y0, x1, y1).intersect(0, 0, w_, h_);
        // True because the shape has been dealt with: nothing of it is visible, and fill need not
        // go on.
        if (box.empty()) return true;
        // The rectangle is on whole pixels but the clip may not be, so its edges are widened to
        // full pixels, as cover does.
        const int mx0 = static_cast<int>(std::floor(box.x0)), my0 = static_cast<int>(std::floor(box.y0));
        const int mx1 = static_cast<int>(std::ceil(box.x1)), my1 = static_cast<int>(std::ceil(box.y1));
        // An opaque colour without rounded clips can be written straight into the row; everything
        // else has to be blended pixel by pixel.
        if (clip.rounds.empty() && c.a >= 1) {
            const float r = static_cast<float>(c.r), g = static_cast<float>(c.g), b = static_cast<float>(c.b);
            for (int y = my0; y < my1; ++y) {
                float* d =
                    &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(mx0)) * 4];
                for (int x = mx0; x < mx1; ++x, d += 4) {
                    d[0] = r;
                    d[1] = g;
                    d[2] = b;
                    d[3] = 1.f;
                }
            }
            return true;
        }
        for (int y = my0; y < my1; ++y)
            for (int x = mx0; x < mx1; ++x) blend(x, y, c, 1, clip);
        return true;
    }

    // Coverage of the polygons inside the clip's box: a mask of mw × mh at (mx0, my0).
    bool cover(const std::vector<Poly>& polys, const Clip& clip, std::vector<float>& mask, int& mx0, int& my0,
               int& mw, int& mh) {
        // Starts with an inside-out box, so the first point sets all four bounds and no points at
        // all leave it empty.
        double bx0 = 1e18, by0 = 1e18, bx1 = -1e18, by1 = -1e18;
        for (auto& poly : polys)
            for (auto& p : poly) {
                bx0 = std::min(bx0, p.x), by0 = std::min(by0, p.y);
                bx1 = std::max(bx1, p.x), by1 = std::max(by1, p.y);
            }
        Clip box = clip.intersect(std::floor(bx0), std::floor(by0), std::ceil(bx1), std::ceil(by1));
        box = box.intersect(0, 0, w_, h_);
        if (box.empty()) return false;
        mx0 = static_cast<int>(std::floor(box.x0)), my0 = static_cast<int>(std::floor(box.y0));
        mw = static_cast<int>(std::ceil(box.x1)) - mx0, mh = static_cast<int>(std::ceil(box.y1)) - my0;
        if (mw <= 0 || mh <= 0) return false;
        mask.assign(static_cast<size_t>(mw) * static_cast<size_t>(mh), 0.f);
        constexpr int kRows = 4;
        std::vector<std::pair<double, int>> xs;
        for (int y = 0; y < mh; ++y) {
            float* row = &mask[static_cast<size_t>(y) * static_cast<size_t>(mw)];
            for (int s = 0; s < kRows; ++s) {
                // Samples lie in the middle of each quarter: 0.125, 0.375, 0.625 and 0.875 below
                // the pixel's top.
                double sy = my0 + y + (s + 0.5) / kRows;
                xs.clear();
                for (auto& poly : polys) {
                    size_t n = poly.size();
                    for (size_t i = 0; i < n; ++i) {
                        P a = poly[i], b = poly[(i + 1) % n];
                        // A level edge never crosses a sample row and would divide by zero below.
                        if (a.y == b.y) continue;
                        // The direction is taken before the swap, which only puts the upper end
                        // first for the crossing.
                        int dir = a.y < b.y ? 1 : -1;
                        if (a.y > b.y) std::swap(a, b);
                        // The upper end counts and the lower one does not, so a corner shared by
                        // two edges on a sample row is crossed once and not twice.
                        if (sy < a.y || sy >= b.y) continue;
                        xs.push_back({a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y), dir});
                    }
                }
                std::sort(xs.begin(), xs.end());
                int winding = 0;
                for (size_t i = 0; i + 1 < xs.size(); ++i) {
                    // Between two neighbouring crossings the shape is filled unless the directions
                    // passed so far cancel out. Overlapping polygons drawn the same way therefore
                    // stay filled where they overlap.
                    winding += xs[i].second;
                    if (winding == 0) continue;
                    // Spans are cut to the mask only now: crossings left of it still had to count
                    // towards the winding.
                    double xa = std::max(xs[i].first, static_cast<double>(mx0));
                    double xb = std::min(xs[i + 1].first, static_cast<double>(mx0 + mw));
                    if (!(xa < xb)) continue;
                    // The pixel the span starts in, the whole pixels (a quarter each), the pixel
                    // it ends in.
                    const double first = std::floor(xa), inFrom = std::ceil(xa), inTo = std::floor(xb);
                    // A span from 2.25 to 5.5 adds 0.75 / 4 to pixel 2, a full quarter to pixels 3
                    // and 4, and 0.5 / 4 to pixel 5.
                    if (first < inFrom) {
                        double part = std::min(xb, first + 1) - xa;
                        if (part > 0) row[static_cast<int>(first) - mx0] += static_cast<float>(part / kRows);
                    }
                    constexpr float kWhole = static_cast<float>(1.0 / kRows);
                    for (int x = static_cast<int>(inFrom), end = static_cast<int>(inTo); x < end; ++x)
                        row[x - mx0] += kWhole;
                    // False when the whole span lies inside one pixel, which the first part has
                    // already counted: from 2.25 to 2.75, inFrom is 3 and inTo is 2.
                    if (inTo >= inFrom && inTo < xb) {
                        double part = xb - inTo;
                        if (part > 0) row[static_cast<int>(inTo) - mx0] += static_cast<float>(part / kRows);
                    }
                }
            }
        }
        return true;
    }

    void composite(const std::vector<float>& mask, int mx0, int my0, int mw, int mh, const Rgba& c,
                   const Clip& clip) {
        for (int y = 0; y < mh; ++y)
            for (int x = 0; x < mw; ++x) {
                // Overlapping spans and rounding can bring the sum slightly above 1, so it is
                // limited; traces too faint to see are passed over.
                float v = mask[static_cast<size_t>(y * mw + x)];
                if (v > 0.001f) blend(mx0 + x, my0 + y, c, std::min(v, 1.f), clip);
            }
    }

    int w_, h_;
    double scale_;
    // Four floats a pixel, row after row, with the colours already multiplied by the alpha.
    std::vector<float> px_;
};

// ---------------------------------------------------------------------------------------------
// The renderer: views, layers, display lists, bars and panels onto a canvas.

class Renderer {
  public:
    explicit Renderer(Canvas& canvas) : cv_(canvas) {}

    // A view whose frame origin lies at `origin` (points on the canvas).
    void view(const View& v, Point origin, double alpha, const Clip& clip) {
        if (v.isHidden()) return;
        // Alpha is handed down as a product: a view at 0.5 inside one at 0.5 draws at 0.25. Each
        // piece is blended on its own, so overlapping parts of a translucent view show through one
        // another.
        alpha *= v.alpha();
        // Ends the whole branch, subviews included, when nothing of it could be seen.
        if (alpha < 0.01 || clip.empty()) return;
        if (dynamic_cast<const ModalPanel*>(&v)) return;  // drawn on top by the screen
        Rect b = v.bounds();
        // Subtracting the bounds' origin is what scrolls content: with bounds starting at y = 100,
        // a subview at 130 is drawn 30 below the view's top.
        Xf xf{origin.x - b.x(), origin.y - b.y(), cv_.scale()};
        const Layer& layer = *v.layer();
        double s = cv_.scale();
        double x0 = origin.x * s, y0 = origin.y * s, x1 = (origin.x + b.width()) * s,
               y1 = (origin.y + b.height()) * s;
        double radius = layer.cornerRadius() * s;
        // Recorded before any drawing, so it means that the view was reached, not that it left
        // visible pixels.
        painted_.push_back(&v);
        // Reported only when the view would come out blank: no drawing for its kind, nothing
        // recorded and no visible subview.
        if (!drawsKind(v) && v.displayList().empty() && !showsSubviews(v))
            undrawn_.push_back(kindAndOutlet(v));

        auto bg = v.backgroundColor();
        if (bg && bg->alpha > 0 && layer.shadowOpacity() > 0)
            shadow(layer, x0, y0, x1, y1, radius, alpha * bg->alpha, clip);
        // The painting order is fixed: shadow, background, layer contents, the kind's own look,
        // the recorded drawing, the children, the overlay and last the border. Moving a step
        // changes what hides what.
        if (bg && bg->alpha > 0)
            cv_.fill({roundedRectPoly(x0, y0, x1, y1, radius)}, rgbaOf(*bg, alpha), clip);
        if (layer.contents()) image(layer.contents(), x0, y0, x1, y1, alpha, clip);
        controlLooks(v, xf, alpha, clip);
        displayList(v.displayList(), xf, alpha, clip);

        // This narrower clip is for children and overlay only; the view's own background and
        // border keep the outer one.
        Clip inner = clip;
        // A scroll view shows its content only inside its own bounds, as on a phone, where
        // scroll views clip by default: a table's pull header stays under whatever lies above.
        if (layer.masksToBounds() || dynamic_cast<const ScrollView*>(&v)) {
            inner = clip.intersect(x0, y0, x1, y1);
            // The box alone would let children show in the corners, so a rounded view adds its
            // outline as well.
            if (radius > 0.01) inner.rounds.push_back({x0, y0, x1, y1, radius});
        }
        // Sublayers in order: subviews' layers and the extra layers among them.
        std::vector<const View*> done;
        for (const auto& l : layer.sublayersByDepth()) {
            if (auto sub = l->view()) {
                // A layer whose view belongs to another superview is skipped, since that view is
                // drawn with its own parent.
                if (sub->superview().get() != &v) continue;
                done.push_back(sub.get());
                child(*sub, xf, alpha, inner);
            } else {
                sublayer(*l, xf, alpha, inner);
            }
        }
        // Subviews whose layers were not among the sublayers are drawn now; `done` keeps the
        // others from being painted twice.
        for (const auto& sub : v.subviews())
            if (std::find(done.begin(), done.end(), sub.get()) == done.end()) child(*sub, xf, alpha, inner);
        overLooks(v, xf, alpha, inner);

        // The stroke runs half its width inside the edge, so a border of 2 pixels fills exactly
        // the outermost two and does not spill out. The radius shrinks by the same half to stay
        // parallel.
        if (layer.borderWidth() > 0) {
            double bw = layer.borderWidth() * s;
            cv_.stroke({roundedRectPoly(x0 + bw / 2, y0 + bw / 2, x1 - bw / 2, y1 - bw / 2,
                                        std::max(0.0, radius - bw / 2))},
                       {true}, bw, rgbaOf(layer.borderColor(), alpha), clip);
        }
    }

    void panel(const ModalPanel& p) {
        double s = cv_.scale();
        Clip clip = cv_.fullClip();
        // Dims everything drawn so far, so with several panels the later one also darkens the
        // earlier.
        cv_.fillRect(0, 0, cv_.width(), cv_.height(), rgbaOf(Color::blackColor(), 0.4), clip);
        const auto g = panelGeometry(p, screen::bounds().size);
        const Rect& box = g.box;
        // The title, message and button rectangles are relative to the box, so the box's corner
        // serves as the offset.
        Xf xf{box.x(), box.y(), s};
        cv_.fill({roundedRectPoly(box.x() * s, box.y() * s, box.maxX() * s, box.maxY() * s, 12 * s)},
                 rgbaOf(Color::rgb255(248, 248, 248), 1), clip);
        const auto& buttons = p.buttonTitles();
        const bool alert = p.kind() == ModalPanel::Kind::Alert;
        const Font titleFont = alert ? Font::boldSystem(17) : Font::system(13);
        // Set only for a title that is there and not empty, so the title can be read. An alert's
        // title wraps freely; other panels cut theirs after two lines.
        if (g.title)
            textLines(
                alert ? text::layout(*p.title(), titleFont, {g.title->width(), 0}).lines
                      : text::layout(*p.title(), titleFont, {g.title->width(), 0}, LineBreak::TruncateTail, 2)
                            .lines,
                *g.title, titleFont, alert ? Color::blackColor() : Color::grayColor(), TextAlignment::Center,
                xf, 1, clip);
        if (g.message) {
            // panelGeometry sets a message only for an AlertView that has one, so neither the cast
            // nor the message is empty here.
            auto a = dynamic_cast<const AlertView*>(&p);
            textLines(text::layout(*a->message(), Font::system(13), {g.message->width(), 0}).lines,
                      *g.message, Font::system(13), Color::blackColor(), TextAlignment::Center, xf, 1, clip);
        }
        // Half a point, but never thinner than a pixel: 1 at scale 2 and 1.5 at scale 3.
        const double hair = std::max(1.0, s / 2);
        const double buttonSize = alert ? 17 : 20;
        for (size_t i = 0; i < buttons.size() && i < g.buttons.size(); ++i) {
            const Rect& cell = g.buttons[i];
            P a = xf.map(cell.x(), cell.y()), b = xf.map(cell.maxX(), cell.maxY());
            // A hairline parts a button from what stands above it; the box's edge needs none.
            if (cell.y() > 0) cv_.fillRect(a.x, a.y, b.x, a.y + hair, rgbaOf(kHairline, 1), clip);
            if (cell.x() > 0) cv_.fillRect(a.x, a.y, a.x + hair, b.y, rgbaOf(kHairline, 1), clip);
            bool cancel = static_cast<int>(i) == p.cancelButtonIndex();
            Font f = cancel ? Font::boldSystem(buttonSize) : Font::system(buttonSize);
            double lh = text::lineHeight(f);
            // The rectangle is exactly one line high and centred in the button, so the title
            // stands in the middle.
            textLines({buttons[i]}, {cell.x(), cell.y() + (cell.height() - lh) / 2, cell.width(), lh}, f,
                      kTint, TextAlignment::Center, xf, 1, clip);
        }
    }

  private:
    // A layer's shadow under a box in pixels: the box offset, its edge softened over the blur
    // radius in rings that fade outwards.
    void shadow(const Layer& layer, double x0, double y0, double x1, double y1, double radius, double alpha,
                const Clip& clip) {
        double s = cv_.scale();
        double dx = layer.shadowOffset().width * s, dy = layer.shadowOffset().height * s;
        double blur = std::max(0.0, layer.shadowRadius()) * s;
        Rgba c = rgbaOf(layer.shadowColor(), alpha * std::clamp(layer.shadowOpacity(), 0.0, 1.0));
        // A noticeable blur is made of six stacked shapes, each with a sixth of the opacity.
        // Source-over blending makes the middle a little lighter than the full value: 0.6 in six
        // parts gives about 0.47.
        const int rings = blur > 0.5 ? 6 : 1;
        c.a /= rings;
        for (int i = 0; i < rings; ++i) {
            // The shapes grow from half the blur inside the edge to half outside: a blur of 10
            // gives -5, -3, -1, 1, 3 and 5. Fewer shapes overlap further out, which is what
            // softens the edge.
            double grow = rings == 1 ? 0 : blur * (static_cast<double>(i) / (rings - 1) - 0.5);
            cv_.fill({roundedRectPoly(x0 + dx - grow, y0 + dy - grow, x1 + dx + grow, y1 + dy + grow,
                                      std::max(0.0, radius + grow))},
                     c, clip);
        }
    }

    // Whether the rasterizer has a drawing for the view's kind, whatever its state: the toolkit's
    // containers and the kinds drawn here or by their own drawRect in every state. A kind left
    // out draws only what it records; the app's own kinds draw through their display lists and
    // subviews.
    static bool drawsKind(const View& v) {
        // Compared with className() as whole strings, so a toolkit class that is renamed or added
        // has to be entered here or it may be reported as undrawn.
        static const std::vector<std::string> kDrawn = {"ui::View",
                                                        "ui::Window",
                                                        "ui::PageRootView",
                                                        "ui::Control",
                                                        "ui::ScrollView",
                                                        "ui::TableView",
                                                        "ui::CollectionView",
                                                        "ui::TableViewCell",
                                                        "ui::CollectionViewCell",
                                                        "ui::Label",
                                                        "ui::ImageView",
                                                        "ui::AnimatedImageView",
                                                        "ui::ActivityIndicator",
                                                        "ui::Button",
                                                        "ui::TextField",
                                                        "ui::TextView",
                                                        "ui::SearchBar",
                                                        "ui::NavigationBar",
                                                        "ui::TabBar",
                                                        "ui::Toolbar",
                                                        "ui::Switch",
                                                        "ui::SegmentedControl",
                                                        "ui::PageControl",
                                                        "ui::ProgressBar",
                                                        "ui::WheelPicker",
                                                        "ui::ListPopover",
                                                        "ui::BarChartView",
                                                        "ui::RefreshControl",
                                                        "ui::PullRefreshView",
                                                        "ui::ProgressHud",
                                                        "ui::Slider",
                                                        "ui::DatePicker",
                                                        "kits::MapView",
                                                        "kits::PinAnnotationView",
                                                        "kits::PolylineView"};
        std::string kind = v.className();
        // Kinds from outside the two toolkit namespaces count as drawn and are never reported.
        if (kind.rfind("ui::", 0) != 0 && kind.rfind("kits::", 0) != 0) return true;
        return std::find(kDrawn.begin(), kDrawn.end(), kind) != kDrawn.end();
    }

    // A view whose content is its subviews (a web page's text, say) is drawn through them.
    static bool showsSubviews(const View& v) {
        // Uses the same alpha limit as view, so a subview counts only if it would really be
        // visited.
        return std::any_of(v.subviews().begin(), v.subviews().end(),
                           [](const ViewPtr& sub) { return !sub->isHidden() && sub->alpha() >= 0.01; });
    }

    static std::string kindAndOutlet(const View& v) {
        // A ui::Label named title becomes Label#title; kinds from other namespaces keep their full
        // name.
        std::string kind = v.className();
        if (kind.rfind("ui::", 0) == 0) kind = kind.substr(4);
        return v.name().empty() ? kind : kind + "#" + v.name();
    }

    void child(const View& sub, const Xf& parent, double alpha, const Clip& clip) {
        Rect f = sub.frame();
        // The parent's offset already includes its scroll position, so adding the frame's corner
        // gives the place on the canvas.
        view(sub, {parent.ox + f.x(), parent.oy + f.y()}, alpha, clip);
    }

    // A layer that backs no view, its frame in the parent's coordinates.
    void sublayer(const Layer& l, const Xf& parent, double alpha, const Clip& clip) {
        // Follows view on a smaller scale: background, contents, shape, nested layers, border,
        // with the opacity multiplied down in the same way.
        alpha *= l.opacity();
        if (alpha < 0.01) return;
        Rect f = l.frame();
        // The nested layer gets a mapping of its own, so its contents and sublayers are placed
        // from its top left corner.
        Xf xf{parent.ox + f.x(), parent.oy + f.y(), parent.scale};
        double s = cv_.scale();
        P a = xf.map(0, 0), b = xf.map(f.width(), f.height());
        double radius = l.cornerRadius() * s;
        if (auto bg = l.backgroundColor(); bg && bg->alpha > 0)
            cv_.fill({roundedRectPoly(a.x, a.y, b.x, b.y, radius)}, rgbaOf(*bg, alpha), clip);
        if (l.contents()) image(l.contents(), a.x, a.y, b.x, b.y, alpha, clip);
        if (auto shape = dynamic_cast<const ShapeLayer*>(&l))
            displayList(shape->displayList(), xf, alpha, clip);
        Clip inner = l.masksToBounds() ? clip.intersect(a.x, a.y, b.x, b.y) : clip;
        for (const auto& sl : l.sublayersByDepth())
            if (!sl->view()) sublayer(*sl, xf, alpha, inner);
        if (l.borderWidth() > 0) {
            double bw = l.borderWidth() * s;
            cv_.stroke({roundedRectPoly(a.x + bw / 2, a.y + bw / 2, b.x - bw / 2, b.y - bw / 2,
                                        std::max(0.0, radius - bw / 2))},
                       {true}, bw, rgbaOf(l.borderColor(), alpha), clip);
        }
    }

    void displayList(const DisplayList& list, const Xf& xf, double alpha, const Clip& clip) {
        for (const auto& op : list.ops) {
            Clip c = clip;
            if (op.clip) {
                P a = xf.map(op.clip->minX(), op.clip->minY()), b = xf.map(op.clip->maxX(), op.clip->maxY());
                // An operation's clip is in the view's points and can only narrow the one already
                // in force.
                c = clip.intersect(a.x, a.y, b.x, b.y);
            }
            double a = alpha * op.alpha;
            switch (op.kind) {
                // Each operation carries its own clip and alpha, so there is no state to save or
                // bring back here.
                case DrawOp::Kind::Save:
                case DrawOp::Kind::Restore:
                    break;
                case DrawOp::Kind::Fill:
                    if (op.shadow) {
                        // The shape's shadow, offset, under it; its blur is not drawn.
                        Xf shifted{xf.ox + op.shadow->offset.width, xf.oy + op.shadow->offset.height,
                                   xf.scale};
                        cv_.fill(flatten(op.path, shifted), rgbaOf(op.shadow->color, a), c);
                    }
                    // Drawn after the shadow, so that it covers the part of the shadow beneath it.
                    cv_.fill(flatten(op.path, xf), rgbaOf(op.color, a), c);
                    break;
                case DrawOp::Kind::Stroke: {
                    std::vector<bool> closed;
                    // An open path and a closed one fill alike but stroke differently, so the list
                    // of closed subpaths is wanted here.
                    auto polys = flatten(op.path, xf, &closed);
                    cv_.stroke(polys, closed, op.lineWidth * xf.scale, rgbaOf(op.color, a), c);
                    break;
                }
                case DrawOp::Kind::Image: {
                    P p0 = xf.map(op.rect.minX(), op.rect.minY()),
                      p1 = xf.map(op.rect.maxX(), op.rect.maxY());
                    image(op.image, p0.x, p0.y, p1.x, p1.y, a, c);
                    break;
                }
                case DrawOp::Kind::Text: {
                    auto lines = op.lines;
                    // Text recorded without line breaks is drawn as a single line.
                    if (lines.empty() && !op.text.empty()) lines.push_back(op.text);
                    textLines(lines, op.rect, op.font, op.color, op.alignment, xf, a, c);
                    break;
                }
            }
        }
    }

    // An image stretched over a pixel box; a labelled box when the image has no pixels to show.
    // A tint draws it as a template: its shape in the tint colour.
    void image(const ImagePtr& img, double x0, double y0, double x1, double y1, double alpha,
               const Clip& clip, const std::optional<Color>& tint = std::nullopt) {
        if (!img) return;
        // Size and position are rounded to whole pixels; a box that rounds to nothing is left out.
        int w = static_cast<int>(std::lround(x1 - x0)), h = static_cast<int>(std::lround(y1 - y0));
        if (w <= 0 || h <= 0) return;
        // The cache is keyed by the image's address and its size in pixels, so an icon repeated
        // down a table is scaled once per render, while the same image at two sizes gets two
        // entries.
        auto key = std::make_tuple(img.get(), w, h);
        auto it = scaled_.find(key);
        if (it == scaled_.end()) {
            images::PlacedPixels fitted;
            // An image with neither pixels nor a file on disk keeps an empty entry, which leads to
            // the placeholder below each time it is drawn.
            if (img->pixels() || (!img->path().empty() && fnd::files::exists(img->path())))
                fitted = images::pixelsAtSize(img, w, h);
            // The image is kept with its entry so its address is not reused while cached.
            it = scaled_.emplace(key, std::make_pair(img, std::move(fitted))).first;
        }
        const images::PlacedPixels& fitted = it->second.second;
        if (!fitted.pixels) {
            placeholder(img->name(), x0, y0, x1, y1, alpha, clip);
            return;
        }
        // Kept in a local because blit takes a pointer to it, null meaning that the picture's own
        // colours are used.
        std::optional<Rgba> shade;
        if (tint) shade = rgbaOf(*tint, 1);
        cv_.blit(*fitted.pixels, static_cast<int>(std::lround(x0)) + fitted.x,
                 static_cast<int>(std::lround(y0)) + fitted.y, alpha, clip, shade ? &*shade : nullptr);
    }

    void placeholder(const std::string& name, double x0, double y0, double x1, double y1, double alpha,
                     const Clip& clip) {
        // Added each time a placeholder is drawn, so an image missing in two places is listed
        // twice.
        placeholders_.push_back(name);
        double s = cv_.scale();
        cv_.fillRect(x0, y0, x1, y1, rgbaOf(Color::rgb255(224, 224, 228), alpha), clip);
        // Half a pixel inwards, the line of width 1 falls on whole pixels and stays sharp.
        cv_.stroke({{{x0 + 0.5, y0 + 0.5}, {x1 - 0.5, y0 + 0.5}, {x1 - 0.5, y1 - 0.5}, {x0 + 0.5, y1 - 0.5}}},
                   {true}, 1, rgbaOf(Color::rgb255(160, 160, 168), alpha), clip);
        // A third of the box's height in points, between 6 and 10: a box 24 points high gets text
        // of size 8.
        Font f = Font::system(std::clamp((y1 - y0) / s / 3, 6.0, 10.0));
        Rect box{0, 0, (x1 - x0) / s, (y1 - y0) / s};
        auto laid = text::layout(name, f, {box.width() - 2, box.height()}, LineBreak::CharWrap);
        double top = (box.height() - laid.size.height) / 2;
        // The pixel corner is turned back into points, because the mapping multiplies by the scale
        // again.
        Xf xf{x0 / s, y0 / s, s};
        textLines(laid.lines, {1, top, box.width() - 2, laid.size.height}, f, Color::rgb255(90, 90, 100),
                  TextAlignment::Center, xf, alpha, clip.intersect(x0, y0, x1, y1));
    }

    void textLines(const std::vector<std::string>& lines, const Rect& rect, const Font& font,
                   const Color& color, TextAlignment alignment, const Xf& xf, double alpha,
                   const Clip& clip) {
        // Held for the whole drawing, as the glyph references below point into the shared cache.
        // The mutex is not recursive, so nothing called from here may come back through
        // drawnAdvance.
        std::lock_guard lock(fontMutex());
        auto& fonts = Fonts::shared();
        if (!fonts.usable() || lines.empty()) return;
        double s = xf.scale;
        // Glyphs exist in whole pixel sizes only: 13 points at scale 2 are 26 pixels.
        int px = std::max(1, static_cast<int>(std::lround(font.size * s)));
        bool bold = drawnBold(font);
        auto [ascender, descender] = fonts.metrics(px);
        double lh = text::lineHeight(font) * s;
        Rgba c = rgbaOf(color, alpha);
        // Text taller than its box stands centred on it, spilling over both edges alike, as a
        // label draws it; not hanging from its top edge into whatever lies below.
        double spill = std::max(0.0, lh * static_cast<double>(lines.size()) - rect.height() * s) / 2;
        for (size_t i = 0; i < lines.size(); ++i) {
            auto cps = text::decode(lines[i]);
            // Measured with the same advances that place the glyphs, so centred and right-aligned
            // lines end where they should.
            double width = 0;
            for (char32_t cp : cps) width += fonts.glyph(cp, px, bold).advance;
            P origin = xf.map(rect.x(), rect.y());
            double x = origin.x;
            double room = rect.width() * s;
            if (alignment == TextAlignment::Center)
                x += (room - width) / 2;
            else if (alignment == TextAlignment::Right)
                x += room - width;
            double top = origin.y - spill + lh * static_cast<double>(i);
            // The face's height is centred in the line: with top 100, line height 40, ascender 30
            // and descender 8, the baseline is 100 + 1 + 30 = 131. Rounding it once puts all
            // letters of the line on the same pixel row.
            double baseline = std::round(top + (lh - (ascender + descender)) / 2 + ascender);
            for (char32_t cp : cps) {
                const Glyph& g = fonts.glyph(cp, px, bold);
                if (!g.bits.empty())
                    cv_.stamp(g.bits, g.width, g.rows, static_cast<int>(std::lround(x)) + g.left,
                              static_cast<int>(baseline) - g.top, c, clip);
                // The pen keeps its fraction and is rounded only for stamping, so rounding errors
                // do not add up along the line.
                x += g.advance;
            }
        }
    }

    void text(const std::string& t, const Rect& rect, const Font& font, const Color& color,
              TextAlignment alignment, const Xf& xf, double alpha, const Clip& clip) {
        if (t.empty()) return;
        double lh = text::lineHeight(font);
        // One line, centred in the height given and cut with a tail when it is too wide.
        Rect line{rect.x(), rect.y() + (rect.height() - lh) / 2, rect.width(), lh};
        auto laid = text::layout(t, font, {rect.width(), lh}, LineBreak::TruncateTail, 1);
        textLines(laid.lines, line, font, color, alignment, xf, alpha, clip);
    }

    // Looks of the toolkit's own views that record no drawing: bars and small controls.
    void controlLooks(const View& v, const Xf& xf, double alpha, const Clip& clip) {
        Rect b = v.bounds();
        double s = xf.scale;
        // Converts a rectangle in points into a filled box in pixels; a radius of half the height
        // makes a pill or a circle.
        auto fillBox = [&](const Rect& r, const Color& col, double radius = 0) {
            P a = xf.map(r.minX(), r.minY()), z = xf.map(r.maxX(), r.maxY());
            cv_.fill({roundedRectPoly(a.x, a.y, z.x, z.y, radius * s)}, rgbaOf(col, alpha), clip);
        };
        auto strokeBox = [&](const Rect& r, const Color& col, double radius = 0) {
            P a = xf.map(r.minX(), r.minY()), z = xf.map(r.maxX(), r.maxY());
            // Moved half a pixel inwards to keep thin outlines on the pixel grid.
            cv_.stroke({roundedRectPoly(a.x + 0.5, a.y + 0.5, z.x - 0.5, z.y - 0.5, radius * s)}, {true},
                       std::max(1.0, s / 2), rgbaOf(col, alpha), clip);
        };
        Color tint = v.tintColor().value_or(kTint);

        if (auto cell = dynamic_cast<const TableViewCell*>(&v)) {
            // A custom accessory view takes the place of the drawn mark.
            if (cell->accessoryView()) return;
            // The marks sit in the accessory's width at the right edge, centred on the row.
            double right = b.maxX() - 15, mid = b.midY();
            switch (cell->accessoryType()) {
                case CellAccessory::None:
                    break;
                case CellAccessory::DisclosureIndicator:
                    // In a cell 320 wide the right limit is 305, so the arrow runs from 297 to its
                    // tip at 303.5.
                    chevron(right - 8, mid, 1, 13, 2, Color::rgb255(199, 199, 204), xf, alpha, clip);
                    break;
                case CellAccessory::Checkmark: {
                    Path tick;
                    tick.moveTo({right - 14, mid});
                    tick.lineTo({right - 9, mid + 5});
                    tick.lineTo({right, mid - 6});
                    std::vector<bool> closed;
                    auto polys = flatten(tick, xf, &closed);
                    cv_.stroke(polys, closed, 2 * s, rgbaOf(tint, alpha), clip);
                    break;
                }
                case CellAccessory::DetailDisclosureButton:
                case CellAccessory::DetailButton: {
                    bool more = cell->accessoryType() == CellAccessory::DetailDisclosureButton;
                    // The ring has a radius of 11 and normally touches the right limit. With an
                    // arrow beside it, it moves 22 further left: with the limit at 305 it spans
                    // 261 to 283, clear of the arrow at 297.
                    double cx = more ? right - 33 : right - 11;
                    Path ring = Path::ellipse({cx - 11, mid - 11, 22, 22});
                    std::vector<bool> closed;
                    auto polys = flatten(ring, xf, &closed);
                    cv_.stroke(polys, closed, 1 * s, rgbaOf(tint, alpha), clip);
                    // A dot and a stem make the letter i inside the ring.
                    fillBox({cx - 1, mid - 6, 2, 2}, tint, 1);
                    fillBox({cx - 1, mid - 2.5, 2, 8.5}, tint);
                    if (more)
                        chevron(right - 8, mid, 1, 13, 2, Color::rgb255(199, 199, 204), xf, alpha, clip);
                    break;
                }
            }
            return;
        }
        if (auto bar = dynamic_cast<const NavigationBar*>(&v)) {
            // The background also covers the status strip above the bar, as on a phone.
            const double up = bar->backgroundTopExtension();
            // Reaches above the view's own bounds, which works because a bar does not clip its own
            // look.
            const Rect back{b.x(), b.y() - up, b.width(), b.height() + up};
            if (auto bg = v.backgroundColor()) {
                // view has already painted the background colour inside the bounds, so only the
                // strip above is missing.
                if (up > 0) fillBox({back.x(), back.y(), back.width(), up}, *bg);
            } else if (bar->backgroundImage()) {
                image(bar->backgroundImage(), xf.map(back.minX(), back.minY()).x,
                      xf.map(back.minX(), back.minY()).y, xf.map(back.maxX(), back.maxY()).x,
                      xf.map(back.maxX(), back.maxY()).y, alpha, clip);
            } else {
                fillBox(back, bar->barTintColor().value_or(kBarColor));
            }
            fillBox({b.x(), b.maxY() - 0.5, b.width(), 0.5}, kHairline);
            bool hasTitleView = false;
            for (auto& sub : v.subviews()) {
                bool custom = false;
                // A subview that is not the custom view of any bar item is taken for a title view,
                // and then the title text is left out.
                for (auto* list : {&bar->leftItems(), &bar->rightItems()})
                    for (auto& item : *list)
                        if (item->customView() == sub) custom = true;
                if (!custom) hasTitleView = true;
            }
            if (!hasTitleView) {
                Font f = bar->titleTextAttributes().font.value_or(Font::boldSystem(17));
                // Seventy points stay free on either side for the items: a bar 320 wide leaves 180
                // for the title, which is cut beyond that.
                text(bar->shownTitle(), {b.x() + 70, b.y(), b.width() - 140, b.height()}, f,
                     bar->titleTextAttributes().color.value_or(Color::blackColor()), TextAlignment::Center,
                     xf, alpha, clip);
            }
            double x = b.x() + 8;
            // The back arrow and its title appear only when no left items claim the place.
            if (bar->leftItems().empty() && bar->backTitle()) {
                chevron(b.x() + 8, b.midY(), -1, 12.5, 3, tint, xf, alpha, clip);
                text(*bar->backTitle(), {x + 18, b.y(), 90, b.height()}, Font::system(17), tint,
                     TextAlignment::Left, xf, alpha, clip);
            }
            barItems(bar->leftItems(), b, xf, alpha, clip, tint, false);
            barItems(bar->rightItems(), b, xf, alpha, clip, tint, true);
        } else if (auto tabs = dynamic_cast<const TabBar*>(&v)) {
            if (!v.backgroundColor())
                fillBox(b, tabs->barTintColor().value_or(
                               tabs->barStyle() == TabBar::Style::Black ? Color::level(0.1) : kBarColor));
            fillBox({b.x(), b.y(), b.width(), 0.5}, kHairline);
            const auto& items = tabs->items();
            if (items.empty()) return;
            // The width is shared equally: four items in 320 points get 80 each. The empty list
            // was turned away above, so this cannot divide by zero.
            double cw = b.width() / static_cast<double>(items.size());
            for (size_t i = 0; i < items.size(); ++i) {
                const auto& item = items[i];
                bool selected = static_cast<int>(i) == tabs->selectedIndex();
                Rect cell{b.x() + cw * static_cast<double>(i), b.y(), cw, b.height()};
                ImagePtr img = selected && item.selectedImage ? item.selectedImage : item.image;
                if (img) {
                    Size sz = img->size();
                    // Images shrink to fit 30 × 30 points but never grow: 60 × 40 gets the factor
                    // 0.5 and is drawn 30 × 20. The inner limits keep an image without size from
                    // dividing by zero.
                    double k = std::min({1.0, 30 / std::max(sz.width, 1.0), 30 / std::max(sz.height, 1.0)});
                    Rect r{cell.midX() - sz.width * k / 2, cell.y() + 4, sz.width * k, sz.height * k};
                    P a = xf.map(r.minX(), r.minY()), z = xf.map(r.maxX(), r.maxY());
                    image(img, a.x, a.y, z.x, z.y, alpha, clip);
                }
                Color col = selected ? tint : Color::grayColor();
                text(item.title, {cell.x(), cell.maxY() - 16, cell.width(), 14}, Font::system(10), col,
                     TextAlignment::Center, xf, alpha, clip);
                if (item.badgeValue) {
                    // At least as wide as high, so one digit sits in a circle and longer text
                    // stretches it into a pill.
                    double bw = std::max(18.0, text::width(*item.badgeValue, Font::system(13)) + 10);
                    Rect badge{cell.midX() + 6, cell.y() + 2, bw, 18};
                    fillBox(badge, Color::redColor(), 9);
                    text(*item.badgeValue, badge, Font::system(13), Color::whiteColor(),
                         TextAlignment::Center, xf, alpha, clip);
                }
            }
        } else if (auto toolbar = dynamic_cast<const Toolbar*>(&v)) {
            if (!v.backgroundColor()) fillBox(b, toolbar->barTintColor().value_or(kBarColor));
            fillBox({b.x(), b.y(), b.width(), 0.5}, kHairline);
            // Spaces and items with custom views are left out, and the remaining titles divide the
            // width equally.
            std::vector<BarButtonItemPtr> shown;
            for (auto& item : toolbar->items())
                if (item->kind() == BarButtonItem::Kind::Normal && !item->customView()) shown.push_back(item);
            double cw = shown.empty() ? 0 : b.width() / static_cast<double>(shown.size());
            for (size_t i = 0; i < shown.size(); ++i)
                text(shown[i]->title(), {b.x() + cw * static_cast<double>(i), b.y(), cw, b.height()},
                     Font::system(17), shown[i]->isEnabled() ? tint : Color::lightGrayColor(),
                     TextAlignment::Center, xf, alpha, clip);
        } else if (auto sw = dynamic_cast<const Switch*>(&v)) {
            // The switch has a fixed size and is centred in the height, whatever the view's
            // bounds. Its knob keeps two points of margin: it starts at 2 when off and at 51 - 29
            // = 22 when on.
            Rect r{b.x(), b.y() + (b.height() - 31) / 2, 51, 31};
            if (sw->isOn()) {
                fillBox(r, sw->onTintColor().value_or(Color::rgb255(76, 217, 100)), 15.5);
            } else {
                fillBox(r, Color::whiteColor(), 15.5);
                strokeBox(r, Color::rgb255(229, 229, 234), 15.5);
            }
            Rect knob{sw->isOn() ? r.maxX() - 29 : r.x() + 2, r.y() + 2, 27, 27};
            fillBox(knob, Color::whiteColor(), 13.5);
            strokeBox(knob, Color::rgb255(210, 210, 215), 13.5);
        } else if (auto seg = dynamic_cast<const SegmentedControl*>(&v)) {
            strokeBox(b, tint, 4);
            for (int i = 0; i < seg->numberOfSegments(); ++i) {
                Rect r = seg->segmentFrame(i);
                bool selected = i == seg->selectedSegmentIndex();
                if (selected) fillBox(r, tint, 0);
                // The line stands at the left of each segment but the first, so there is one
                // between each pair.
                if (i > 0) fillBox({r.x(), r.y(), 0.5, r.height()}, tint);
                auto attrs =
                    seg->titleTextAttributes(selected ? ControlState::Selected : ControlState::Normal);
                // The selected segment keeps the normal font when it has none of its own, so
                // all titles stand in one size; its colour stays white on the tint.
                auto font = attrs.font ? attrs.font : seg->titleTextAttributes(ControlState::Normal).font;
                text(seg->titleForSegment(i), r, font.value_or(Font::system(13)),
                     attrs.color.value_or(selected ? Color::whiteColor() : tint), TextAlignment::Center, xf,
                     alpha, clip);
            }
        } else if (auto pc = dynamic_cast<const PageControl*>(&v)) {
            int n = pc->numberOfPages();
            if (n <= 0 || (n == 1 && pc->hidesForSinglePage())) return;
            // Dot centres are 16 points apart around the middle: three pages put them at -16, 0
            // and 16 from it.
            double step = 16, x = b.midX() - step * (n - 1) / 2.0;
            for (int i = 0; i < n; ++i) {
                Color col = i == pc->currentPage()
                                ? pc->currentPageIndicatorTintColor().value_or(Color::whiteColor())
                                : pc->pageIndicatorTintColor().value_or(Color::level(1, 0.3));
                fillBox({x + step * i - 3.5, b.midY() - 3.5, 7, 7}, col, 3.5);
            }
        }
    }

    // An open arrow head pointing left (dir -1) or right (dir 1), its tip at (tipX, midY) when it
    // points left and its back at tipX when it points right; in points.
    void chevron(double x, double midY, int dir, double height, double width, const Color& col, const Xf& xf,
                 double alpha, const Clip& clip) {
        // The arrow is half as deep as it is high, so both arms run at 45 degrees.
        double depth = height * 0.5;
        Path p;
        double tip = dir < 0 ? x : x + depth, back = dir < 0 ? x + depth : x;
        p.moveTo({back, midY - height / 2});
        p.lineTo({tip, midY});
        p.lineTo({back, midY + height / 2});
        std::vector<bool> closed;
        auto polys = flatten(p, xf, &closed);
        cv_.stroke(polys, closed, width * xf.scale, rgbaOf(col, alpha), clip);
    }

    // Looks drawn over a view's children: the wheel picker's selection band, with the rows
    // away from it fading as on a turning wheel.
    void overLooks(const View& v, const Xf& xf, double alpha, const Clip& clip) {
        auto wheel = dynamic_cast<const WheelPicker*>(&v);
        if (!wheel) return;
        // The wheel's queries may load its rows first and are therefore not const.
        auto& picker = const_cast<WheelPicker&>(*wheel);
        if (picker.numberOfComponents() <= 0) return;
        Rect b = v.bounds();
        // The band follows the row height of the first component, also when others have different
        // ones.
        double h = picker.rowHeight(0), top = b.y() + (b.height() - h) / 2;
        Color veil = v.backgroundColor().value_or(Color::whiteColor());
        // A clear background could not fade anything, so white is used instead.
        if (veil.alpha <= 0) veil = Color::whiteColor();
        // Rows fade in steps towards the edges: the outermost step is veiled most.
        const int steps = 6;
        // The space above the band is cut into six strips: a wheel 216 high with rows of 32 has 92
        // points there, about 15.3 for each.
        double band = std::max(0.0, top - b.y()) / steps;
        for (int i = 0; i < steps; ++i) {
            // The veil's strength falls from 0.6 in the outermost strip to 0.1 in the one next to
            // the band.
            double k = 0.6 * (steps - i) / steps;
            // Each strip is drawn twice, once from the top and once mirrored from the bottom.
            for (double y0 : {b.y() + band * i, b.maxY() - band * (i + 1)}) {
                P a = xf.map(b.minX(), y0), z = xf.map(b.maxX(), y0 + band);
                cv_.fillRect(a.x, a.y, z.x, z.y, rgbaOf(veil, alpha * k), clip);
            }
        }
        for (double y : {top, top + h}) {
            P a = xf.map(b.minX(), y), z = xf.map(b.maxX(), y);
            // The line is centred on the band's edge and at least one pixel thick.
            cv_.fillRect(a.x, a.y - std::max(1.0, xf.scale / 2) / 2, z.x,
                         a.y + std::max(1.0, xf.scale / 2) / 2, rgbaOf(Color::rgb255(200, 199, 204), alpha),
                         clip);
        }
    }

    void barItems(const std::vector<BarButtonItemPtr>& items, const Rect& b, const Xf& xf, double alpha,
                  const Clip& clip, const Color& tint, bool fromRight) {
        // `x` is the edge where the next item begins. It moves inwards by each item's width and a
        // gap of 8, so the first item on the right side stands furthest to the right.
        double x = fromRight ? b.maxX() - 8 : b.x() + 8;
        for (const auto& item : items) {
            if (item->customView()) {
                // A custom view only takes up room here; its drawing is not done by this method.
                double w = item->customView()->frame().width();
                x += fromRight ? -(w + 8) : w + 8;
                continue;
            }
            // The item's own tint comes first, then its title colour, then the bar's tint; being
            // disabled overrides them all.
            Color col = item->tintColor().value_or(item->titleTextAttributes().color.value_or(tint));
            if (!item->isEnabled()) col = Color::lightGrayColor();
            if (item->image()) {
                Size sz = item->image()->size();
                double w = std::min(sz.width, 40.0), h = std::min(sz.height, b.height() - 8);
                double left = fromRight ? x - w : x;
                P a = xf.map(left, b.midY() - h / 2), z = xf.map(left + w, b.midY() + h / 2);
                // A plain bar button shows its image as a template in the bar's tint, as a phone
                // does; a bordered one keeps the picture's own colours.
                std::optional<Color> shade;
                if (item->style() == BarButtonItem::Style::Plain) shade = col;
                image(item->image(), a.x, a.y, z.x, z.y, alpha, clip, shade);
                x += fromRight ? -(w + 8) : w + 8;
            } else if (!item->title().empty()) {
                Font f = item->titleTextAttributes().font.value_or(Font::system(17));
                // text cuts whatever does not fit, so four extra points give the title some slack.
                double w = text::width(item->title(), f) + 4;
                double left = fromRight ? x - w : x;
                text(item->title(), {left, b.y(), w, b.height()}, f, col, TextAlignment::Center, xf, alpha,
                     clip);
                x += fromRight ? -(w + 8) : w + 8;
            }
        }
    }

  public:
    // What the render met so far.
    RenderNotes notes() const { return {placeholders_, undrawn_, painted_}; }

  private:
    Canvas& cv_;
    std::vector<std::string> placeholders_;
    std::vector<std::string> undrawn_;
    // Plain pointers that keep no view alive, so the notes may be used only while the views still
    // exist.
    std::vector<const View*> painted_;
    std::map<std::tuple<const Image*, int, int>, std::pair<ImagePtr, images::PlacedPixels>> scaled_;
};

// At least one pixel, so that an empty view still gives a valid canvas: 0.2 points at scale 2
// round to 0 and become 1.
int toPixels(double points, double scale) {
    return std::max(1, static_cast<int>(std::lround(points * scale)));
}

}  // namespace

std::string fontPath() {
    // The environment variable wins if it names an existing file; otherwise the first installed
    // candidate is used, and an empty string means there is none. Fonts asks for this once, when
    // it is first used, so a later change does not affect faces already open.
    if (const char* env = std::getenv("VOLMA_FONT"); env && *env && fnd::files::exists(env)) return env;
    for (const char* p : kFontCandidates)
        if (fnd::files::exists(p)) return p;
    return {};
}

// Measures with the same pixel size, weight and cached glyph that textLines draws with, then
// divides by the scale: 17 points at scale 2 are measured at 34 pixels, and an advance of 19
// pixels returns 9.5. Measuring in any other way would let laid-out lines drift from the drawn
// ones.
double drawnAdvance(char32_t c, const Font& font) {
    std::lock_guard lock(fontMutex());
    auto& fonts = Fonts::shared();
    // Without a face the text module's own estimate is used.
    if (!fonts.usable()) return text::advance(c, font.size);
    const double scale = screen::scale();
    int px = std::max(1, static_cast<int>(std::lround(font.size * scale)));
    return fonts.glyph(c, px, drawnBold(font)).advance / scale;
}

// Works out where a panel's parts lie, in points. `box` is in screen coordinates, while the title,
// message and buttons are relative to the box.
PanelGeometry panelGeometry(const ModalPanel& p, Size screen) {
    PanelGeometry g;
    auto shown = [](const std::optional<std::string>& t) { return t && !t->empty(); };
    const auto* alert = dynamic_cast<const AlertView*>(&p);
    const size_t n = p.buttonTitles().size();
    const double bh = 44;
    if (p.kind() == ModalPanel::Kind::Alert) {
        const double w = 270, pad = 16;
        // `y` runs down the box. A title 20 high and a message 16 high give 16 + 20 + 4 + 16 + 16
        // = 72, where the buttons start; two of them side by side make the box 116 high.
        double y = pad;
        if (shown(p.title())) {
            double h = text::layout(*p.title(), Font::boldSystem(17), {w - 2 * pad, 0}).size.height;
            g.title = Rect{pad, y, w - 2 * pad, h};
            y += h;
        }
        if (alert && shown(alert->message())) {
            // The small gap belongs between two texts, so a message on its own goes without it.
            if (g.title) y += 4;
            double h = text::layout(*alert->message(), Font::system(13), {w - 2 * pad, 0}).size.height;
            g.message = Rect{pad, y, w - 2 * pad, h};
            y += h;
        }
        // With neither text, the buttons start at the box's top.
        y = g.title || g.message ? y + pad : 0;
        // Exactly two buttons share one row; one, or three and more, are stacked at full width.
        const bool sideBySide = n == 2;
        for (size_t i = 0; i < n; ++i)
            g.buttons.push_back(sideBySide ? Rect{w / 2 * static_cast<double>(i), y, w / 2, bh}
                                           : Rect{0, y + bh * static_cast<double>(i), w, bh});
        // back() needs at least one button, so a panel without any ends below its texts.
        double h = n == 0 ? y : g.buttons.back().maxY();
        g.box = {(screen.width - w) / 2, (screen.height - h) / 2, w, h};
    } else {
        // Other panels keep 8 points from the sides and the bottom: a screen 320 wide gives a box
        // of 304.
        const double w = screen.width - 16;
        double y = 0;
        if (shown(p.title())) {
            g.title = Rect{16, 8, w - 32, 30};
            // The title takes a strip as high as a button. With three buttons the box is 44 + 132
            // = 176 high and starts at 296 on a screen of 480.
            y = 44;
        }
        for (size_t i = 0; i < n; ++i) g.buttons.push_back({0, y + bh * static_cast<double>(i), w, bh});
        double h = y + bh * static_cast<double>(n);
        g.box = {8, screen.height - 8 - h, w, h};
    }
    return g;
}

Pixels renderScreen(RenderNotes* notes) {
    // Comes before anything is read from the views, so that the walk sees finished layout and
    // recorded drawings.
    runPendingPasses();
    Size size = screen::pixelSize();
    double scale = screen::scale();
    Canvas canvas(std::max(1, static_cast<int>(std::lround(size.width))),
                  std::max(1, static_cast<int>(std::lround(size.height))), scale);
    Clip clip = canvas.fullClip();
    // Opaque black lies under all windows, so uncovered parts of the screen are black and not
    // transparent.
    canvas.fillRect(0, 0, canvas.width(), canvas.height(), rgbaOf(Color::blackColor(), 1), clip);
    Renderer r(canvas);
    auto windows = Application::shared().windows();
    // Sorts a copy, leaving the application's own order alone. Being stable, it keeps windows of
    // the same level in the order they had.
    std::stable_sort(windows.begin(), windows.end(),
                     [](const auto& a, const auto& b) { return a->windowLevel() < b->windowLevel(); });
    for (const auto& w : windows) {
        if (!w || w->isHidden()) continue;
        r.view(*w, w->frame().origin, 1, clip);
    }
    // Panels come after all windows and on top of them; view skips them for this reason.
    for (const auto& p : Application::shared().visiblePanels())
        if (p) r.panel(*p);
    if (notes) *notes = r.notes();
    return canvas.take();
}

// Draws one view with its subviews at the canvas's top left corner, wherever its frame lies. The
// ground stays transparent, unlike that of renderScreen, and the view's own hidden state and alpha
// still apply.
Pixels renderView(const View& view, double scale, RenderNotes* notes) {
    runPendingPasses();
    Rect f = view.frame();
    Canvas canvas(toPixels(f.width(), scale), toPixels(f.height(), scale), scale);
    Renderer r(canvas);
    r.view(view, {0, 0}, 1, canvas.fullClip());
    if (notes) *notes = r.notes();
    return canvas.take();
}

// Returns false with a reason in `error`, which may be null, when encoding or writing fails; on
// success `error` is left as it was.
bool writePng(const Pixels& pixels, const std::string& path, std::string* error) {
    auto data = images::encodePng(pixels);
    if (!data) {
        if (error) *error = "the picture could not be encoded";
        return false;
    }
    if (!fnd::files::writeAtomic(path, *data)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace ui::raster

namespace ui {

// Makes an image whose pixels are drawn only when they are asked for, so it shows the view as it
// is at that moment and not as it was at this call. The size is fixed here.
ImagePtr snapshot(const ViewPtr& view, double scale) {
    if (!view || scale <= 0) return nullptr;
    Size size = view->bounds().size;
    auto image =
        std::make_shared<Image>(Image::Source::Memory, "snapshot of " + view->className(), size, scale);
    // The image does not keep the view alive.
    std::weak_ptr<View> weak = view;
    image->setPixelSource([weak, size, scale]() -> std::shared_ptr<const Pixels> {
        auto v = weak.lock();
        if (!v) {
            // Once the view is gone the source still answers, with a clear picture of the size
            // noted at the start.
            return std::make_shared<const Pixels>(Pixels::filled(
                raster::toPixels(size.width, scale), raster::toPixels(size.height, scale), {0, 0, 0, 0}));
        }
        return std::make_shared<const Pixels>(raster::renderView(*v, scale));
    });
    return image;
}

}  // namespace ui
