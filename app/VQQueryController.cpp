/*
 * Supplies only the rows and page names of the query menu; display and taps are left to the base.
 */
#include "app/VQQueryController.h"

namespace {
constexpr MenuTab kTab{"预约查询", "预约查询.png", "预约查询-点击.png", "sy27", "yy01"};
}

const MenuTab* VQQueryController::menuTab() const {
    return &kTab;
}

void VQQueryController::initData() {
    textGroupOne = {"代办预约", "保养维修预约"};
    imgGroupOne = {"代办预约tq", "保养维修预约tq"};
    detailTextGroupOne = {"专营店会员专属，可代办车险等", "动动手指，轻松在线预约保养和维修"};
    textGroupTwo = {"违章查询", "4S店查询", "流量查询"};
    imgGroupTwo = {"违章查询tq", "4S店查询tq", "流量查询tq"};
    detailTextGroupTwo = {"随时查看违章信息，再不担心错过了", "一键查询附近的4S店",
                          "监控wifi流量，流量充值，再不担心超了"};
    buildArrays();
    // One name for each row in flat order: section 1 row 0 gives 2 + 0 = 2,
    // VQViolationQueryController, which the base opens without login.
    controllers = {"VQScheduleController", "VQMaintainQueryController", "VQViolationQueryController",
                   "CarStoreQueryViewController", "VQFlowQueryController"};
}
