/*
 * Builds the recovery table and carries both requests from the button press to the alert that ends
 * them. A press collects the body from the subclass hooks, sends it through the shared socket and
 * blocks the button where needed. getData picks the reply by its message numbers and moves to the
 * main queue, where codeReply or resetReply shows the result. loadView already calls texts() and
 * addLeadingRows, so a subclass must not let these depend on views that are built later.
 */
#include "account/PasswordRecoveryForm.h"

#include "connection/ErrCode.h"
#include "connection/MessageHeader.h"
#include "connection/SHAHelper.h"
#include "connection/defaultSocket.h"
#include "foundation/RunLoop.h"
#include "ui/AlertView.h"
#include "ui/PageDispatch.h"
#include "ui/Screen.h"
#include "widgets/Alerts.h"

namespace {

// A field that is gone reads as empty, so uploadButtonClick treats it like one left blank.
std::string textOf(const std::weak_ptr<ui::TextField>& weak) {
    auto field = weak.lock();
    return field ? field->text() : std::string();
}

}  // namespace

// The outlet holds only a weak pointer, so the caller has to put the returned field into a row
// before letting it go.
std::shared_ptr<ui::TextField> PasswordRecoveryForm::makeField(std::weak_ptr<ui::TextField>& outlet,
                                                               const char* name, const char* placeholder,
                                                               bool sendsDidEnd) {
    auto field = widgets::formField(name, placeholder);
    if (sendsDidEnd)
        field->addTarget(self<PasswordRecoveryForm>(),
                         "textFieldDidEnd:", widgets::senderAction(&PasswordRecoveryForm::textFieldDidEnd),
                         ui::ControlEvent::EditingDidEndOnExit);
    outlet = field;
    return field;
}

void PasswordRecoveryForm::addRow(ui::StaticTableSource& source, const ui::ViewPtr& content, double height) {
    source.addRow(0, widgets::viewRow(content, height), height);
}

void PasswordRecoveryForm::loadView() {
    Page::loadView();
    auto me = self<PasswordRecoveryForm>();
    view()->setBackgroundColor(ui::Color::whiteColor());
    table_ = ui::TableView::create(view()->bounds(), ui::TableStyle::Plain);
    table_->setName("tableView");
    source_ = std::make_shared<ui::StaticTableSource>();
    source_->addSection();

    auto segments =
        ui::SegmentedControl::create({"手机找回", "邮箱找回"}, {0, 0, 200, ui::SegmentedControl::kHeight});
    segments->setName("mySegmentedControl");
    segments->addTarget(me, "valueChanged:", widgets::senderAction(&PasswordRecoveryForm::valueChanged),
                        ui::ControlEvent::ValueChanged);
    mySegmentedControl = segments;
    addRow(*source_, segments, 44);

    addLeadingRows(*source_);
    auto address = makeField(phoneTextField, "phoneTextField", texts().addressPlaceholder, true);
    address->setFrame({0, 0, address->frame().width() - 100, 30});
    // The width read here is already the shortened one: a field 300 wide becomes 200, and the
    // button runs from 220 to 315.
    auto code = ui::Button::create(ui::Rect{address->frame().width() + 20, 5, 95, 30});
    code->setName("getCodeButton");
    code->setTitle(std::string(widgets::kGetCodeTitle));
    code->setBackgroundColor(widgets::readyColor());
    code->addTarget(me,
                    "getCodeButtonClick:", widgets::senderAction(&PasswordRecoveryForm::getCodeButtonClick),
                    ui::ControlEvent::TouchUpInside);
    getCodeButton = code;
    auto addressCell = widgets::viewRow(address, 40);
    addressCell->contentView()->addSubview(code);
    source_->addRow(0, addressCell, 40);

    addRow(*source_, makeField(phoneCodeTextField, "phoneCodeTextField", "验证码", false));
    auto secret = makeField(passwordTextField, "passwordTextField", "新密码", true);
    secret->setSecureTextEntry(true);
    // The password field drives the strength bar.
    secret->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
    addRow(*source_, secret);
    source_->addRow(0, strength.makeRow(), 20);
    auto check = makeField(passwordCheckTextField, "passwordCheckTextField", "确认新密码", true);
    check->setSecureTextEntry(true);
    addRow(*source_, check);

    auto upload = widgets::formButton("uploadButton", "提交", 5);
    upload->addTarget(me,
                      "uploadButtonClick:", widgets::senderAction(&PasswordRecoveryForm::uploadButtonClick),
                      ui::ControlEvent::TouchUpInside);
    uploadButton = upload;
    addRow(*source_, upload, 50);

    table_->setDataSource(source_);
    table_->setDelegate(me);
    view()->addSubview(table_);
}

