#pragma once
// A label made and added to its parent in one call, as the hand-built scenes lay them out.

#include <optional>
#include <string>

#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace widgets {

// A label in `frame` of `parent` with the text and font; the alignment only where one is given.
ui::LabelPtr addLabel(const ui::ViewPtr& parent, const ui::Rect& frame, const std::string& text,
                      const ui::Font& font, std::optional<ui::TextAlignment> alignment = std::nullopt);
// The same, named `name` (tests and the host find it by that name).
ui::LabelPtr addLabel(const ui::ViewPtr& parent, const char* name, const ui::Rect& frame,
                      const std::string& text, const ui::Font& font,
                      std::optional<ui::TextAlignment> alignment = std::nullopt);

}  // namespace widgets
