/*
 * Builds the form for the unit and card numbers, sends them to be bound and stores the result once
 * the service accepts. A press on the bind button checks both fields, sends the request and
 * prepares the changed profile in saveData. getData later writes those bytes, sets the bound flag
 * and leaves the page. The text fields and buttons are held weakly, so the code locks them and
 * copes with their absence. Scanning goes through a segue, during which the page hands itself to
 * the scanner.
 */
#include "vehicle/bindingDCMViewController.h"

#include "connection/AppKeys.h"
#include "connection/Messages.h"
#include "connection/ProfileFile.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/Runtime.h"
#include "foundation/UserDefaults.h"
#include "kits/Camera.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationStack.h"
#include "vehicle/DeviceRules.h"
#include "vehicle/DeviceViews.h"
#include "widgets/Alerts.h"
#include "widgets/Labels.h"
#include "widgets/RootViewController.h"

void bindingDCMViewController::loadView() {
    VQPage::loadView();
    auto self = this->self<bindingDCMViewController>();
    const auto& root = view();
    root->setBackgroundColor(ui::Color::groupTableBackgroundColor());
    const double w = root->bounds().width();

    widgets::addLabel(root, {15, 84, 90, 34}, "Movaro编号", ui::Font::system(15));
    auto unit = ui::TextField::create({105, 84, w - 185, 34});
    unit->setName("InPutVinTF");
    // Beside the row's label "Movaro编号", short enough to show whole on a 320-point screen.
    unit->setPlaceholder("请输入12位编号");
    unit->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    root->addSubview(unit);
    InPutVinTF = unit;
    // The unit field gives up room for this button. On a 320-point screen the field ends at 240
    // and the button runs from 248 to 308, where the card field below ends too.
    auto scanButton =
        widgets::addButton(root, "beginScan", {w - 72, 84, 60, 34}, "扫描", device::kActionButton);
    scanButton->addTarget(self, "scan:", &bindingDCMViewController::scan, ui::ControlEvent::TouchUpInside);
    beginScan = scanButton;

    widgets::addLabel(root, {15, 134, 90, 34}, "流量卡号", ui::Font::system(15));
    auto card = ui::TextField::create({105, 134, w - 117, 34});
    card->setName("InPutVinTF1");
    card->setPlaceholder("请输入19位流量卡号");
    card->setKeyboardType(ui::KeyboardType::NumberPad);
    card->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    root->addSubview(card);
    InPutVinTF1 = card;

    auto bind = widgets::addButton(root, "binddcm", {15, 200, w - 30, 40}, "绑定", device::kActionButton);
    bind->addTarget(self, "bindingDCM:", &bindingDCMViewController::bindingDCM,
                    ui::ControlEvent::TouchUpInside);
    binddcm = bind;

    // The page must be the fields' delegate for the Done key to reach textFieldShouldReturn, which
    // closes the keyboard.
    for (const auto& field : {unit, card}) {
        field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
        field->setReturnKeyType(ui::ReturnKeyType::Done);
    }
}

void bindingDCMViewController::viewDidLoad() {
    setTitle("绑定Movaro");
    setbackbutton();
    writeJournal::writeJournalWithFirstNo("wd0805");
    // The buttons were made in loadView. Clipping is switched on with the radius so that the
    // content is cut at the rounded corners as well.
    for (const auto& [button, radius] : {std::pair{beginScan.lock(), 10.0}, std::pair{binddcm.lock(), 5.0}}) {
        if (!button) continue;
        button->layer()->setCornerRadius(radius);
        button->setClipsToBounds(true);
    }
}

bool bindingDCMViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// A touch on the page closes the keyboard for whichever field is being edited.
void bindingDCMViewController::touchesBegan(ui::Point) {
    for (const auto& field : {InPutVinTF.lock(), InPutVinTF1.lock()})
        if (field) field->resignFirstResponder();
}

