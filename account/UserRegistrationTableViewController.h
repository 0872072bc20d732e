#pragma once
// The registration page (scene "UserRegistrationTableViewController", behind the login page's
// segue "ZHUCE"). The form is checked in a fixed order, the member record of the VIN fills in
// what the user does not type, and the account goes to the service as 102/1 from the template
// "userInfoClass". Once the service takes it, the login page that opened this page logs the new
// user in.
//
// The member record only feeds the request: nothing of it is stored before the new user has
// logged in, since a refused registration must not leave a half logged-in member behind.

#include <memory>
#include <string>

#include "account/userLoginViewController.h"
#include "connection/defaultScoketDelegate.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "widgets/Forms.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class UserRegistrationTableViewController : public VQPage,
                                            public ui::TableViewDelegate,
                                            public defaultScoketDelegate,
                                            public ui::ActionSheetDelegate,
                                            public ui::TextFieldDelegate,
                                            public LoginViewReceiver {
  public:
    static constexpr const char* kSceneId = "UserRegistrationTableViewController";
    static constexpr const char* kTemplate = "userInfoClass";
    static constexpr const char* kDefaultAvatar = "a00";

    // Submit alerts, in the order the checks run.
    static constexpr const char* kBadUserName = "您输入的用户名有误";
    static constexpr const char* kBadUserNameMessage = "请重新输入,用户名不能包含中文和特殊字符";
    static constexpr const char* kBadNickname = "昵称不能包含特殊字符";
    static constexpr const char* kBadEmail = "邮箱格式错误";
    static constexpr const char* kBadVin = "VIN输入错误";
    static constexpr const char* kShortPasswordOnReturn = "密码长度不能少于六位哦";
    // Red placeholders of empty required fields.
    static constexpr const char* kEmptyPhone = "手机号码不能为空";
    static constexpr const char* kEmptyUserName = "用户名不能为空";
    static constexpr const char* kEmptyPassword = "密码不能为空";
    static constexpr const char* kEmptyCheck = "确认密码不能为空";
    static constexpr const char* kEmptyEmail = "邮箱不能为空";
    static constexpr const char* kEmptyVin = "VIN码不能为空";
    // Replies.
    static constexpr const char* kRegistered = "注册成功";
    static constexpr const char* kRefused = "注册失败";
    static constexpr const char* kConnectFailed = "连接服务器失败";
    static constexpr const char* kCheckNetwork = "请检查网络";
    static constexpr const char* kTimedOut = "请求超时";
    static constexpr const char* kCameraDenied = "请到设置－隐私中打开相机访问权限";
    // Car series.
    static constexpr const char* kSeriesSheetTitle = "请选择车系";
    static constexpr const char* kCancel = "取消";
    static constexpr const char* kSeriesK10 = "Velmo K10";
    static constexpr const char* kSeriesM7 = "Velmo M7";
    static constexpr size_t kMaxNameBytes = 36;

    // Outlets.
    std::weak_ptr<ui::TextField> userID, Nickname, phoneTextField, password, passwordCheck, email,
        VINTextField;
    std::weak_ptr<ui::Label> cartypeLabel;
    std::weak_ptr<ui::Button> button, scanbt;
    widgets::StrengthBar strength;
    // Profile values for the request, from the member record.
    fnd::Value dic = fnd::Value::object();
    std::weak_ptr<userLoginViewController> loginView;

    const std::string& carType() const { return carType_; }
    std::shared_ptr<ui::TableView> tableView() const { return table_; }

    void loadView() override;
    void viewDidLoad() override;
    void upUI();
    void setLoginView(const std::shared_ptr<userLoginViewController>& page) override { loginView = page; }

    void login(ui::Button& sender);
    void start();
    void conectToHost();

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override;
    void writeTimeOut() override;

    void didEnd(ui::TextField& sender);
    void textFieldDidEndEditing(ui::TextField& field) override;
    void scan(ui::Button& sender);
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void actionSheet(ui::ActionSheet& sheet, int buttonIndex) override;
    void touchesBegan(ui::Point locationInView) override;

  private:
    void enableButton();

    std::string carType_ = "1";
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::StaticTableSource> source_;
};
