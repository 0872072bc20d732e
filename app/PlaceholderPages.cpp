/*
 * Fills the page's view with one centred label, whose text takes its name from the subclass
 * through realClassName().
 */
#include "app/PlaceholderPages.h"

#include "ui/Label.h"

namespace placeholder {

void PlaceholderPage::viewDidLoad() {
    auto label = ui::Label::create(view()->bounds());
    label->setName("placeholder");
    label->setText(realClassName() + "（占位页）");
    label->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(label);
}

}  // namespace placeholder