void bindingDCMViewController::scan() {
    writeJournal::writeJournalWithFirstNo("wd080501");
    const auto status = kits::CaptureDevice::authorizationStatus();
    // Only these two states stop the scan, with a hint to open the privacy settings. Any other
    // state goes on to the scanner.
    if (status == kits::CameraAuthorization::Restricted || status == kits::CameraAuthorization::Denied) {
        widgets::showAlert("请到设置－隐私中打开相机访问权限", std::nullopt);
        return;
    }
    performSegueWithIdentifier(kScanSegue, {});
}

void bindingDCMViewController::prepareForSegue(ui::StoryboardSegue& segue, const ui::SegueSender&) {
    if (segue.identifier != kScanSegue) return;
    // The destination is whatever was registered under the scanner's id. If it is a different
    // class, the cast gives null and the scanner opens without a link to this page.
    if (auto scanner = std::dynamic_pointer_cast<RootViewController>(segue.destination))
        scanner->setBDC(shared_from_this());
}

void bindingDCMViewController::bindingDCM() {
    writeJournal::writeJournalWithFirstNo("wd080502");
    const std::string unit = InPutVinTF.lock() ? InPutVinTF.lock()->text() : "";
    const std::string card = InPutVinTF1.lock() ? InPutVinTF1.lock()->text() : "";
    // An engaged result means a field was refused. Nothing is sent then, and saveData keeps what
    // an earlier press left in it.
    if (auto wrong = device::bindingFieldError(unit, card)) {
        widgets::showAlert(wrong->title, wrong->message);
    } else {
        // A missing profile is kept apart from an empty one: the request falls back to an empty
        // object, but nothing is prepared for writing.
        const std::optional<fnd::Value> profile = ProfileFile::read();
        const fnd::Value request = device::bindRequest(fnd::Runtime::current()
                                                           .bundle()
                                                           .plistTemplate(device::kBindTemplate)
                                                           .value_or(fnd::Value::object()),
                                                       profile.value_or(fnd::Value::object()), unit, card);
        auto self = this->self<bindingDCMViewController>();
        // saveData is filled after this call, so the reply must arrive after it returns. Each
        // valid press replaces saveData, and without a profile it becomes empty, which stops
        // getData from writing bytes of an earlier press.
        defaultSocket::defaultsocket().requestWithMessageType(
            msg::bindUnit, 0, request, std::static_pointer_cast<defaultScoketDelegate>(self));
        // Without a profile there is nothing to rewrite: a profile made of the two numbers alone
        // would stand for the user's own wherever the profile is read (and saved back).
        saveData = profile ? fnd::toJson(device::boundProfile(*profile, unit, card)) : fnd::Bytes();
    }
    // Written on every press, whether or not a request went out.
    writeJournal::writeJournalWithFirstNo("101", "1");
}

void bindingDCMViewController::getData(const fnd::Bytes& body, long, long, long) {
    const auto reply = fnd::parseJson(body);
    // A body that is not JSON is dropped without a message, and the page stays open.
    if (!reply) return;
    // The code is compared as text, so anything but "0" counts as a refusal. The profile file and
    // the bound flag stay untouched and the user can try again.
    if (fnd::stringMember(*reply, "errCode") != "0") {
        widgets::showAlert("绑定失败", fnd::stringMember(*reply, "errDesc"));
        return;
    }
    widgets::showAlert("绑定成功", std::nullopt);
    // One atomic replacement: the profile is either the old one or the bound one.
    if (!saveData.empty() && !ProfileFile::writeBytes(saveData))
        fnd::log("bindingDCMViewController: the profile was not rewritten");
    // The flag follows the service's answer, not the file: it is set even when there was no
    // profile to write or the write failed.
    fnd::defaults().set(appkeys::kDcm, "1");
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// A failed connection leaves the form and its input in place, so the user can press the button
// again.
void bindingDCMViewController::error(const net::SocketError&) {
    widgets::queueAlert("连接服务器失败", "请检查网络");
}

void bindingDCMViewController::readTimeOut() {
    widgets::queueAlert("请求数据超时", "网络环境差，请稍后再试");
}

void bindingDCMViewController::writeTimeOut() {
    widgets::queueAlert("请求数据超时", "网络环境差，请稍后再试");
}
