/*
 * Shows three group rows and pushes a fresh entry page for the one tapped. It reuses the base
 * class's table and cells but never fills selectBtns, so its rows get no on/off button and
 * didSelectRow is overridden to navigate instead of toggling.
 */
#include "home/VQAddInterestsController.h"

#include "home/VQInterestForCarController.h"
#include "home/VQInterestForMyController.h"
#include "home/VQInterestForQueryController.h"
#include "ui/Label.h"
#include "ui/NavigationStack.h"
#include "ui/Screen.h"

void VQAddInterestsController::viewDidLoad() {
    VQPreferenceTableViewController::viewDidLoad();
    // The entry pages pushed from here show no tab bar either.
    setHidesBottomBarWhenPushed(true);
    setTitle(kTitle);
    initData();
    setbackbutton();
}

void VQAddInterestsController::initData() {
    interests = {"爱车", "预约查询", "我的"};
}

ui::ViewPtr VQAddInterestsController::viewForFooter(ui::TableView&, int) {
    auto tip = ui::Label::create({0, 0, ui::screen::bounds().width(), 30});
    tip->setName("tip");
    tip->setText(kTip);
    tip->setFont(ui::Font::system(15));
    tip->setTextColor(ui::Color::rgb255(190, 190, 190));
    return tip;
}

void VQAddInterestsController::didSelectRow(ui::TableView&, const ui::IndexPath& ip) {
    ui::PagePtr next;
    // The row numbers follow the order of the names in initData, so reordering one means
    // reordering the other.
    switch (ip.row) {
        case 0:
            next = std::make_shared<VQInterestForCarController>();
            break;
        case 1:
            next = std::make_shared<VQInterestForQueryController>();
            break;
        case 2:
            next = std::make_shared<VQInterestForMyController>();
            break;
        default:
            return;
    }
    // Outside a navigation stack the tap has no effect.
    if (auto nav = navigationController()) nav->pushViewController(next, true);
}
