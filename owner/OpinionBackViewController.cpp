/*
 * Runs two separate feedback forms. In the first, viewDidLoad() builds and fills the controls,
 * sendUP() checks the input and sends it, and the outcome comes back through getData() or one of
 * the error callbacks, which share failed(). The send button is the form's only busy state: off
 * from the request until an outcome arrives. The second form handles its text limit, address check
 * and keyboard room by itself and hands nothing to a connection.
 */
#include "owner/OpinionBackViewController.h"

#include "connection/DeploymentKeys.h"
#include "connection/JournalEvents.h"
#include "connection/Messages.h"
#include "connection/ProfileFile.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "foundation/Bundle.h"
#include "foundation/Deployment.h"
#include "foundation/Device.h"
#include "foundation/Runtime.h"
#include "foundation/Text.h"
#include "owner/OwnerColors.h"
#include "owner/SettingsRules.h"
#include "ui/Animation.h"
#include "ui/Color.h"
#include "ui/Gestures.h"
#include "ui/Layer.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "ui/Screen.h"
#include "widgets/Alerts.h"
#include "widgets/Buttons.h"
#include "widgets/Forms.h"

// ---- OpinionBackViewController ----

void OpinionBackViewController::addOutlets() {
    const double width = ui::screen::bounds().width();
    view()->setBackgroundColor(owner::kBackground);
    auto self = this->self<OpinionBackViewController>();
    auto text = ui::TextView::create({10, 10, width - 20, 200});
    text->setName("TF");
    text->setFont(ui::Font::system(16));
    view()->addSubview(text);
    // The outlets are weak pointers, so the view tree has to keep the controls alive. That is why
    // each later use locks its outlet and copes with an empty one.
    TF = text;
    auto email =
        widgets::formField("emailTF", "联系邮箱", std::static_pointer_cast<ui::TextFieldDelegate>(self));
    email->setFrame({10, 220, width - 20, 40});
    email->setKeyboardType(ui::KeyboardType::EmailAddress);
    email->addTarget(self, "input:", &OpinionBackViewController::input,
                     ui::ControlEvent::EditingDidEndOnExit);
    view()->addSubview(email);
    emailTF = email;
    auto send = widgets::formButton("sendUPButton", "提交", 0);
    send->setFrame({10, 280, (width - 30) / 2, 44});
    send->setBackgroundColor(owner::kBlue);
    send->addTarget(self, "sendUP:", &OpinionBackViewController::sendUP, ui::ControlEvent::TouchUpInside);
    view()->addSubview(send);
    sendUPButton = send;
    auto call = widgets::formButton("callCSBT", "联系客服", 0);
    // Two equal buttons with margins and a gap of 10: on a width of 320 each is 145 wide, the
    // first spans 10 to 155 and this one 165 to 310.
    call->setFrame({20 + (width - 30) / 2, 280, (width - 30) / 2, 44});
    call->setBackgroundColor(owner::kBlue);
    call->addTarget(self, "callCS:", &OpinionBackViewController::callCS, ui::ControlEvent::TouchUpInside);
    view()->addSubview(call);
    callCSBT = call;
}

void OpinionBackViewController::viewDidLoad() {
    setTitle(kSceneId);
    // Has to run before the locks below, because the outlets are empty until the controls exist
    // and the texts and corners would be skipped without a sign.
    addOutlets();
    setbackbutton();
    setEdgesForExtendedLayout(0);
    if (auto email = emailTF.lock()) email->setText(ProfileFile::stringValue("email"));
    if (auto text = TF.lock()) {
        text->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self<OpinionBackViewController>()));
        // The hint is ordinary text in the view, not a placeholder property. The begin and end
        // callbacks take it out and put it back by comparing the text, so all of them must use the
        // same constant.
        text->setText(settings::kFeedbackHint);
    }
    for (const auto& weak : {sendUPButton, callCSBT})
        if (auto b = weak.lock()) {
            b->layer()->setCornerRadius(5);
            b->setClipsToBounds(true);
        }
}

void OpinionBackViewController::backTolast() {
    // The journal entry is written before the base class leaves the page.
    writeJournal::writeJournalWithFirstNo(journal::kOpinionBack, "");
    VQPage::backTolast();
}

void OpinionBackViewController::touchesBegan(ui::Point) {
    if (auto text = TF.lock()) text->resignFirstResponder();
    if (auto email = emailTF.lock()) email->resignFirstResponder();
}

void OpinionBackViewController::input(ui::TextField& sender) {
    sender.resignFirstResponder();
}

