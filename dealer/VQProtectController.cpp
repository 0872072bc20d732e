/*
 * Adds a mileage row to the shared rows once the base set-up has made the table.
 */
#include "dealer/VQProtectController.h"

void VQProtectController::viewDidLoad() {
    VQBaseAppointController::viewDidLoad();
    appointKind = booking::kMaintenance;
    appointItems = profileRows();
    appointItems.push_back(item("保养里程", booking::kChooseMileage));
    tableView->reloadData();
}
