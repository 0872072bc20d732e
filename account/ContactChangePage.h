#pragma once
// What the phone-number and e-mail change pages share: a code sent to the account's other
// contact, the new value twice, a 60-second count on the code button, and on success the value
// sent stored in the profile file and shown on every open personal information page of the
// account, also when the person left the page before the service answered.

#include <memory>
#include <optional>
#include <string>

#include "account/VQPersonInfoController.h"
#include "connection/Messages.h"
#include "connection/defaultScoketDelegate.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"
#include "widgets/Forms.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class ContactChangePage : public VQPage, public defaultScoketDelegate, public PersonInfoEditor {
  public:
    static constexpr const char* kEmptyEmail = "邮箱不能为空";
    static constexpr const char* kEmptyCode = "验证码不能为空";
    static constexpr const char* kEmptyPhone = "手机号不能为空";
    static constexpr const char* kBadEmail = "请输入正确的邮箱";

    // Set by the opener.
    std::string userId;
    int cellNo = 0;
    std::weak_ptr<VQPersonInfoController> personVC;

    // Outlets common to both pages (the pages name the four fields themselves).
    std::weak_ptr<ui::TextField> VerifiCode;
    std::weak_ptr<ui::Button> getCode, submitBtn;
    std::shared_ptr<ui::ActivityIndicator> MYactivity;
    widgets::CodeCountdown countdown;

    int seconds() const { return countdown.secondsLeft(); }
    fnd::TimerPtr timer() const { return countdown.timer(); }

    // Whether a phone or e-mail change of the account was sent and its outcome is not yet
    // known or not yet applied.
    static bool changeAwaited(const std::string& userId);

    void takePersonInfo(const PersonInfoEditing& editing) override;
    void loadView() override;
    void viewDidLoad() override;
    void upUI();

    void code(ui::Button& sender);
    void submit(ui::Button& sender);
    void endEdit(ui::TextField& sender);
    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override {}
    void writeTimeOut() override {}
    void touchesBegan(ui::Point locationInView) override;

  protected:
    struct PageTexts {
        const char* title;
        // The field the code goes to, and the new value's two fields.
        const char* targetName;
        const char* targetPlaceholder;
        const char* newName;
        const char* newPlaceholder;
        const char* confirmName;
        SocketMessage codeMessage;
        SocketMessage changeMessage;
        const char* codeKey;     // the target's key in the code request
        const char* changeKey;   // the new value's key in the change request
        const char* profileKey;  // the new value's key in the profile file
        const char* emptyTarget;
        const char* emptyNew;
        const char* codeSent;
        const char* changed;
        const char* valuesDiffer;
        bool changeCarriesTarget;  // the change request also names the target
        bool codeReplyQueued;
    };
    virtual const PageTexts& pageTexts() const = 0;
    virtual bool targetIsValid(const std::string& trimmed) const = 0;
    virtual const char* targetInvalid() const = 0;
    virtual bool newIsValid(const std::string& trimmed) const = 0;
    virtual const char* newInvalid() const = 0;
    // The code refusal's message for a reply's "errDesc".
    virtual std::optional<std::string> codeRefusal(const std::string& errDesc) const = 0;
    // The value the opener gave for the target field.
    virtual std::string openerTarget(const PersonInfoEditing& editing) const = 0;

    std::weak_ptr<ui::TextField> target_, new_, confirm_;

  private:
    // The change request's receiver, which outlives the page (ContactChangePage.cpp).
    class ChangeReply;

    void codeReply(const std::optional<fnd::Value>& reply);
    // The change reply's part that belongs to the page shown: its alert, its buttons.
    void changeConfirmed();
    void changeRefused(const std::optional<fnd::Value>& reply);

    std::string targetValue_;
};