// Checks first, then locks the button and sends. A rejected form returns before the button is
// disabled, so the user can correct it and press again.
void OpinionBackViewController::sendUP() {
    auto text = TF.lock();
    auto email = emailTF.lock();
    if (!text || !email) return;
    text->resignFirstResponder();
    writeJournal::writeJournalWithFirstNo(journal::kOpinionSend, "");
    if (auto problem = settings::feedbackProblem(text->text(), email->text())) {
        widgets::showAlert(*problem, std::nullopt);
        return;
    }
    // Stops a second send while this one is under way. Each way an exchange can end, getData() or
    // failed(), has to enable it again, or the form stays dead.
    if (auto b = sendUPButton.lock()) b->setEnabled(false);
    // The request starts from the bundled template, so fields it has beyond the three set here are
    // sent as they are. A missing template, or one that is not an object, becomes an empty object
    // because the assignments below need keys.
    fnd::Value body =
        fnd::Runtime::current().bundle().plistTemplate("FeedBack").value_or(fnd::Value::object());
    if (!body.is_object()) body = fnd::Value::object();
    const fnd::Value profile = ProfileFile::read().value_or(fnd::Value::object());
    // Without a user id in the profile the key is not touched, which leaves whatever the template
    // holds for it.
    if (!fnd::member(profile, "userId").is_null()) body["userId"] = fnd::stringMember(profile, "userId");
    body["backOpinion"] = text->text();
    body["email"] = email->text();
    auto self = this->self<OpinionBackViewController>();
    defaultSocket::defaultsocket().requestWithMessageType(
        msg::submitFeedback, 0, body, std::static_pointer_cast<defaultScoketDelegate>(self));
}

void OpinionBackViewController::callCS() {
    if (auto text = TF.lock()) text->resignFirstResponder();
    writeJournal::writeJournalWithFirstNo(journal::kOpinionCall, "");
    fnd::urlOpener().open("tel://" + fnd::setting(deployment::kServiceHotline));
}

void OpinionBackViewController::textViewDidBeginEditing(ui::TextView& textView) {
    if (textView.text() == settings::kFeedbackHint) textView.setText("");
}

void OpinionBackViewController::textViewDidEndEditing(ui::TextView& textView) {
    if (textView.text().empty()) textView.setText(settings::kFeedbackHint);
}

bool OpinionBackViewController::textViewShouldBeginEditing(ui::TextView&) {
    // Each begin callback shifts by -50 and its end callback by +50. All four return true, so an
    // edit that starts can also end and the two shifts cancel out; refusing one after shifting
    // would leave the page displaced.
    widgets::shiftForKeyboard(view(), -kKeyboardStep);
    return true;
}

bool OpinionBackViewController::textViewShouldEndEditing(ui::TextView&) {
    widgets::shiftForKeyboard(view(), kKeyboardStep);
    return true;
}

bool OpinionBackViewController::textFieldShouldBeginEditing(ui::TextField&) {
    widgets::shiftForKeyboard(view(), -kKeyboardStep);
    return true;
}

bool OpinionBackViewController::textFieldShouldEndEditing(ui::TextField&) {
    widgets::shiftForKeyboard(view(), kKeyboardStep);
    return true;
}

// Success needs a JSON object whose "errCode" is the text "0"; a number 0 does not match. An
// unreadable body, another type or another code goes to failed(). The button is enabled first, so
// both outcomes leave it usable.
void OpinionBackViewController::getData(const fnd::Bytes& body, long, long, long) {
    if (auto b = sendUPButton.lock()) b->setEnabled(true);
    const auto reply = fnd::parseJson(body);
    if (reply && reply->is_object() && fnd::member(*reply, "errCode") == fnd::Value("0")) {
        // Alert and pop run together in the main dispatch, working on the page handed to the
        // lambda.
        ui::dispatchMainForPage(*this, [](OpinionBackViewController& page) {
            widgets::showAlert(std::string("提交成功"), std::nullopt);
            if (auto nav = page.navigationController()) nav->popViewControllerAnimated(true);
        });
        return;
    }
    failed("提交失败", std::nullopt);
}

// The title is captured as a bare pointer and read later on the main dispatch, so callers must
// pass a string literal or other storage that lasts. The message is captured as a copy and has no
// such limit.
void OpinionBackViewController::failed(const char* title, std::optional<std::string> message) {
    ui::dispatchMainForPage(*this, [title, message](OpinionBackViewController& page) {
        widgets::showAlert(std::string(title), message);
        if (auto b = page.sendUPButton.lock()) b->setEnabled(true);
    });
}

void OpinionBackViewController::error(const net::SocketError&) {
    failed("连接服务器失败", std::string("请检查网络"));
}

void OpinionBackViewController::readTimeOut() {
    failed("请求数据超时", std::string("网络环境差，请稍后再试"));
}

void OpinionBackViewController::writeTimeOut() {
    failed("请求数据超时", std::string("网络环境差，请稍后再试"));
}

