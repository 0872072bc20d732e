/*
 * Builds a named custom button with a white title on blue; the caller has to add it to a view.
 */
#include "vehicle/DeviceViews.h"

namespace device {

std::shared_ptr<ui::Button> actionButton(const std::string& name, ui::Rect frame, const std::string& title) {
    auto button = ui::Button::create(ui::Button::Type::Custom, frame);
    button->setName(name);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->setBackgroundColor(ui::Color::rgb255(0, 174, 239));
    return button;
}

}  // namespace device
