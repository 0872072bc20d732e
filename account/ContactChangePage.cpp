#include "account/ContactChangePage.h"

#include "account/RequiredFields.h"
#include "connection/BodySummary.h"
#include "connection/ErrCode.h"
#include "connection/MessageHeader.h"
#include "connection/ProfileFile.h"
#include "connection/defaultSocket.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "ui/Screen.h"
#include "widgets/Alerts.h"

namespace {

std::string textOf(const std::weak_ptr<ui::TextField>& weak) {
    auto field = weak.lock();
    return field ? field->text() : std::string();
}

}  // namespace

void ContactChangePage::takePersonInfo(const PersonInfoEditing& editing) {
    userId = editing.userId;
    cellNo = editing.cellNo;
    personVC = editing.personVC;
    targetValue_ = openerTarget(editing);
}

void ContactChangePage::loadView() {
    Page::loadView();
    auto me = self<ContactChangePage>();
    const PageTexts& s = pageTexts();
    const double width = ui::screen::bounds().width() - 30;
    double y = 20;
    auto addField = [&](std::weak_ptr<ui::TextField>& outlet, const char* name, const char* placeholder,
                        double w) {
        auto field = widgets::formField(name, placeholder);
        field->setFrame({15, y, w, 36});
        field->setBackgroundColor(ui::Color::whiteColor());
        view()->addSubview(field);
        outlet = field;
        return field;
    };
    addField(target_, s.targetName, s.targetPlaceholder, width);
    y += 46;
    addField(VerifiCode, "VerifiCode", "验证码", width - 110);
    auto codeButton = widgets::formButton("getCode", widgets::kGetCodeTitle, 5);
    codeButton->setFrame({15 + width - 100, y, 100, 36});
    codeButton->addTarget(me, "code:", widgets::senderAction(&ContactChangePage::code),
                          ui::ControlEvent::TouchUpInside);
    view()->addSubview(codeButton);
    getCode = codeButton;
    y += 46;
    addField(new_, s.newName, s.newPlaceholder, width);
    y += 46;
    auto confirm = addField(confirm_, s.confirmName, "请再次输入", width);
    confirm->addTarget(me, "endEdit:", widgets::senderAction(&ContactChangePage::endEdit),
                       ui::ControlEvent::EditingDidEnd);
    y += 60;
    auto submitButton = widgets::formButton("submitBtn", "提交", 5);
    submitButton->setFrame({15, y, width, 40});
    submitButton->addTarget(me, "submit:", widgets::senderAction(&ContactChangePage::submit),
                            ui::ControlEvent::TouchUpInside);
    view()->addSubview(submitButton);
    submitBtn = submitButton;
}

void ContactChangePage::viewDidLoad() {
    setTitle(pageTexts().title);
    setEdgesForExtendedLayout(0);
    view()->setBackgroundColor(widgets::pageBackgroundColor());
    if (auto field = target_.lock()) field->setText(targetValue_);
    countdown.stop();
    setbackbutton();
    const auto b = view()->bounds();
    MYactivity = ui::ActivityIndicator::create();
    MYactivity->setName("MYactivity");
    MYactivity->setFrame({b.width() / 2 - 10, b.height() / 2 - 10, 20, 20});
    MYactivity->setHidesWhenStopped(true);
    view()->addSubview(MYactivity);
    MYactivity->setHidden(true);
    upUI();
}

void ContactChangePage::upUI() {
    if (auto b = getCode.lock()) {
        b->layer()->setCornerRadius(5);
        b->setClipsToBounds(true);
    }
}

void ContactChangePage::code(ui::Button&) {
    const PageTexts& s = pageTexts();
    auto field = target_.lock();
    if (!field) return;
    if (field->text().empty()) {
        widgets::markEmpty(field, s.emptyTarget);
        return;
    }
    if (!targetIsValid(fnd::trim(field->text()))) {
        widgets::showAlert(std::nullopt, std::string(targetInvalid()));
        return;
    }
    fnd::Value body{{"userId", userId}, {s.codeKey, field->text()}};
    std::weak_ptr<defaultScoketDelegate> delegate =
        std::static_pointer_cast<defaultScoketDelegate>(self<ContactChangePage>());
    defaultSocket::defaultsocket().requestWithMessageType(s.codeMessage, 0, body, delegate);
    widgets::setButtonReady(getCode.lock(), false);
    if (MYactivity) MYactivity->startAnimating();
}