void PasswordRecoveryForm::viewDidLoad() {
    setEdgesForExtendedLayout(0);
    if (auto b = getCodeButton.lock()) {
        b->layer()->setCornerRadius(2);
        b->setClipsToBounds(true);
    }
    if (auto b = uploadButton.lock()) {
        b->layer()->setCornerRadius(5);
        b->setClipsToBounds(true);
    }
    countdown.stop();
}

// Set on each appearance, not once, so the control shows this form's own segment again whatever
// was picked before.
void PasswordRecoveryForm::viewWillAppear(bool) {
    if (auto s = mySegmentedControl.lock()) s->setSelectedSegmentIndex(texts().selectedSegment);
}

void PasswordRecoveryForm::getCodeButtonClick(ui::Button&) {
    auto body = codeRequest();
    if (!body) return;
    // The socket gets a weak pointer, so a request still under way does not by itself keep a
    // closed page alive.
    std::weak_ptr<defaultScoketDelegate> delegate =
        std::static_pointer_cast<defaultScoketDelegate>(self<PasswordRecoveryForm>());
    defaultSocket::defaultsocket().requestWithMessageType(texts().codeMessage, 0, *body, delegate);
    // Blocks a second request while this one is open. A refusal or a socket error gives the button
    // back; a success hands it to the countdown.
    widgets::setButtonReady(getCodeButton.lock(), false);
}

// Checks for gaps first, then the password's length, and sends nothing until both pass. A missing
// address arrives as an empty optional from resetAddress and gets the same alert as a blank code
// or password.
void PasswordRecoveryForm::uploadButtonClick(ui::Button&) {
    auto body = resetAddress();
    if (!body || textOf(phoneCodeTextField).empty() || textOf(passwordTextField).empty() ||
        textOf(passwordCheckTextField).empty()) {
        widgets::showAlert(std::string(kIncomplete), std::nullopt);
        return;
    }
    if (widgets::characters(textOf(passwordTextField)) < static_cast<size_t>(widgets::kMinimumPassword)) {
        widgets::showAlert(std::string(widgets::kPasswordTooShort), std::nullopt);
        return;
    }
    // The address, the code and the digest, then the rest of the form (the e-mail form's VIN).
    fnd::Value reset = fnd::Value::object();
    // The first member is read without an end check, so resetAddress must put at least one into
    // the body it returns. For the phone form the result is phone, sign, passWord.
    auto field = body->items().begin();
    reset[field.key()] = field.value();
    reset["sign"] = textOf(phoneCodeTextField);
    reset["passWord"] = SHAHelper::getSha512(textOf(passwordTextField));
    for (++field; field != body->items().end(); ++field) reset[field.key()] = field.value();
    std::weak_ptr<defaultScoketDelegate> delegate =
        std::static_pointer_cast<defaultScoketDelegate>(self<PasswordRecoveryForm>());
    defaultSocket::defaultsocket().requestWithMessageType(msg::resetPassword, 0, reset, delegate);
    // Only a form that waits has its submit button blocked; resetReply tests the same flag before
    // it frees it.
    if (texts().submitWaitsForReply) widgets::setButtonReady(uploadButton.lock(), false);
}

