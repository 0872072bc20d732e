/*
 * Converts colour fractions to rounded 8-bit numbers and prints them as text.
 */
#include "ui/Color.h"

#include <cmath>
#include <cstdio>

namespace ui {

namespace {
// Halves round away from zero: 0.5 gives 127.5, hence 128. Nothing is clamped to 0..255.
int to255(double v) {
    return static_cast<int>(std::lround(v * 255.0));
}
}  // namespace

int Color::red255() const {
    return to255(red);
}
int Color::green255() const {
    return to255(green);
}
int Color::blue255() const {
    return to255(blue);
}

std::string Color::describe() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%g)", red255(), green255(), blue255(), alpha);
    return buf;
}

}  // namespace ui
