/*
 * Lists five booking and query entries as switchable rows; interests is filled before addBtns,
 * which reads it.
 */
#include "home/VQInterestForQueryController.h"

void VQInterestForQueryController::viewDidLoad() {
    VQPreferenceTableViewController::viewDidLoad();
    setTitle(kTitle);
    initData();
}

void VQInterestForQueryController::initData() {
    interests = {"代办预约", "保养维修预约", "违章查询", "4S店查询", "流量查询"};
    selectBtns.emplace();
    addBtns();
}
