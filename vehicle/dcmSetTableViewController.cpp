/*
 * Runs two independent exchanges from one page: the report interval through the message server,
 * and the Wi-Fi password straight to the unit. Each has its own socket, button and indicator, and
 * the shared socket callbacks tell them apart by comparing the socket's address. submit sends an
 * interval frame whose reply passes through collector_ to intervalReply; passWordSubmit prepares a
 * frame that didConnect writes, and passwordAnswer judges what comes back. Both clear the state of
 * the previous exchange before they start, since replies are gathered over several reads.
 */
#include "vehicle/dcmSetTableViewController.h"

#include "connection/DeploymentKeys.h"
#include "connection/Messages.h"
#include "connection/PlainFrame.h"
#include "connection/ProfileFile.h"
#include "connection/clearLoginState.h"
#include "connection/writeJournal.h"
#include "foundation/Deployment.h"
#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "ui/Layer.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "vehicle/DeviceRules.h"
#include "vehicle/DeviceViews.h"
#include "widgets/Alerts.h"
#include "widgets/Labels.h"

namespace {

constexpr const char* kOtherLogin = "您的帐号在别处登陆";
constexpr const char* kOtherLoginMessage = "请重新登录并尽快修改密码";
constexpr const char* kPasswordFailed = "密码修改失败";

std::shared_ptr<ui::ActivityIndicator> makeIndicator(const std::string& name, ui::Rect frame) {
    auto indicator = ui::ActivityIndicator::create(ui::ActivityIndicator::Style::Gray);
    indicator->setName(name);
    indicator->setFrame(frame);
    indicator->setHidesWhenStopped(true);
    return indicator;
}

// The unit number as the profile holds it; a missing profile or key reads as nothing, which is
// not the same as the empty text of an unbound account.
std::optional<std::string> profileUnit() {
    // Callers treat the two results differently: submit stops on an empty text, but goes on with
    // an empty number when the result is nullopt.
    const auto profile = ProfileFile::read();
    if (!profile) return std::nullopt;
    const auto& unit = fnd::member(*profile, "dcmNo");
    if (unit.is_null()) return std::nullopt;
    return fnd::stringMember(*profile, "dcmNo");
}

uint16_t unitPort() {
    // Ports from 1 to 65535 are taken and anything else gives the default. Without the upper bound
    // a setting of 70000 would be cut to 16 bits and become 4464.
    const long port = fnd::integerValue(fnd::setting(deployment::kUnitHotspotPort));
    return port > 0 && port <= 0xFFFF ? static_cast<uint16_t>(port)
                                      : dcmSetTableViewController::kDefaultUnitPort;
}

void setBusy(const std::weak_ptr<ui::Button>& button, const std::weak_ptr<ui::ActivityIndicator>& indicator,
             bool busy) {
    // The outlets are weak, so a control that is already gone is skipped.
    if (auto b = button.lock()) b->setEnabled(!busy);
    if (auto i = indicator.lock()) busy ? i->startAnimating() : i->stopAnimating();
}

}  // namespace

void dcmSetTableViewController::loadView() {
    VQPage::loadView();
    auto self = this->self<dcmSetTableViewController>();
    const auto& root = view();
    root->setBackgroundColor(ui::Color::groupTableBackgroundColor());
    const double w = root->bounds().width();

    // The interval row: the slider, its value and the button.
    widgets::addLabel(root, {15, 80, 150, 30}, "数据上传间隔(秒)", ui::Font::system(15));
    auto label = ui::Label::create({w - 75, 80, 60, 30});
    label->setName("timeLabel");
    label->setTextAlignment(ui::TextAlignment::Right);
    root->addSubview(label);
    timeLabel = label;
    auto slide = ui::Slider::create({15, 115, w - 30, 30});
    slide->setName("mySlider");
    slide->setMinimumValue(10);
    slide->setMaximumValue(300);
    slide->addTarget(self, "slider:", &dcmSetTableViewController::slider, ui::ControlEvent::ValueChanged);
    root->addSubview(slide);
    mySlider = slide;
    auto send =
        widgets::addButton(root, "sumit", {15, 155, w - 30, 36}, "设置上传间隔", device::kActionButton);
    send->addTarget(self, "submit:", &dcmSetTableViewController::submit, ui::ControlEvent::TouchUpInside);
    sumit = send;
    // The spinner sits over the middle of the button: with a width of 320 it spans x 150 to 170,
    // and its centre y is 163 + 10 = 173, the same as the button's 155 + 18.
    auto spinner = makeIndicator("myav", {w / 2 - 10, 163, 20, 20});
    root->addSubview(spinner);
    myav = spinner;

    // The password row.
    widgets::addLabel(root, {15, 220, 200, 30}, "Movaro设备Wi-Fi密码", ui::Font::system(15));
    auto field = ui::TextField::create({15, 255, w - 30, 34});
    field->setName("myTF");
    field->setPlaceholder("请输入不少于8位的新密码");
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
    root->addSubview(field);
    myTF = field;
    auto change =
        widgets::addButton(root, "sumit1", {15, 300, w - 30, 36}, "修改密码", device::kActionButton);
    change->addTarget(self, "passWordSubmit:", &dcmSetTableViewController::passWordSubmit,
                      ui::ControlEvent::TouchUpInside);
    sumit1 = change;
    auto spinner1 = makeIndicator("myav1", {w / 2 - 10, 308, 20, 20});
    root->addSubview(spinner1);
    myav1 = spinner1;
}

