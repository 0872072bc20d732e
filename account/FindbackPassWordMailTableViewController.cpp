/*
 * Supplies the e-mail variant of the password recovery form: a VIN row comes first, and the
 * inherited phoneTextField holds the mail address. codeRequest and resetAddress build bodies with
 * the same two keys, but only the former explains a problem to the user. addressDidEnd judges each
 * entry when its editing ends, and valueChanged takes the page out of its parent.
 */
#include "account/FindbackPassWordMailTableViewController.h"

#include "connection/writeJournal.h"
#include "widgets/Alerts.h"

// Built on the first call and kept for the whole run, so the returned reference stays valid for
// every instance.
const PasswordRecoveryForm::Texts& FindbackPassWordMailTableViewController::texts() const {
    static const Texts t{1, msg::sendMailCode, "邮箱", kCodeSent, kResetFailed, false};
    return t;
}

void FindbackPassWordMailTableViewController::addLeadingRows(ui::StaticTableSource& source) {
    addRow(source, makeField(vinTextField, "vinTextField", "VIN码", true));
}

// Reports only the first problem, so with both fields empty the alert is about the VIN. The VIN's
// form is not tested here; addressDidEnd does that.
std::optional<fnd::Value> FindbackPassWordMailTableViewController::codeRequest() {
    auto vin = vinTextField.lock();
    auto mail = phoneTextField.lock();
    if (!vin || !mail) return std::nullopt;
    const char* problem = nullptr;
    if (vin->text().empty())
        problem = kEnterVin;
    else if (mail->text().empty())
        problem = kEnterEmail;
    else if (!writeJournal::validateEmail(mail->text()))
        problem = kBadEmailFormat;
    if (problem) {
        widgets::showAlert(std::string(problem), std::nullopt);
        return std::nullopt;
    }
    // The VIN goes as typed; the service compares it without regard to case.
    return fnd::Value{{"mail", mail->text()}, {"userVin", vin->text()}};
}

// Gives nothing, without an alert, when either value is missing; the address format is not tested
// again.
std::optional<fnd::Value> FindbackPassWordMailTableViewController::resetAddress() {
    auto vin = vinTextField.lock();
    auto mail = phoneTextField.lock();
    if (!vin || !mail || vin->text().empty() || mail->text().empty()) return std::nullopt;
    return fnd::Value{{"mail", mail->text()}, {"userVin", vin->text()}};
}

// The service's own description becomes the button caption, with the usual caption when there is
// none.
std::string FindbackPassWordMailTableViewController::codeRefusalButton(const std::string& errDesc) const {
    return errDesc.empty() ? std::string(widgets::kOkButton) : errDesc;
}

void FindbackPassWordMailTableViewController::addressDidEnd(ui::TextField& sender) {
    if (phoneTextField.lock().get() == &sender && !writeJournal::validateEmail(sender.text())) {
        widgets::showAlert(std::string(kBadEmail), std::nullopt);
        // A rejected entry is wiped, so a later codeRequest finds the field empty and asks for it
        // again.
        sender.setText("");
    } else if (vinTextField.lock().get() == &sender && !writeJournal::VinIsRight(sender.text())) {
        widgets::showAlert(std::string(kBadVin), std::nullopt);
        sender.setText("");
    }
}

void FindbackPassWordMailTableViewController::valueChanged(ui::SegmentedControl& control) {
    // Only the first segment leads away from this page.
    if (control.selectedSegmentIndex() != 0) return;
    // Hold on to ourselves until the parent has let go.
    auto keep = shared_from_this();
    if (isViewLoaded()) view()->removeFromSuperview();
    // As in UIKit's child controller protocol, the null parent is announced before the removal
    // itself.
    willMoveToParentViewController(nullptr);
    removeFromParentViewController();
}
