#pragma once
// Fonts are records: no font files exist here; a font only feeds the text measurer.

#include <string>

namespace ui {

struct Font {
    enum class Weight { Regular, Bold };

    std::string name;  // empty: the system font
    double size = 14;
    Weight weight = Weight::Regular;

    // The standard size of body text.
    static constexpr double kSystemFontSize = 14;
    // The size labels get when nothing is set.
    static constexpr double kLabelFontSize = 17;

    static Font system(double size) { return {"", size, Weight::Regular}; }
    static Font boldSystem(double size) { return {"", size, Weight::Bold}; }
    static Font named(std::string name, double size) { return {std::move(name), size, Weight::Regular}; }
    Font withSize(double s) const { return {name, s, weight}; }
    bool isSystem() const { return name.empty(); }
    // "system 14", "bold 16", "STHeitiSC-Medium 18".
    std::string describe() const;

    bool operator==(const Font&) const = default;
};

}  // namespace ui