void dcmSetTableViewController::viewDidLoad() {
    setbackbutton();
    writeJournal::writeJournalWithFirstNo("wd0802", "4");
    setTitle(kTitle);
    if (auto spinner = myav.lock()) spinner->setHidden(true);
    // The list holds strong pointers for the length of the loop, so the buttons cannot go away
    // between the check and the use.
    for (const auto& button : {sumit.lock(), sumit1.lock()}) {
        if (!button) continue;
        button->layer()->setCornerRadius(10);
        button->setClipsToBounds(true);
    }
}

void dcmSetTableViewController::viewWillAppear(bool animated) {
    VQPage::viewWillAppear(animated);
    // Runs at each appearance, so a slider position that was moved but not sent gives way to the
    // stored interval. A missing and a null value both read as the default, and label and slider
    // are set from the same text to agree.
    const auto stored = fnd::defaults().object(device::kIntervalKey);
    const std::string text = !stored || stored->is_null() ? device::kDefaultInterval : fnd::textOf(*stored);
    if (auto label = timeLabel.lock()) label->setText(text);
    if (auto slide = mySlider.lock()) slide->setValue(static_cast<float>(fnd::intValue(text)));
}

void dcmSetTableViewController::viewWillDisappear(bool animated) {
    VQPage::viewWillDisappear(animated);
    // An interval exchange still open ends without a word; the unit's connection stays.
    if (mysocket) mysocket->disconnect();
}

void dcmSetTableViewController::touchesBegan(ui::Point) {
    if (auto field = myTF.lock()) field->resignFirstResponder();
}

bool dcmSetTableViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// Only the label changes here. submit later takes its value from the label, so the number the user
// sees is the number sent.
void dcmSetTableViewController::slider(ui::Slider& sender) {
    if (auto label = timeLabel.lock())
        label->setText(fnd::format("%d", device::intervalOfSlider(sender.value())));
}

// ---- the report interval ----

void dcmSetTableViewController::submit() {
    writeJournal::writeJournalWithFirstNo("wd080201");
    const auto unit = profileUnit();
    // Only an account known to be unbound is stopped here. If the number is missing, the request
    // goes out with an empty one.
    if (unit && unit->empty()) {
        widgets::showAlert("您还没有绑定OBD", "请先绑定OBD再进行设置");
        return;
    }
    setBusy(sumit, myav, true);
    // Leftovers of an abandoned exchange must go first: old bytes in collector_ would be read as
    // the start of the new reply.
    mutableData.clear();
    length = 0;
    collector_.reset();
    if (!mysocket) {
        auto self = this->self<dcmSetTableViewController>();
        mysocket = net::AsyncSocket::create(std::static_pointer_cast<net::SocketReceiver>(self));
    }
    // Kept apart from the label because the slider can still be moved while the request is under
    // way.
    sentInterval_ = timeLabel.lock() ? timeLabel.lock()->text() : std::string(device::kDefaultInterval);
    plainframe::send(*mysocket,
                     plainframe::frameFor(msg::sendUnitCommand,
                                          device::intervalCommand(unit.value_or(""), sentInterval_)));
}