// ---- VQFeedbackController ----

void VQFeedbackController::viewDidLoad() {
    view()->setBackgroundColor(owner::kBackground);
    setEdgesForExtendedLayout(0);
    setTitle("意见反馈");
    // Creates textView and textField, which hiddenKeyboard() uses without a null test, so it has
    // to come before the tap recognizer is attached.
    addSubviews();
    auto tap = ui::TapGestureRecognizer::create();
    auto self = this->self<VQFeedbackController>();
    tap->addTarget(self, "hiddenKeyboard",
                   [](VQFeedbackController& page, ui::GestureRecognizer&) { page.hiddenKeyboard(); });
    view()->addGestureRecognizer(tap);
    setbackbutton();
}

void VQFeedbackController::addSubviews() {
    const double width = ui::screen::bounds().width();
    auto self = this->self<VQFeedbackController>();
    textView = ui::TextView::create({0, 20, width, 240});
    textView->setName("textView");
    textView->setFont(ui::Font::system(17));
    textView->setText(kHint);
    textView->setTextColor(ui::Color::lightGrayColor());
    textView->setBackgroundColor(ui::Color::whiteColor());
    textView->setTextAlignment(ui::TextAlignment::Left);
    textView->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
    view()->addSubview(textView);
    textField = ui::TextField::create({0, 290, width, 40});
    textField->setName("textField");
    textField->setBackgroundColor(ui::Color::whiteColor());
    textField->setFont(ui::Font::system(17));
    textField->setPlaceholder("  联系邮箱");
    textField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    textField->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
    view()->addSubview(textField);
    const double buttonWidth = (width - 40) / 2;
    call = widgets::addButton(view(), "call", {10, 350, buttonWidth, 44}, "联系客服", owner::kWideButton);
    // The gap between the buttons is 20: on a width of 320 each is 140 wide, and this one starts
    // at 170 and ends at 310.
    submit = widgets::addButton(view(), "submit", {10 + buttonWidth + 20, 350, buttonWidth, 44}, "提交",
                                owner::kWideButton);
}

void VQFeedbackController::hiddenKeyboard() {
    textField->resignFirstResponder();
    textView->resignFirstResponder();
}

void VQFeedbackController::textViewDidBeginEditing(ui::TextView& tv) {
    // Only the exact hint is cleared, so text entered earlier survives a return to the field.
    if (tv.text() == kHint) tv.setText("");
    tv.setTextColor(ui::Color::blackColor());
}

void VQFeedbackController::textViewDidChange(ui::TextView& tv) {
    // Judged anew on each change, in UTF-16 units: 251 units set the flag and are cut to 250, and
    // a later change that fits clears it. The alert waits for the end of editing so that it does
    // not interrupt typing.
    cut = fnd::utf16Length(tv.text()) > kMaxLength;
    if (cut) tv.setText(fnd::utf16Prefix(tv.text(), kMaxLength));
}

void VQFeedbackController::textViewDidEndEditing(ui::TextView&) {
    // The text is already held to 250 characters: the alert tells that the last change was cut.
    if (cut) widgets::showAlert(std::string("建议有点长"), std::string("不要超过250个字符"));
    // Reset so that the next edit, if it changes nothing, does not bring the alert up again.
    cut = false;
}

void VQFeedbackController::textFieldDidBeginEditing(ui::TextField& field) {
    // The space left below the field once 266 points are set aside. The field ends at 330, so a
    // view 700 high leaves 104 and stays put, while one 416 high gives -180.
    const double room = view()->frame().height() - (field.frame().maxY() + 216 + 50);
    if (room > 0) return;
    std::weak_ptr<ui::View> weak = view();
    ui::animate(0.3, [weak, room] {
        if (auto v = weak.lock()) {
            auto f = v->frame();
            // The negative room becomes the origin itself and is not added to the old one, so
            // repeating the callback does not push the page further up.
            f.origin.y = room;
            v->setFrame(f);
        }
    });
}

void VQFeedbackController::textFieldDidEndEditing(ui::TextField& field) {
    std::weak_ptr<ui::View> weak = view();
    ui::animate(0.3, [weak] {
        if (auto v = weak.lock()) {
            auto f = v->frame();
            // Sets a fixed origin instead of a remembered one, also when the page was not moved at
            // the start. The page's resting position therefore has to be 64.
            f.origin.y = 64;
            v->setFrame(f);
        }
    });
    // An empty address passes without an alert; the check only informs and leaves the entered text
    // as it is.
    if (!field.text().empty() && !writeJournal::validateEmail(field.text()))
        widgets::showAlert(std::string("请输入正确的邮箱"), std::nullopt);
}

bool VQFeedbackController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}
