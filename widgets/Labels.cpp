/*
 * Both overloads build one label and return it already inside its parent; the unnamed one forwards
 * a null name, so the setup exists only once.
 */
#include "widgets/Labels.h"

namespace widgets {

ui::LabelPtr addLabel(const ui::ViewPtr& parent, const ui::Rect& frame, const std::string& text,
                      const ui::Font& font, std::optional<ui::TextAlignment> alignment) {
    return addLabel(parent, nullptr, frame, text, font, alignment);
}

ui::LabelPtr addLabel(const ui::ViewPtr& parent, const char* name, const ui::Rect& frame,
                      const std::string& text, const ui::Font& font,
                      std::optional<ui::TextAlignment> alignment) {
    auto label = ui::Label::create(frame);
    if (name) label->setName(name);
    label->setFont(font);
    // Without a value the setter is not called, so the label keeps the alignment it was created
    // with.
    if (alignment) label->setTextAlignment(*alignment);
    label->setText(text);
    parent->addSubview(label);
    return label;
}

}  // namespace widgets
