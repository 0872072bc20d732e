/*
 * Opens the phone's call, message, mail and photo screens. The composers and the picker follow one
 * path: make the kit object, fill it, set this page as its receiver and present it from the key
 * window's root page. Their results return through the receiver calls and are passed to the
 * delegate, which is held weakly, so a result is dropped once the delegate is gone. A phone call
 * goes through a web view in this page's own view instead.
 */
#include "VQ.IOS.SDK/media/VQCallApp.h"

#include "foundation/Log.h"
#include "ui/Application.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {

constexpr const char* kClass = "VQCallApp";

void say(std::string_view op, std::string_view text) {
    fnd::sdkLog(kClass, op, std::string("提示：").append(text));
}

// Composers and pickers are shown by the key window's root page; without one nothing shows.
std::shared_ptr<ui::Page> presenter() {
    auto window = ui::Application::shared().keyWindow();
    return window ? window->rootViewController() : nullptr;
}

}  // namespace

void VQCallApp::callPhone(const std::string& phoneNumber) {
    // A web view of no size offers the call without showing anything.
    auto web = ui::WebView::create({0, 0, 0, 0});
    view()->addSubview(web);
    web->loadRequest("tel://" + phoneNumber);
}

void VQCallApp::callSMS(const std::string& body, const std::vector<std::string>& recipientList) {
    if (!kits::MessageComposer::canSendText()) return;
    auto composer = kits::MessageComposer::make();
    composer->body = body;
    composer->recipients = recipientList;
    // The receiver is set before presenting, so the result has somewhere to go.
    composer->setReceiver(self());
    // Without a root page nothing is presented and no result follows.
    if (auto root = presenter()) composer->present(root, true);
}

void VQCallApp::callMail(const std::vector<std::string>& toRecipients,
                         const std::vector<std::string>& toccRecipients,
                         const std::vector<std::string>& tobccRecipients, const std::string& withSubject,
                         const std::string& content) {
    if (!kits::MailComposer::canSendMail()) return;
    auto composer = kits::MailComposer::make();
    composer->toRecipients = toRecipients;
    composer->ccRecipients = toccRecipients;
    composer->bccRecipients = tobccRecipients;
    composer->subject = withSubject;
    composer->setMessageBody(content, false);
    composer->setReceiver(self());
    if (auto root = presenter()) composer->present(root, true);
}

void VQCallApp::callPhoto(int64_t choice) {
    // Only 0 and 1 open a picker; 2 or -1, for example, is logged as cancelled.
    if (choice == 0) {
        say("callPhoto", "从图片库取图片");
        goLibrary();
    } else if (choice == 1) {
        say("callPhoto", "从照相机取图片，如果没有摄像头设备则进入图片库选取图片");
        goCamera();
    } else {
        say("callPhoto", "已取消");
    }
}

void VQCallApp::goCamera() {
    // showPicker sets its source without testing it, so the camera has to be checked here.
    showPicker(kits::ImagePicker::isSourceTypeAvailable(kits::ImageSource::Camera)
                   ? kits::ImageSource::Camera
                   : kits::ImageSource::PhotoLibrary);
}

void VQCallApp::goLibrary() {
    showPicker(kits::ImageSource::PhotoLibrary);
}

void VQCallApp::showPicker(kits::ImageSource source) {
    auto picker = kits::ImagePicker::make();
    picker->setSourceType(source);
    // Applies to both sources, so a camera shot can be edited just like a library picture.
    picker->setAllowsEditing(true);
    picker->setReceiver(self());
    if (auto root = presenter()) picker->present(root, true);
}

void VQCallApp::messageComposeViewController(kits::MessageComposer& controller,
                                             kits::MessageComposeResult result) {
    // The locked pointer keeps the delegate alive for the length of the call.
    if (auto d = callAppDelegate()) d->CallAppViewControllerSMS(controller, result);
}

void VQCallApp::mailComposeController(kits::MailComposer& controller, kits::MailComposeResult result,
                                      const std::optional<kits::KitError>& error) {
    // The error may be empty, so the delegate must test it before reading it.
    if (auto d = callAppDelegate()) d->CallAppViewControllerEmail(controller, result, error);
}

void VQCallApp::imagePickerController(kits::ImagePicker& picker, const kits::PickedMedia& info) {
    if (auto d = callAppDelegate()) d->CallAppImagePickerController(picker, info);
}

void VQCallApp::imagePickerControllerDidCancel(kits::ImagePicker& picker) {
    // No media comes with a cancel; the delegate tells it from a pick by which call it gets.
    if (auto d = callAppDelegate()) d->CallAppImagePickerControllerDidCancel(picker);
}