// Tells the two replies apart by message numbers, since both requests name this page as delegate.
// The body is parsed before the hop to the main queue, so the queued step owns its data and does
// not depend on the caller's bytes.
void PasswordRecoveryForm::getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long) {
    if (texts().codeMessage.is(modelNumber, typeNumber)) {
        ui::dispatchMainForPage(
            *this, [reply = fnd::parseJson(body)](PasswordRecoveryForm& page) { page.codeReply(reply); });
    } else if (msg::resetPassword.is(modelNumber, typeNumber) && !body.empty()) {
        ui::dispatchMainForPage(
            *this, [reply = fnd::parseJson(body)](PasswordRecoveryForm& page) { page.resetReply(reply); });
    }
}

void PasswordRecoveryForm::codeReply(const std::optional<fnd::Value>& reply) {
    if (errCodeOf(reply) == "0") {
        widgets::showAlert(std::nullopt, std::string(texts().codeSent));
        countdown.start(getCodeButton.lock());
        return;
    }
    // A reply that is not an object has no text to show; the alert then goes without a message
    // instead of an empty one.
    const std::string desc =
        reply && reply->is_object() ? fnd::stringMember(*reply, "errDesc") : std::string();
    ui::AlertView::create(std::nullopt, desc.empty() ? std::nullopt : std::optional<std::string>(desc),
                          nullptr, codeRefusalButton(desc))
        ->show();
    // Not reached on success, where the countdown has taken the button over.
    widgets::setButtonReady(getCodeButton.lock(), true);
}

void PasswordRecoveryForm::resetReply(const std::optional<fnd::Value>& reply) {
    if (errCodeOf(reply) == "0") {
        widgets::showAlert(std::string(kPasswordChanged), std::nullopt);
    } else {
        const std::string desc =
            reply && reply->is_object() ? fnd::stringMember(*reply, "errDesc") : std::string();
        widgets::showAlert(std::string(texts().resetRefusedTitle),
                           desc.empty() ? std::nullopt : std::optional<std::string>(desc));
    }
    if (texts().submitWaitsForReply) widgets::setButtonReady(uploadButton.lock(), true);
}

// Nothing here looks at which request failed, so both buttons are made ready.
void PasswordRecoveryForm::error(const net::SocketError&) {
    widgets::setButtonReady(getCodeButton.lock(), true);
    widgets::setButtonReady(uploadButton.lock(), true);
    widgets::queueAlert(std::string(widgets::kRequestFailed), std::string(widgets::kPoorNetwork));
}

// Finds out which field ended by comparing addresses. A field that is gone gives a null pointer,
// which never equals the sender's address. Anything but the two password fields is left to the
// subclass through addressDidEnd.
void PasswordRecoveryForm::textFieldDidEnd(ui::TextField& sender) {
    sender.resignFirstResponder();
    auto secret = passwordTextField.lock();
    auto check = passwordCheckTextField.lock();
    if (secret.get() == &sender) {
        // Zero characters pass without an alert: a blank password is reported by
        // uploadButtonClick.
        const size_t n = widgets::characters(sender.text());
        if (n >= 1 && n < static_cast<size_t>(widgets::kMinimumPassword))
            widgets::showAlert(std::string(widgets::kPasswordTooShort), std::nullopt);
    } else if (check.get() == &sender) {
        if (!secret || sender.text() != secret->text()) {
            widgets::showAlert(std::string(widgets::kPasswordsDiffer), std::string(widgets::kEnterAgain));
            sender.setText("");
        }
    } else {
        addressDidEnd(sender);
    }
}

// Called when editing ends, so the bar rates the finished password, not each key.
void PasswordRecoveryForm::textFieldDidEndEditing(ui::TextField& field) {
    strength.show(field.text());
}

void PasswordRecoveryForm::scrollViewDidScroll(ui::ScrollView&) {
    for (const auto& weak : {phoneTextField, phoneCodeTextField, passwordTextField})
        if (auto field = weak.lock()) field->resignFirstResponder();
}

void PasswordRecoveryForm::touchesBegan(ui::Point) {
    if (auto field = passwordCheckTextField.lock()) field->resignFirstResponder();
}

void PasswordRecoveryForm::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
}
