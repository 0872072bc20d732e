#pragma once
// Password recovery by phone (scene "FindbackPasswordTableViewController", behind the login
// page's forgotten-password button): a code by SMS (102/9), then the new password with the code
// (102/7). Its second segment lays the e-mail form ("FIND_BACK_MAIL") over this page.

#include "account/PasswordRecoveryForm.h"

class FindbackPasswordTableViewController : public PasswordRecoveryForm {
  public:
    static constexpr const char* kSceneId = "FindbackPasswordTableViewController";
    static constexpr const char* kMailScene = "FIND_BACK_MAIL";
    static constexpr const char* kEnterPhone = "请输入手机号";
    static constexpr const char* kCodeSent = "验证码已发送到您的手机";
    static constexpr const char* kUnknownNumber = "此号码未注册";
    static constexpr const char* kCodeInvalid = "验证码无效";

    // A further phone number of the form; no request reads it.
    std::weak_ptr<ui::TextField> connectPhoneNOTextField;
    std::weak_ptr<ui::TableViewCell> phoneCell, newcell;

    void viewDidLoad() override;
    void valueChanged(ui::SegmentedControl& control) override;

  protected:
    const Texts& texts() const override;
    std::optional<fnd::Value> codeRequest() override;
    std::optional<fnd::Value> resetAddress() override;
    std::string codeRefusalButton(const std::string&) const override { return kUnknownNumber; }
    void addressDidEnd(ui::TextField& sender) override;
};
