/*
 * Sets the shared form up for repairs, with no extra row.
 */
#include "dealer/VQRepairController.h"

void VQRepairController::viewDidLoad() {
    VQBaseAppointController::viewDidLoad();
    setTitle(kTitle);
    appointKind = booking::kRepair;
    appointItems = profileRows();
    tableView->reloadData();
}