void ContactChangePage::submit(ui::Button&) {
    const PageTexts& s = pageTexts();
    const accountforms::Required required[] = {
        {target_, s.emptyTarget}, {VerifiCode, kEmptyCode}, {new_, s.emptyNew}};
    if (accountforms::markMissing(required)) return;
    // The e-mail address is checked before the phone number on both pages.
    const bool targetIsMail = s.codeMessage.function == msg::sendMailCode.function;
    const std::string target = fnd::trim(textOf(target_));
    const std::string next = fnd::trim(textOf(new_));
    const char* problem = nullptr;
    if (targetIsMail) {
        if (!targetIsValid(target))
            problem = targetInvalid();
        else if (!newIsValid(next))
            problem = newInvalid();
    } else {
        if (!newIsValid(next))
            problem = newInvalid();
        else if (!targetIsValid(target))
            problem = targetInvalid();
    }
    if (!problem && textOf(new_) != textOf(confirm_)) problem = s.valuesDiffer;
    if (problem) {
        widgets::showAlert(std::string(problem), std::nullopt);
        return;
    }
    fnd::Value body{{"userId", userId}};
    if (s.changeCarriesTarget) body[s.codeKey] = textOf(target_);
    body[s.changeKey] = textOf(new_);
    body["sign"] = textOf(VerifiCode);
    std::weak_ptr<defaultScoketDelegate> delegate =
        std::static_pointer_cast<defaultScoketDelegate>(self<ContactChangePage>());
    defaultSocket::defaultsocket().requestWithMessageType(s.changeMessage, 0, body, delegate);
    widgets::setButtonReady(submitBtn.lock(), false);
    if (MYactivity) MYactivity->startAnimating();
}

void ContactChangePage::endEdit(ui::TextField& sender) {
    widgets::setButtonReady(submitBtn.lock(), !sender.text().empty());
}

void ContactChangePage::getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long) {
    auto reply = fnd::parseJson(body);
    fnd::log("dic is:" + bodySummary(body));
    const PageTexts& s = pageTexts();
    if (s.codeMessage.is(modelNumber, typeNumber)) {
        if (MYactivity) MYactivity->stopAnimating();
        if (!s.codeReplyQueued) {
            codeReply(reply);
            return;
        }
        ui::dispatchMainForPage(*this, [reply](ContactChangePage& page) { page.codeReply(reply); });
    } else if (s.changeMessage.is(modelNumber, typeNumber)) {
        if (MYactivity) MYactivity->stopAnimating();
        ui::dispatchMainForPage(*this, [reply](ContactChangePage& page) { page.changeReply(reply); });
    }
}

void ContactChangePage::codeReply(const std::optional<fnd::Value>& reply) {
    if (errCodeOf(reply) == "0") {
        widgets::showAlert(std::string(pageTexts().codeSent), std::nullopt);
        countdown.start(getCode.lock());
        return;
    }
    const std::string desc =
        reply && reply->is_object() ? fnd::stringMember(*reply, "errDesc") : std::string();
    widgets::showAlert(std::nullopt, codeRefusal(desc));
    widgets::setButtonReady(getCode.lock(), true);
}

void ContactChangePage::changeReply(const std::optional<fnd::Value>& reply) {
    if (errCodeOf(reply) == "0") {
        widgets::showAlert(std::string(pageTexts().changed), std::nullopt);
        if (auto b = submitBtn.lock()) b->setEnabled(true);
        // The service holds the new value now: the file gets that one key at once, so neither
        // a later start nor the next save of the profile brings the old value back. The other
        // edits of the open page stay unsaved until its own save.
        const std::string value = textOf(new_);
        const char* key = pageTexts().profileKey;
        if (!ProfileFile::update([&](fnd::Value& profile) { profile[key] = value; }))
            fnd::log("ContactChangePage: the profile file was not updated");
        if (auto opener = personVC.lock()) opener->refreshCell(cellNo, value);
        if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
        return;
    }
    const std::string desc =
        reply && reply->is_object() ? fnd::stringMember(*reply, "errDesc") : std::string();
    widgets::showAlert(std::nullopt, desc.empty() ? std::nullopt : std::optional<std::string>(desc));
    widgets::setButtonReady(submitBtn.lock(), true);
}

void ContactChangePage::error(const net::SocketError&) {
    if (MYactivity) MYactivity->stopAnimating();
    widgets::setButtonReady(getCode.lock(), true);
    widgets::setButtonReady(submitBtn.lock(), true);
    widgets::queueAlert(std::string(widgets::kRequestFailed), std::string(widgets::kPoorNetwork));
}

void ContactChangePage::touchesBegan(ui::Point) {
    for (const auto& weak : {target_, VerifiCode, new_, confirm_})
        if (auto field = weak.lock()) field->resignFirstResponder();
}
