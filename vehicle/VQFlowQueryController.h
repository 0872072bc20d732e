#pragma once
// The data-plan page ("流量查询", also opened by class name from the 预约查询 menu): how much of
// the unit SIM card's data plan is used and left (104/10), as a ring and two labels, and the
// button that opens the partner's top-up page for the card in the system browser. The query
// runs once, when the page loads.

#include <memory>
#include <optional>
#include <string>

#include "connection/defaultScoketDelegate.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "widgets/ProgressView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class VQFlowQueryController : public VQPage, public defaultScoketDelegate {
  public:
    static constexpr const char* kClassName = "VQFlowQueryController";
    static constexpr const char* kSceneId = "流量查询";
    static constexpr const char* kQueryFailed = "流量查询失败";
    static constexpr const char* kTopUpTitle = "我要加流量";
    static constexpr const char* kIconImage = "标题小元素";
    static constexpr double kRingSize = 220;

    fnd::Value loginDataDic = fnd::Value::object();
    fnd::Value parameterDic = fnd::Value::object();
    std::optional<fnd::Value> dic;  // the latest decoded reply
    std::string totalInitValue, totalSpareValue, totalUsedValue;
    std::shared_ptr<ProgressView> progress;
    std::shared_ptr<ui::ActivityIndicator> MYactivity;

    void viewDidLoad() override;
    void parameter();
    void sendRequest(const fnd::Value& request);
    // Adds the ring, the two labels and the top-up button for the latest reply.
    void flow();
    void addFlowValue();
    std::string md5(std::string_view text) const;
    void backTolast() override;

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    // A time-out is followed by error(), which ends the wait.
    void readTimeOut() override {}
    void writeTimeOut() override {}

  private:
    // Adds an amount line to the page, the plan's icon before it.
    ui::LabelPtr amountLabel(const std::string& name, double y, const std::string& text);
};
