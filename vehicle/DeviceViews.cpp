#include "vehicle/DeviceViews.h"

namespace device {

std::shared_ptr<ui::Label> rowLabel(ui::Rect frame, const std::string& text) {
    auto label = ui::Label::create(frame);
    label->setText(text);
    label->setFont(ui::Font::system(15));
    return label;
}

std::shared_ptr<ui::Button> actionButton(const std::string& name, ui::Rect frame, const std::string& title) {
    auto button = ui::Button::create(ui::Button::Type::Custom, frame);
    button->setName(name);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->setBackgroundColor(ui::Color::rgb255(0, 174, 239));
    return button;
}

}  // namespace device
