#pragma once
// Change of the e-mail address (scene "修改邮箱"): a code sent by SMS to the account's phone
// (102/9), the new address twice, and the change (102/10). The new address is stored as the
// profile file's "email" and goes back to the personal information page's e-mail row.

#include "account/ContactChangePage.h"

class VQEditEmailViewController : public ContactChangePage {
  public:
    static constexpr const char* kSceneId = "修改邮箱";
    static constexpr const char* kCodeSent = "验证码已发送到您手机";
    static constexpr const char* kChanged = "邮箱修改成功";
    static constexpr const char* kAddressesDiffer = "两次输入邮箱不一致";

    std::shared_ptr<ui::TextField> phone() const { return target_.lock(); }
    std::shared_ptr<ui::TextField> newemail() const { return new_.lock(); }
    std::shared_ptr<ui::TextField> confirmEmail() const { return confirm_.lock(); }

  protected:
    const PageTexts& pageTexts() const override;
    bool targetIsValid(const std::string& trimmed) const override;
    const char* targetInvalid() const override { return widgets::kWrongPhone; }
    bool newIsValid(const std::string& trimmed) const override;
    const char* newInvalid() const override { return kBadEmail; }
    std::optional<std::string> codeRefusal(const std::string& errDesc) const override {
        return errDesc.empty() ? std::nullopt : std::optional<std::string>(errDesc);
    }
    std::string openerTarget(const PersonInfoEditing& editing) const override { return editing.phoneNum; }
};
