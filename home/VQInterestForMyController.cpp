/*
 * Lists seven personal entries as switchable rows; selectBtns is emplaced before addBtns, which
 * otherwise returns at once.
 */
#include "home/VQInterestForMyController.h"

void VQInterestForMyController::viewDidLoad() {
    VQPreferenceTableViewController::viewDidLoad();
    setTitle(kTitle);
    initData();
}

void VQInterestForMyController::initData() {
    interests = {"个人中心", "我的蓝币", "我的预约", "活动查看", "消息中心", "意见反馈", "系统设置"};
    selectBtns.emplace();
    addBtns();
}
