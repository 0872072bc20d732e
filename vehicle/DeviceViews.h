#pragma once
// The look of the blue action buttons the Movaro device pages build alike.

#include "widgets/Buttons.h"

namespace device {

inline const widgets::ButtonLook kActionButton{.titleColor = ui::Color::whiteColor(),
                                               .background = ui::Color::rgb255(0, 174, 239)};

}  // namespace device
