#pragma once
// Password recovery by e-mail (scene "FIND_BACK_MAIL"): the phone recovery page lays it over
// itself. VIN and e-mail address ask for a code by e-mail (102/8); the new password goes with
// the code (102/7). Picking the first segment takes the form away again.

#include "account/PasswordRecoveryForm.h"

class FindbackPassWordMailTableViewController : public PasswordRecoveryForm {
  public:
    static constexpr const char* kSceneId = "FIND_BACK_MAIL";
    static constexpr const char* kEnterVin = "请输入VIN码";
    static constexpr const char* kEnterEmail = "请输入邮箱";
    static constexpr const char* kBadEmailFormat = "请输入正确的邮箱格式";
    static constexpr const char* kCodeSent = "验证码已发送到您邮箱";
    static constexpr const char* kResetFailed = "密码修改失败";
    static constexpr const char* kBadEmail = "请输入正确的邮箱";
    static constexpr const char* kBadVin = "请输入正确的VIN";

    std::weak_ptr<ui::TextField> vinTextField;

    void valueChanged(ui::SegmentedControl& control) override;
    // No back button of its own: the page it lies on has one.
    void backTolast() override {}

  protected:
    const Texts& texts() const override;
    void addLeadingRows(ui::StaticTableSource& source) override;
    std::optional<fnd::Value> codeRequest() override;
    std::optional<fnd::Value> resetAddress() override;
    // The refusal's own text names its button; an alert must always be closable.
    std::string codeRefusalButton(const std::string& errDesc) const override;
    void addressDidEnd(ui::TextField& sender) override;
};
