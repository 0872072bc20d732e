#include "app/PlaceholderPages.h"

#include "ui/Label.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"

namespace placeholder {

void PlaceholderPage::viewDidLoad() {
    auto label = ui::Label::create(view()->bounds());
    label->setName("placeholder");
    label->setText(realClassName() + "（占位页）");
    label->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(label);
}

void TabMenuPlaceholder::viewDidLoad() {
    PlaceholderPage::viewDidLoad();
    auto nav = navigationController();
    if (!nav) return;
    auto item = nav->tabBarItem();
    item.setImage(ui::Image::named(tabImage()));
    item.setSelectedImage(ui::Image::named(tabSelectedImage()));
    nav->setTabBarItem(item);
}

void userLoginViewController::prepareForSegue(ui::StoryboardSegue& segue, const ui::SegueSender& /*sender*/) {
    if (auto registration = std::dynamic_pointer_cast<UserRegistrationTableViewController>(segue.destination))
        registration->loginView = weak_from_this();
}

}  // namespace placeholder
