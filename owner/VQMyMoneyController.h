#pragma once
// "我的蓝币": the user's points. A head with the avatar (opens the personal information page),
// the name, the total and "+ 签到" (the task page's sign-in), and three child pages switched by
// a segmented control: tasks, history and ranking, the last two loaded when first chosen.

#include <memory>
#include <string>

#include "connection/defaultScoketDelegate.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/Label.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class VQTaskController;
class VQDetailController;
class VQRankingController;

class VQMyMoneyController : public VQPage, public defaultScoketDelegate {
  public:
    static constexpr double kHeadHeight = 165;
    static constexpr double kBarHeight = 40;

    ui::ViewPtr headView, containerView;
    ui::ButtonPtr avaratBtn, signInBtn;
    ui::LabelPtr nameLab, integralNum;
    std::shared_ptr<ui::SegmentedControl> segmenetcontrol;
    std::shared_ptr<VQTaskController> taskVC;
    std::shared_ptr<VQDetailController> detailVC;
    std::shared_ptr<VQRankingController> rankingVC;
    std::weak_ptr<ui::Page> currentViewControl, oldViewControl;
    fnd::Value loginDataDic;
    fnd::Value userDic;
    // The avatar image the head shows (the bundle may not carry its picture).
    std::string avatarName;

    ~VQMyMoneyController() override;
    void viewDidLoad() override;
    void requestData();
    void setData();
    void singin();
    void segmentAction(ui::SegmentedControl& sender);
    void personInfo();
    void taskExplain();
    ui::ViewPtr headerView();
    ui::ViewPtr footerView();
    void layout();
    void addChildViewControllers();

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override {}
    void writeTimeOut() override {}
};
