/*
 * Makes a button, gives it the look passed in, adds it to the parent and returns it.
 */
#include "widgets/Buttons.h"

namespace widgets {

ui::ButtonPtr addButton(const ui::ViewPtr& parent, const char* name, const ui::Rect& frame,
                        const std::string& title, const ButtonLook& look) {
    auto button = ui::Button::create(look.type, frame);
    button->setName(name);
    button->setTitle(title);
    button->setTitleColor(look.titleColor);
    if (look.font) button->titleLabel()->setFont(*look.font);
    button->setBackgroundColor(look.background);
    // The parent must not be null.
    parent->addSubview(button);
    return button;
}

}  // namespace widgets
