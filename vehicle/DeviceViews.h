#pragma once
// The few views the Movaro device pages build alike: a row's caption and the blue action button.

#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/Label.h"

namespace device {

std::shared_ptr<ui::Label> rowLabel(ui::Rect frame, const std::string& text);
std::shared_ptr<ui::Button> actionButton(const std::string& name, ui::Rect frame, const std::string& title);

}  // namespace device
