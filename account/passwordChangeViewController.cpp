/*
 * Builds a three-field form in code, checks the input on the device, sends it through the shared
 * socket and turns the answer into an alert. sendUP disables the button once the request is handed
 * over, and the socket callbacks, which reach the page because it passes itself along, enable it
 * again. Only an accepted change leads on to alertView, which ends the login. The outlets are
 * weak, so handlers lock them before use.
 */
#include "account/passwordChangeViewController.h"

#include "connection/ErrCode.h"
#include "connection/JournalEvents.h"
#include "connection/MessageHeader.h"
#include "connection/Messages.h"
#include "connection/ProfileFile.h"
#include "connection/SHAHelper.h"
#include "connection/clearLoginState.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "foundation/Bundle.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "widgets/Alerts.h"

void passwordChangeViewController::loadView() {
    Page::loadView();
    // The fields start below the navigation bar, not under it.
    setEdgesForExtendedLayout(0);
    auto self = this->self<passwordChangeViewController>();
    const auto& root = view();
    root->setBackgroundColor(ui::Color::rgb255(244, 249, 253));
    const double width = root->bounds().size.width;
    double y = 20;
    // Captures y by reference, so each call places a field and moves y down by 54: a height of 44
    // and a gap of 10. The fields start at 20, 74 and 128, which leaves y at 182 and puts the
    // button at 192. The root view is what keeps a field alive, as the outlets assigned below are
    // weak.
    auto makeField = [&](const std::string& name, const std::string& placeholder) {
        auto field = ui::TextField::create({10, y, width - 20, 44});
        y += 54;
        field->setName(name);
        field->setPlaceholder(placeholder);
        field->setSecureTextEntry(true);
        // A white card that keeps its placeholder and dots off its edges.
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        field->addTarget(
            self, "tf:",
            [](passwordChangeViewController& page, ui::Control& c) {
                page.tf(static_cast<ui::TextField&>(c));
            },
            ui::ControlEvent::EditingDidEndOnExit);
        root->addSubview(field);
        return field;
    };
    old = makeField("old", "旧密码");
    now = makeField("now", "新密码");
    nowsure = makeField("nowsure", "确认新密码");

    auto button = ui::Button::create(ui::Rect{10, y + 10, width - 20, 44});
    button->setName("sendUPbutton");
    button->setTitle(std::string("确认修改"));
    button->setBackgroundColor(ui::Color::rgb255(0, 174, 239));
    button->addTarget(self, "sendUP:", &passwordChangeViewController::sendUP,
                      ui::ControlEvent::TouchUpInside);
    root->addSubview(button);
    sendUPbutton = button;
}

void passwordChangeViewController::viewDidLoad() {
    setTitle(kSceneId);
    setbackbutton();
    writeJournal::writeJournalWithFirstNo(journal::kPasswordChange, "");
}

// Layout can run more than once; both values are constants, so a repeat changes nothing.
void passwordChangeViewController::viewDidLayoutSubviews() {
    if (auto button = sendUPbutton.lock()) {
        button->layer()->setCornerRadius(5);
        button->setClipsToBounds(true);
    }
}

void passwordChangeViewController::sendUP(ui::Button& sender) {
    writeJournal::writeJournalWithFirstNo(journal::kPasswordChangeSend, "");
    auto oldField = old.lock();
    auto nowField = now.lock();
    auto sureField = nowsure.lock();
    if (!oldField || !nowField || !sureField) return;
    bool empty = false;
    // Does not stop at the first empty field, so one tap marks every gap. The placeholder can
    // carry the message because it shows only while the field has no text. A single space counts
    // as filled.
    for (const auto& field : {oldField, nowField, sureField}) {
        if (!field->text().empty()) continue;
        field->setPlaceholder(kEmptyPlaceholder);
        field->setPlaceholderColor(ui::Color::redColor());
        empty = true;
    }
    if (empty) return;
    if (nowField->text() != sureField->text()) {
        widgets::showAlert(std::string(kMismatch), std::nullopt);
        return;
    }
    // An absent template gives an empty object, and so does one whose top level is something else,
    // because the keyed assignments below need an object. Other keys of the template stay in the
    // request.
    fnd::Value params =
        fnd::Runtime::current().bundle().plistTemplate(kTemplate).value_or(fnd::Value::object());
    if (!params.is_object()) params = fnd::Value::object();
    params["userId"] = ProfileFile::stringValue("userId");
    params["passWord"] = SHAHelper::getSha512(oldField->text());
    params["passWordNew"] = SHAHelper::getSha512(nowField->text());
    defaultSocket::defaultsocket().requestWithMessageType(msg::changePassword, 0, params,
                                                          self<passwordChangeViewController>());
    sender.setEnabled(false);
}

void passwordChangeViewController::tf(ui::TextField& sender) {
    sender.resignFirstResponder();
}

void passwordChangeViewController::touchesBegan(ui::Point) {
    for (const auto& weak : {old, now, nowsure}) {
        if (auto field = weak.lock()) field->resignFirstResponder();
    }
}

void passwordChangeViewController::enableSendButton() {
    if (auto button = sendUPbutton.lock()) button->setEnabled(true);
}

void passwordChangeViewController::getData(const fnd::Bytes& body, long, long, long) {
    // The body is copied into the closure, since the caller's reference may not outlive this call.
    // Only the "0" branch hands the page to its alert; dismissing either failure alert leaves the
    // user on the form and logged in.
    ui::dispatchMainForPage(*this, [body](const std::shared_ptr<passwordChangeViewController>& page) {
        page->enableSendButton();
        const std::string code = errCodeOf(fnd::parseJson(body));
        if (code == "0") {
            widgets::showAlert(std::string(kChanged), std::nullopt, page);
        } else if (code == msg::kErrWrongPassword) {
            widgets::showAlert(std::string(kWrongOldPassword), std::nullopt);
        } else {
            widgets::showAlert(std::string(kChangeFailed), std::nullopt);
        }
    });
}

void passwordChangeViewController::error(const net::SocketError&) {
    // The button comes back after a failure too, so the user can try again. Hand-written: the
    // alert shows even when the page has closed meanwhile.
    std::weak_ptr<ui::Page> weak = shared_from_this();
    // The weak pointer does not keep a closed page alive while this waits. Casting an expired one
    // gives null, which skips only the button.
    fnd::dispatchMain([weak] {
        if (auto page = std::static_pointer_cast<passwordChangeViewController>(weak.lock()))
            page->enableSendButton();
        widgets::showAlert(std::string(kConnectFailed), std::string(kCheckNetwork));
    });
}

void passwordChangeViewController::readTimeOut() {
    // Hand-written: the alert shows even when the page has closed meanwhile.
    std::weak_ptr<ui::Page> weak = shared_from_this();
    fnd::dispatchMain([weak] {
        if (auto page = std::static_pointer_cast<passwordChangeViewController>(weak.lock()))
            page->enableSendButton();
        widgets::showAlert(std::string(kTimeOut), std::string(kCheckNetwork));
    });
}

void passwordChangeViewController::writeTimeOut() {
    readTimeOut();
}

// The login state is cleared before the pop, so the root page comes back to a logged-out app. It
// is cleared even if there is no navigation stack to pop.
void passwordChangeViewController::alertView(ui::AlertView&, int) {
    clearLoginState();
    if (auto stack = navigationController()) stack->popToRootViewControllerAnimated(true);
}
