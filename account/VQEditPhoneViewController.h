#pragma once
// Change of the bound phone number (scene "修改手机号"): a code sent to the account's e-mail
// address (102/8), the new number twice, and the change (102/11). The new number is stored as
// the profile file's "commonPhone" and goes back to the personal information page's phone row.

#include "account/ContactChangePage.h"

class VQEditPhoneViewController : public ContactChangePage {
  public:
    static constexpr const char* kSceneId = "修改手机号";
    static constexpr const char* kCodeSent = "验证码已发送到您的邮箱";
    static constexpr const char* kUnknownMail = "此邮箱未注册";
    static constexpr const char* kChanged = "手机号修改成功";
    static constexpr const char* kNumbersDiffer = "两次输入手机号不一致";

    // The account's e-mail address, from the opener.
    std::string emailNum() const { return textOfTarget(); }
    std::shared_ptr<ui::TextField> email() const { return target_.lock(); }
    std::shared_ptr<ui::TextField> newphone() const { return new_.lock(); }
    std::shared_ptr<ui::TextField> confirmphone() const { return confirm_.lock(); }

  protected:
    const PageTexts& pageTexts() const override;
    bool targetIsValid(const std::string& trimmed) const override;
    const char* targetInvalid() const override { return kBadEmail; }
    bool newIsValid(const std::string& trimmed) const override;
    const char* newInvalid() const override { return widgets::kWrongPhone; }
    // The service's text is not shown: the refusal always reads the same.
    std::optional<std::string> codeRefusal(const std::string&) const override { return kUnknownMail; }
    std::string openerTarget(const PersonInfoEditing& editing) const override { return editing.emailNum; }

  private:
    std::string textOfTarget() const {
        auto f = target_.lock();
        return f ? f->text() : std::string();
    }
};
