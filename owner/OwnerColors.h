#pragma once
// The owner pages' colours and the look of their wide blue buttons, named once so the pages stay
// alike.

#include "ui/Color.h"
#include "widgets/Buttons.h"

namespace owner {

// Behind the pages and their tables.
inline const ui::Color kBackground = ui::Color::rgb255(244, 249, 253);
// Buttons, points figures and the ranking banner.
inline const ui::Color kBlue = ui::Color::rgb255(0, 174, 239);
// The about page's hotline button, title and border.
inline const ui::Color kHotlineBlue = ui::Color::rgb255(0, 163, 224);

inline const widgets::ButtonLook kWideButton{.titleColor = ui::Color::whiteColor(),
                                             .background = kBlue,
                                             .font = ui::Font::system(17),
                                             .type = ui::Button::Type::System};

}  // namespace owner
