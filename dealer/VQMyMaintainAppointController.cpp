/*
 * Fills the shared two-page container with the user's own maintenance and repair lists, and adds a
 * bar button that pushes the form for a new booking.
 */
#include "dealer/VQMyMaintainAppointController.h"

#include "dealer/VQMaintainQueryController.h"
#include "dealer/VQMyBookingLists.h"
#include "ui/NavigationStack.h"

std::pair<ui::PagePtr, ui::PagePtr> VQMyMaintainAppointController::makeChildren() {
    return {std::make_shared<VQMyProtectController>(), std::make_shared<VQMyRepairController>()};
}

void VQMyMaintainAppointController::addRightItem() {
    auto item = ui::BarButtonItem::withTitle("预约");
    item->setName("appoint");
    item->setTarget(self<VQMyMaintainAppointController>(), "appoint",
                    [](VQMyMaintainAppointController& page) { page.appoint(); });
    navigationItem().setRightBarButtonItem(item);
}

void VQMyMaintainAppointController::appoint() {
    // Made anew on each tap, so two openings never share a form or what was typed into it.
    auto page = std::make_shared<VQMaintainQueryController>();
    setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}
