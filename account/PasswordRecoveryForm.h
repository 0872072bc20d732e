#pragma once
// What the two password-recovery forms (by phone and by e-mail) share: a segmented control that
// switches between them, an address field with its code button and 60-second count, the new
// password twice with its strength bar, and the reset message 102/7. The forms differ in the
// address they use, their checks and a few texts.

#include <memory>
#include <optional>
#include <string>

#include "connection/Messages.h"
#include "connection/defaultScoketDelegate.h"
#include "ui/Controls.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "widgets/Forms.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class PasswordRecoveryForm : public VQPage,
                             public ui::TableViewDelegate,
                             public ui::TextFieldDelegate,
                             public defaultScoketDelegate {
  public:
    static constexpr const char* kIncomplete = "请完善资料";
    static constexpr const char* kPasswordChanged = "密码修改成功";

    // Outlets both forms have ("phoneTextField" holds the e-mail address on the e-mail form).
    std::weak_ptr<ui::SegmentedControl> mySegmentedControl;
    std::weak_ptr<ui::TextField> phoneTextField, phoneCodeTextField, passwordTextField,
        passwordCheckTextField;
    std::weak_ptr<ui::Button> getCodeButton, uploadButton;
    widgets::StrengthBar strength;
    widgets::CodeCountdown countdown;

    // Seconds left on the code button; 60 at rest.
    long long oneMinute() const { return countdown.secondsLeft(); }
    fnd::TimerPtr myTimer() const { return countdown.timer(); }
    std::shared_ptr<ui::TableView> tableView() const { return table_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    virtual void valueChanged(ui::SegmentedControl& control) = 0;
    void getCodeButtonClick(ui::Button& sender);
    void uploadButtonClick(ui::Button& sender);
    void textFieldDidEnd(ui::TextField& sender);
    void textFieldDidEndEditing(ui::TextField& field) override;

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override {}
    void writeTimeOut() override {}

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void touchesBegan(ui::Point locationInView) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  protected:
    struct Texts {
        int selectedSegment;
        SocketMessage codeMessage;
        const char* addressPlaceholder;
        const char* codeSent;
        const char* resetRefusedTitle;
        bool submitWaitsForReply;
    };
    virtual const Texts& texts() const = 0;
    // Rows before the address row (the e-mail form's VIN).
    virtual void addLeadingRows(ui::StaticTableSource&) {}
    // The code request's body, or nothing after the form showed why not.
    virtual std::optional<fnd::Value> codeRequest() = 0;
    // The reset body without the code and the password digest; nothing when a field is empty.
    virtual std::optional<fnd::Value> resetAddress() = 0;
    // The button of the alert for a refused code request.
    virtual std::string codeRefusalButton(const std::string& errDesc) const = 0;
    // The form's own end-of-editing checks of its other fields.
    virtual void addressDidEnd(ui::TextField& sender) = 0;

    std::shared_ptr<ui::TextField> makeField(std::weak_ptr<ui::TextField>& outlet, const char* name,
                                             const char* placeholder, bool sendsDidEnd);
    void addRow(ui::StaticTableSource& source, const ui::ViewPtr& content, double height = 40);

  private:
    void codeReply(const std::optional<fnd::Value>& reply);
    void resetReply(const std::optional<fnd::Value>& reply);

    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::StaticTableSource> source_;
};
