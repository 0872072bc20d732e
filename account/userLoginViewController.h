#pragma once
// The login page (scene "登录"): user name or VIN and password, sent as the socket login 101/1
// with the password's SHA-512 digest. A login that the service accepts keeps the reply as the
// profile file, stores the session keys, starts the member login by VIN in the background and
// returns to the root page.

#include <memory>
#include <optional>
#include <string>

#include "connection/clearLoginState.h"
#include "connection/defaultScoketDelegate.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class userLoginViewController;

// A page behind the segue "ZHUCE" that logs its new user in through the login page.
class LoginViewReceiver {
  public:
    virtual ~LoginViewReceiver() = default;
    virtual void setLoginView(const std::shared_ptr<userLoginViewController>& loginView) = 0;
};

class userLoginViewController : public VQPage, public defaultScoketDelegate, public ui::TextFieldDelegate {
  public:
    static constexpr const char* kSceneId = "登录";
    static constexpr const char* kRegistrationSegue = "ZHUCE";
    // The phone recovery page the forgotten-password button leads to.
    static constexpr const char* kRecoveryScene = "FindbackPasswordTableViewController";
    static constexpr const char* kTitle = "登录";
    static constexpr const char* kTemplate = "ceshi";
    static constexpr const char* kProfileLoginBroadcast = kUserLoginNotification;
    // A login reply has to carry the profile: more than this many top-level keys.
    static constexpr size_t kMinimumKeys = 10;

    // Alert texts.
    static constexpr const char* kUnreachable = "检测到当前网络不可用,请联网后重试";
    static constexpr const char* kEmptyFields = "用户名密码不能为空";
    static constexpr const char* kFailedTitle = "登录失败";
    static constexpr const char* kTooFewKeys = "请使用用户名或者VIN码重新登录";
    static constexpr const char* kCheckNameAndPassword = "请核对用户名和密码";
    static constexpr const char* kWrongPassword = "用户名或者密码错误";
    static constexpr const char* kProfileNotWritten = "获取登录信息失败";
    static constexpr const char* kServerBusy = "服务器繁忙";
    static constexpr const char* kTryLater = "请稍后再试";
    static constexpr const char* kTimeOut = "请求数据超时";
    static constexpr const char* kPoorNetwork = "网络环境差，请稍后再试";
    static constexpr const char* kBookingUnavailable = "预约功能暂不能使用";
    static constexpr const char* kLoginAgain = "重新登录后再试";

    // The outcome of a login reply.
    enum class Outcome { LoggedIn, TooFewKeys, WrongPassword, Failed };
    static Outcome outcomeOf(const fnd::Bytes& body);

    // Outlets (the view tree holds them).
    std::weak_ptr<ui::TextField> userID;
    std::weak_ptr<ui::TextField> password;
    std::weak_ptr<ui::Button> loginButton;
    std::weak_ptr<ui::View> userIdView;
    std::weak_ptr<ui::View> userId;
    std::weak_ptr<ui::ImageView> logoImageView;
    std::weak_ptr<ui::Button> fogetButton;
    std::weak_ptr<ui::Button> registartionButton;

    void loadView() override;
    void viewDidLoad() override;
    void upUI();

    void login(ui::Button& sender);
    void getSendData();
    // The registration page's login: `passwordDigest` is already a getSha512 digest. No checks,
    // and the login button is left alone.
    void loginWithUserId(const std::string& userId, const std::string& passwordDigest);
    // The member login by VIN without the member flags; no page sends it.
    void startWithVin(const std::string& vin);

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override;
    void writeTimeOut() override;

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textFieldShouldEndEditing(ui::TextField& field) override;
    void end(ui::TextField& sender);
    void touchesBegan(ui::Point locationInView) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const ui::SegueSender& sender) override;

  private:
    void send(const std::string& user, const std::string& digest);
    void enableLoginButton();
    void openRecovery();
    // Moves the page up (negative) or down by 40 points in the animation and 40 at its end.
    void shiftForKeyboard(double direction);
};