// Acts on the collector's state after one read: it ends the session, asks for more bytes, or
// closes the connection and judges the result. headerInThisRead says whether the header had still
// been incomplete before this read.
void dcmSetTableViewController::intervalReply(const ReplyCollector::State state, bool headerInThisRead) {
    using State = ReplyCollector::State;
    if (state == State::SessionEnded) {
        // The indicator keeps running and the button stays off until the logout.
        mysocket->disconnect();
        widgets::showAlert(
            kOtherLogin, kOtherLoginMessage,
            std::static_pointer_cast<ui::AlertViewDelegate>(self<dcmSetTableViewController>()));
        return;
    }
    if (state == State::NeedMore) {
        // The collector keeps what it has so far, so the next didRead continues the same reply.
        mysocket->read(kTimeout, plainframe::kTag);
        setBusy(sumit, myav, false);
        return;
    }
    // The remaining states are final, and the connection serves one exchange only.
    mysocket->disconnect();
    if (state != State::Complete) {
        // Bytes that are no reply: the exchange failed as a broken connection does.
        fnd::log(fnd::format("dcmSetTableViewController: %@", describe(state)));
        intervalEnded();
        return;
    }
    mutableData = fnd::Bytes(collector_.body());
    const auto reply = fnd::parseJson(mutableData);
    // JSON that is not an object, such as an array, counts as a refusal, as does an object whose
    // "errCode" is anything but "0".
    const bool accepted = reply && reply->is_object() && fnd::stringMember(*reply, "errCode") == "0";
    // The service's own words only when the whole reply came with its header.
    const std::string reason =
        reply && headerInThisRead ? fnd::stringMember(*reply, "errDesc") : "请检查网络，稍后再试";
    // The block gets copies of its values, because another press could rewrite sentInterval_
    // before it runs. The interval is stored only after the service has accepted it, so a refused
    // value does not come back at the next appearance.
    ui::dispatchMainForPage(*this, [accepted, reason, sent = sentInterval_](dcmSetTableViewController& page) {
        if (!accepted) {
            widgets::showAlert("设置失败", reason);
            return;
        }
        widgets::showAlert("设置成功", std::nullopt);
        if (auto nav = page.navigationController()) nav->popViewControllerAnimated(true);
        // The value the unit was asked for, not what the label shows by now.
        fnd::defaults().set(device::kIntervalKey, sent);
        fnd::defaults().synchronize();
    });
    setBusy(sumit, myav, false);
}

// Shared by a reply that cannot be read and a connection that breaks, so both show the same alert
// and free the button.
void dcmSetTableViewController::intervalEnded() {
    ui::dispatchMainForPage(*this, [](dcmSetTableViewController& page) {
        widgets::showAlert("连接服务器失败", "请检查网络");
        setBusy(page.sumit, page.myav, false);
    });
}

