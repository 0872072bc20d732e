/*
 * Wraps the shared alert widget with fixed texts, so callers pass nothing and get no result.
 */
#include "owner/PointsAlerts.h"

#include "owner/PointsRules.h"
#include "widgets/Alerts.h"

namespace points {

void showFailedAlert() {
    widgets::showAlert(std::string(kFailedTitle), std::nullopt);
}

void showNetworkAlert() {
    widgets::showAlert(std::string("请求数据失败！"), std::string("网络环境差，请稍后再试"));
}

}  // namespace points
