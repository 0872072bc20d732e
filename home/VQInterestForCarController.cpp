/*
 * Lists six car entries as switchable rows; the base viewDidLoad runs first because addBtns needs
 * its dataArray.
 */
#include "home/VQInterestForCarController.h"

void VQInterestForCarController::viewDidLoad() {
    VQPreferenceTableViewController::viewDidLoad();
    setTitle(kTitle);
    initData();
}

void VQInterestForCarController::initData() {
    interests = {"行程分析", "车辆状态", "车辆位置", "导航", "泊车指引", "紧急救援"};
    selectBtns.emplace();
    addBtns();
}