// Only the session-ended alert is given this page as its delegate, so neither a tag nor the button
// index is checked. The login state goes before the pop, so the root page appears with it already
// cleared.
void dcmSetTableViewController::alertView(ui::AlertView&, int) {
    clearLoginState();
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

// ---- the unit's Wi-Fi password ----

std::optional<fnd::Bytes> dcmSetTableViewController::getOrder(const std::string& password) {
    return device::unitPasswordFrame(profileUnit().value_or(""), password);
}

void dcmSetTableViewController::passWordSubmit() {
    writeJournal::writeJournalWithFirstNo("wd080202");
    const std::string password = myTF.lock() ? myTF.lock()->text() : "";
    const auto unit = profileUnit();
    // A missing number counts as bound, as everywhere else; the unit then refuses the frame.
    if (auto wrong = device::passwordError(password, unit.value_or("-"))) {
        widgets::showAlert(wrong->title, wrong->message);
        return;
    }
    // The frame carries the password checked now, whatever the field holds by the time the
    // connection stands.
    auto frame = getOrder(password);
    // Left before setBusy, so the button stays usable when no frame can be built.
    if (!frame) {
        widgets::showAlert(kPasswordFailed, std::nullopt);
        return;
    }
    passwordFrame_ = std::move(*frame);
    // passwordEnded tells a refusal from an absent unit by whether this is empty, so bytes of an
    // earlier attempt must not remain.
    unitAnswer_.clear();
    setBusy(sumit1, myav1, true);
    if (!passWordSocket) {
        auto self = this->self<dcmSetTableViewController>();
        passWordSocket = net::AsyncSocket::create(std::static_pointer_cast<net::SocketReceiver>(self));
    }
    // Drops what is left of an earlier attempt, as the same socket object is used again. The frame
    // is already stored by now, since didConnect writes it as soon as the connection stands.
    passWordSocket->disconnect();
    passWordSocket->connect(fnd::setting(deployment::kUnitHotspotAddress), unitPort(), kUnitConnectTimeout);
}

// The answer may come in pieces, so they are joined in unitAnswer_ until it has kUnitAnswerLength
// bytes, and only then judged. A shorter one asks for another read and leaves the button off.
void dcmSetTableViewController::passwordAnswer(const std::string& chunk) {
    // Takes at most kUnitAnswerLength bytes from a chunk, so a long one cannot make the buffer
    // grow without bound.
    unitAnswer_ += chunk.substr(0, device::kUnitAnswerLength);
    if (unitAnswer_.size() < device::kUnitAnswerLength) {
        passWordSocket->read(kTimeout, plainframe::kTag);
        return;
    }
    const bool changed = device::unitAnswerChanged(unitAnswer_);
    passWordSocket->disconnect();
    widgets::queueAlert(changed ? "密码修改成功" : kPasswordFailed, std::nullopt);
    setBusy(sumit1, myav1, false);
}

void dcmSetTableViewController::passwordEnded() {
    // Part of an answer and then a close is a refusal; no answer at all is no unit.
    const bool answered = !unitAnswer_.empty();
    // The flag is worked out before the dispatch, because a new press may clear unitAnswer_ before
    // the block runs.
    ui::dispatchMainForPage(*this, [answered](dcmSetTableViewController& page) {
        if (answered)
            widgets::showAlert(kPasswordFailed, std::nullopt);
        else
            widgets::showAlert("无法连接Movaro设备", "请先连接Movaro设备Wi-Fi");
        setBusy(page.sumit1, page.myav1, false);
    });
}

// ---- socket events ----

void dcmSetTableViewController::didConnect(net::AsyncSocket& sock, const std::string&, uint16_t) {
    // The interval exchange needs nothing here; its frame was handed to plainframe::send in
    // submit.
    if (&sock != passWordSocket.get()) return;
    sock.write(passwordFrame_, kTimeout, plainframe::kTag);
}

// Serves both sockets: once a request is written, the first read for its answer is started. Later
// reads are started by intervalReply or passwordAnswer.
void dcmSetTableViewController::didWrite(net::AsyncSocket& sock, long) {
    sock.read(kTimeout, plainframe::kTag);
}

void dcmSetTableViewController::didRead(net::AsyncSocket& sock, const std::string& data, long) {
    if (&sock == passWordSocket.get()) {
        passwordAnswer(data);
        return;
    }
    if (&sock != mysocket.get()) return;
    // Must be taken before feed(), which may complete the header. If the header comes in one read
    // and the rest of the body in the next, the second call passes false and a refusal shows the
    // general network text; if all comes in one read, it passes true and "errDesc" is shown.
    const bool hadHeader = collector_.header().has_value();
    const auto state = collector_.feed(data);
    // Set only on the read that completes the header, so length is written once per reply.
    if (!hadHeader && collector_.header()) length = static_cast<int32_t>(collector_.header()->bodyLength);
    intervalReply(state, !hadHeader);
}

// The time-out callbacks do not look at which socket is late, so both buttons and indicators are
// released together.
void dcmSetTableViewController::bothStopped() {
    ui::dispatchMainForPage(*this, [](dcmSetTableViewController& page) {
        setBusy(page.sumit, page.myav, false);
        setBusy(page.sumit1, page.myav1, false);
    });
}

double dcmSetTableViewController::shouldTimeoutRead(net::AsyncSocket&, long, double, size_t) {
    bothStopped();
    // Zero grants the read no extra time.
    return 0;
}

double dcmSetTableViewController::shouldTimeoutWrite(net::AsyncSocket&, long, double, size_t) {
    bothStopped();
    return 0;
}

// The alerts differ because the remedies do: one exchange needs the network, the other the unit's
// own Wi-Fi. A socket that is neither of the two is ignored.
void dcmSetTableViewController::willDisconnectWithError(net::AsyncSocket& sock, const net::SocketError&) {
    if (&sock == mysocket.get())
        intervalEnded();
    else if (&sock == passWordSocket.get())
        passwordEnded();
}
