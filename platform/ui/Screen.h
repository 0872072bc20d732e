#pragma once
// The main screen: 320 × 568 points at scale 2 unless a test sets otherwise (through
// fnd::screen()). Pages branch on heights below 568 and on the exact scale.

#include "ui/Geometry.h"

namespace ui::screen {

Rect bounds();
double scale();
// Points × scale: 640 × 1136 by default.
Size pixelSize();
void set(double width, double height, double scale = 2);
// Below 568 points high.
bool isShort();

}  // namespace ui::screen
