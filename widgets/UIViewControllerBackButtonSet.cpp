#include "widgets/UIViewControllerBackButtonSet.h"

#include "ui/NavigationStack.h"

void VQPage::setbackbutton() {
    auto item =
        ui::BarButtonItem::withImage(ui::Image::named(kBackButtonImage), ui::BarButtonItem::Style::Plain);
    item->setName("backButton");
    auto self = this->self<VQPage>();
    // Virtual dispatch here is what lets a page's own backTolast win.
    item->setTarget(self, "backTolast", [](VQPage& page) { page.backTolast(); });
    navigationItem().setLeftBarButtonItem(item);
}

void VQPage::backTolast() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
