#pragma once
// The rasterizer: draws what the toolkit keeps as records (view trees with their layers and
// display lists, the bars, the alerts and sheets on top) into RGBA pixels, so the app host can
// save what the screen shows as a picture. Tests keep reading display lists; this is for people.
//
// Looks: background colours, corner radii (also as clips), borders, layer shadows, alpha, layer
// contents, images (a labelled box where an image has no file), text with a real font at each
// run's size and colour. Siblings stack by z position, then by order. Transforms are not drawn.

#include <optional>
#include <string>
#include <vector>

#include "ui/AlertView.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/View.h"

namespace ui::raster {

// The font file text is drawn with: $VOLMA_FONT when set, else the first of the CJK and
// Latin fonts Debian installs that exists; "" when none does (text is then left out).
std::string fontPath();

// How far a character moves the pen as text is drawn on the screen, in points: the font file's
// advance at the screen's scale, widened where a bold face is emboldened; the measurer's when
// no font is usable.
double drawnAdvance(char32_t c, const Font& font);

// What a render met besides pixels.
struct RenderNotes {
    // The name of each image drawn as a labelled box for want of pixels (one entry a box).
    std::vector<std::string> placeholders;
    // Each visible view of the toolkit's kinds that the rasterizer has no drawing for and that
    // shows nothing itself (no drawing recorded, no visible subview): "Kind#outlet", or "Kind"
    // without an outlet.
    std::vector<std::string> undrawn;
    // The views in the order they were painted, back to front: what comes later lies on top.
    std::vector<const View*> painted;
};

// Where an alert or sheet stands on a screen of a size: its box on the screen, and the title,
// the message and each button in the box's own coordinates. A title or message that is missing
// or empty takes no room: the next part starts where it would have.
struct PanelGeometry {
    Rect box;
    std::optional<Rect> title;
    std::optional<Rect> message;
    std::vector<Rect> buttons;
};
PanelGeometry panelGeometry(const ModalPanel& panel, Size screen);

// The screen as the user sees it, at the screen's pixel size: the visible windows by level,
// then the alerts and sheets on top.
Pixels renderScreen(RenderNotes* notes = nullptr);

// One view tree, its frame's origin at the image's top left, at a scale (pixels per point).
Pixels renderView(const View& view, double scale, RenderNotes* notes = nullptr);

// Encodes PNG and writes the file; false with the reason in *error.
bool writePng(const Pixels& pixels, const std::string& path, std::string* error = nullptr);

}  // namespace ui::raster

namespace ui {

// An image of a view tree, the size of the view's bounds at a scale (pixels per point). Nothing
// is drawn until its pixels are first read: the rasterizer then draws the tree as it is at that
// moment (transparent when the view is gone).
ImagePtr snapshot(const ViewPtr& view, double scale);

}  // namespace ui
