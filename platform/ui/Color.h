#pragma once
// Colours: red, green, blue and alpha as fractions 0..1. Colours made from 8-bit values keep
// exactly the fraction n/255, so two colours made the same way compare equal.

#include <string>

namespace ui {

struct Color {
    double red = 0, green = 0, blue = 0, alpha = 0;

    static Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    // 8-bit components (0..255), alpha as a fraction.
    static Color rgb255(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
    // A grey level (0 black .. 1 white) with alpha.
    static Color level(double w, double a = 1) { return {w, w, w, a}; }

    static Color clearColor() { return {0, 0, 0, 0}; }
    static Color blackColor() { return {0, 0, 0, 1}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }
    static Color grayColor() { return {0.5, 0.5, 0.5, 1}; }
    static Color lightGrayColor() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color darkGrayColor() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static Color redColor() { return {1, 0, 0, 1}; }
    static Color greenColor() { return {0, 1, 0, 1}; }
    static Color blueColor() { return {0, 0, 1, 1}; }
    static Color groupTableBackgroundColor() { return rgb255(239, 239, 244); }

    Color withAlpha(double a) const { return {red, green, blue, a}; }
    // The 8-bit value of a component, rounded.
    int red255() const;
    int green255() const;
    int blue255() const;
    // "rgba(0,174,239,1)"; used by tree dumps and display-list dumps.
    std::string describe() const;

    bool operator==(const Color&) const = default;
};

}  // namespace ui
