#pragma once
// A titled button made and added to its parent in one call, as the hand-built pages lay them out.
// Pages hang their own targets on it.

#include <optional>
#include <string>

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/View.h"

namespace widgets {

// How a page's buttons look; a page names its look once and makes its buttons with it.
struct ButtonLook {
    ui::Color titleColor;
    ui::Color background;
    // The button type's own title font where none is given.
    std::optional<ui::Font> font = std::nullopt;
    ui::Button::Type type = ui::Button::Type::Custom;
};

// A button in `frame` of `parent`, named `name` (tests and the host find it by that name), with
// the title for every state that has none of its own.
ui::ButtonPtr addButton(const ui::ViewPtr& parent, const char* name, const ui::Rect& frame,
                        const std::string& title, const ButtonLook& look);

}  // namespace widgets
