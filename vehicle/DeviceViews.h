#pragma once
// The blue action button the Movaro device pages build alike.

#include <memory>
#include <string>

#include "ui/Button.h"

namespace device {

std::shared_ptr<ui::Button> actionButton(const std::string& name, ui::Rect frame, const std::string& title);

}  // namespace device
