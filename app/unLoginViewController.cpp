/*
 * Builds a page with a single button and, on a tap, hands the system a tel: URL made from the
 * hotline setting; loadView makes the button and viewDidLoad then styles it through the weak
 * outlet.
 */
#include "app/unLoginViewController.h"

#include "connection/DeploymentKeys.h"
#include "foundation/Deployment.h"
#include "foundation/Device.h"

void unLoginViewController::loadView() {
    Page::loadView();
    auto button = ui::Button::create(ui::Button::Type::System, {60, 300, 200, 44});
    button->setName("phoneNo");
    button->setTitle("拨打客服热线");
    auto self = this->self<unLoginViewController>();
    button->addTarget(self, "help:", &unLoginViewController::help, ui::ControlEvent::TouchUpInside);
    view()->addSubview(button);
    phoneNo_ = button;
}

void unLoginViewController::viewDidLoad() {
    auto button = phoneNo();
    // The outlet is a weak pointer, so it is null once nothing else holds the button.
    if (!button) return;
    button->layer()->setBorderColor(ui::Color::rgb255(0, 0, 255));
    button->layer()->setBorderWidth(1);
    button->layer()->setCornerRadius(5);
    button->setClipsToBounds(true);
}

void unLoginViewController::help(ui::Control& /*sender*/) {
    (void)fnd::urlOpener().open("tel://" + fnd::setting(deployment::kServiceHotline));
}
