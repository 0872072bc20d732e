/*
 * Reads and writes the one shared screen record, so what set() changes shows in the next call to
 * the other functions.
 */
#include "ui/Screen.h"

#include "foundation/Device.h"

namespace ui::screen {

Rect bounds() {
    const auto& s = fnd::screen();
    return {0, 0, s.width, s.height};
}

double scale() {
    return fnd::screen().scale;
}

Size pixelSize() {
    const auto& s = fnd::screen();
    return {s.width * s.scale, s.height * s.scale};
}

void set(double width, double height, double s) {
    auto& sc = fnd::screen();
    sc.width = width;
    sc.height = height;
    sc.scale = s;
}

bool isShort() {
    // Strict: 480 is short, 568 is not.
    return fnd::screen().height < 568;
}

}  // namespace ui::screen
