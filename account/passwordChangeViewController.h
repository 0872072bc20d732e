#pragma once
// The password change page (scene "修改密码"): old password and the new one twice, sent as
// 102/2 with both SHA-512 digests. An accepted change logs the user out once the alert is
// answered, and returns to the root page.

#include <memory>

#include "connection/defaultScoketDelegate.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class passwordChangeViewController : public VQPage,
                                     public defaultScoketDelegate,
                                     public ui::AlertViewDelegate {
  public:
    static constexpr const char* kSceneId = "修改密码";
    static constexpr const char* kTemplate = "ceshi";

    static constexpr const char* kEmptyPlaceholder = "密码不能为空";
    static constexpr const char* kMismatch = "两次密码不一致";
    static constexpr const char* kChanged = "修改成功,请重新登录";
    static constexpr const char* kWrongOldPassword = "旧密码错误";
    static constexpr const char* kChangeFailed = "修改失败";
    static constexpr const char* kConnectFailed = "连接服务器失败";
    static constexpr const char* kCheckNetwork = "请检查网络";
    static constexpr const char* kTimeOut = "获取数据超时";

    // Outlets (the view tree holds them).
    std::weak_ptr<ui::TextField> old;
    std::weak_ptr<ui::TextField> now;
    std::weak_ptr<ui::TextField> nowsure;
    std::weak_ptr<ui::Button> sendUPbutton;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void sendUP(ui::Button& sender);
    void tf(ui::TextField& sender);
    void touchesBegan(ui::Point locationInView) override;

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override;
    void writeTimeOut() override;
    // The success alert's button, whatever its index: log out and go to the root page.
    void alertView(ui::AlertView& alertView, int buttonIndex) override;

  private:
    void enableSendButton();
};
