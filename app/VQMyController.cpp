/*
 * Supplies the rows of the user's own menu and splits its taps: the first two sections use the
 * base's class name list, the third opens storyboard scenes directly. That is why controllers
 * holds five names for seven rows.
 */
#include "app/VQMyController.h"

namespace {
constexpr MenuTab kTab{"我的", "我的.png", "我的-点击.png", "sy28", "wd01"};
constexpr const char* kFeedbackScene = "意见反馈";
constexpr const char* kSettingsScene = "系统设置";
}  // namespace

const MenuTab* VQMyController::menuTab() const {
    return &kTab;
}

void VQMyController::initData() {
    textGroupOne = {"个人中心", "我的蓝币", "我的预约"};
    imgGroupOne = {"个人中心tq", "我的蓝币tq", "我的预约tq"};
    detailTextGroupOne = {"你的个人中心，全面展示个性", "做任务、玩游戏赢Movaro专属蓝币",
                          "查询预约过的项目信息"};
    textGroupTwo = {"活动查看", "消息中心"};
    imgGroupTwo = {"活动查看tq", "消息中心tq"};
    detailTextGroupTwo = {"精彩活动都在这", "重要的通知别错过了哦"};
    textGroupThree = {"意见反馈", "系统设置"};
    imgGroupThree = {"意见反馈tq", "系统设置tq"};
    detailTextGroupThree = {"欢迎拍砖，欢迎提建议", "个性化设置功能，修改密码"};
    buildArrays();
    // Follows the flat order of sections 0 and 1: section 1 row 0 gives 3 + 0 = 3,
    // VQActivitController. The base compares these names as text, so a changed name can lose its
    // check.
    controllers = {"VQPersonInfoController", "VQMyMoneyController", "VQMyAppointController",
                   "VQActivitController", "VQNewsCenterController"};
}

void VQMyController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    if (ip.section != 2) {
        VQBaseTableViewController::didSelectRow(table, ip);
        return;
    }
    if (ip.row == 1) {
        openHidingTabBar(instantiateScene(kSettingsScene));
    } else if (ip.row == 0) {
        openHidingTabBar(instantiateScene(isLoggedIn() ? kFeedbackScene : menutext::kLoginScene));
    }
}
