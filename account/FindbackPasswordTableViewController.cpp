/*
 * Fills in the phone side of the shared recovery form: which number the requests carry, how it is
 * checked, and how the e-mail form is laid on top. PasswordRecoveryForm drives it, asking
 * codeRequest before a code is sent and resetAddress before a password is changed. An empty
 * optional from either stops that request.
 */
#include "account/FindbackPasswordTableViewController.h"

#include "connection/writeJournal.h"
#include "ui/SceneRegistry.h"
#include "widgets/Alerts.h"

void FindbackPasswordTableViewController::viewDidLoad() {
    setTitle("找回密码");
    setbackbutton();
    PasswordRecoveryForm::viewDidLoad();
}

const PasswordRecoveryForm::Texts& FindbackPasswordTableViewController::texts() const {
    static const Texts t{0, msg::sendSmsCode, "手机号码", kCodeSent, kCodeInvalid, true};
    return t;
}

std::optional<fnd::Value> FindbackPasswordTableViewController::codeRequest() {
    auto phone = phoneTextField.lock();
    if (!phone) return std::nullopt;
    if (phone->text().empty()) {
        widgets::showAlert(std::string(kEnterPhone), std::nullopt);
        return std::nullopt;
    }
    if (!writeJournal::checkTel(phone->text())) {
        widgets::showAlert(std::string(widgets::kWrongPhone), std::nullopt);
        return std::nullopt;
    }
    return fnd::Value{{"phone", phone->text()}};
}

// Shows no alert itself, because uploadButtonClick answers an empty result with its own.
std::optional<fnd::Value> FindbackPasswordTableViewController::resetAddress() {
    auto phone = phoneTextField.lock();
    if (!phone || phone->text().empty()) return std::nullopt;
    return fnd::Value{{"phone", phone->text()}};
}

// An empty number passes here, so a field left blank brings no alert until a button is pressed.
void FindbackPasswordTableViewController::addressDidEnd(ui::TextField& sender) {
    auto phone = phoneTextField.lock();
    if (phone.get() != &sender || sender.text().empty() || writeJournal::checkTel(sender.text())) return;
    widgets::showAlert(std::string(widgets::kWrongPhone), std::nullopt);
    sender.setText("");
}

void FindbackPasswordTableViewController::valueChanged(ui::SegmentedControl& control) {
    if (control.selectedSegmentIndex() != 1) return;
    auto board = storyboard();
    if (!board) board = ui::SceneRegistry::named("Main");
    auto child = board->instantiateViewControllerWithIdentifier(kMailScene);
    if (child) {
        addChildViewController(child);
        child->view()->setFrame(view()->bounds());
        view()->addSubview(child->view());
        child->didMoveToParentViewController(this);
    }
    // This page's own control stays on the phone segment, so it is right again once the form on
    // top goes.
    control.setSelectedSegmentIndex(0);
}
