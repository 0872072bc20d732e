#pragma once
// A small page that starts the phone's own services for a host app: a call, the SMS and mail
// composers and the photo picker (camera or library). Composer and picker results go to the
// delegate unchanged; the delegate dismisses them. A device that cannot send texts or mail gets
// no composer and no callback.
//
// Create with VQCallApp::create(). Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/Composers.h"
#include "kits/ImagePicker.h"
#include "ui/Page.h"

class CallAppDelegate {
  public:
    virtual ~CallAppDelegate() = default;
    virtual void CallAppViewControllerSMS(kits::MessageComposer& /*controller*/, kits::MessageComposeResult) {
    }
    virtual void CallAppViewControllerEmail(kits::MailComposer& /*controller*/, kits::MailComposeResult,
                                            const std::optional<kits::KitError>& /*error*/) {}
    virtual void CallAppImagePickerController(kits::ImagePicker& /*picker*/,
                                              const kits::PickedMedia& /*info*/) {}
    virtual void CallAppImagePickerControllerDidCancel(kits::ImagePicker& /*picker*/) {}
};

class VQCallApp : public ui::Page,
                  public kits::MessageComposerReceiver,
                  public kits::MailComposerReceiver,
                  public kits::ImagePickerReceiver {
  public:
    static std::shared_ptr<VQCallApp> create() { return std::make_shared<VQCallApp>(); }

    // Not retained.
    void setCallAppDelegate(std::weak_ptr<CallAppDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<CallAppDelegate> callAppDelegate() const { return delegate_.lock(); }

    // The number goes into "tel://%@" as it is; a text that makes no URL dials nothing.
    void callPhone(const std::string& phoneNumber);
    void callSMS(const std::string& body, const std::vector<std::string>& recipientList);
    void callMail(const std::vector<std::string>& toRecipients,
                  const std::vector<std::string>& toccRecipients,
                  const std::vector<std::string>& tobccRecipients, const std::string& withSubject,
                  const std::string& content);
    // 0 the photo library, 1 the camera (the library without one), anything else nothing.
    void callPhoto(int64_t choice);
    void goCamera();
    void goLibrary();

    void messageComposeViewController(kits::MessageComposer& controller, kits::MessageComposeResult result);
    void mailComposeController(kits::MailComposer& controller, kits::MailComposeResult result,
                               const std::optional<kits::KitError>& error);
    void imagePickerController(kits::ImagePicker& picker, const kits::PickedMedia& info);
    void imagePickerControllerDidCancel(kits::ImagePicker& picker);

    // The kits' receiver calls.
    void messageComposeDidFinish(kits::MessageComposer& c, kits::MessageComposeResult r) override {
        messageComposeViewController(c, r);
    }
    void mailComposeDidFinish(kits::MailComposer& c, kits::MailComposeResult r,
                              const std::optional<kits::KitError>& e) override {
        mailComposeController(c, r, e);
    }
    void didFinishPicking(kits::ImagePicker& p, const kits::PickedMedia& info) override {
        imagePickerController(p, info);
    }
    void didCancel(kits::ImagePicker& p) override { imagePickerControllerDidCancel(p); }

  private:
    std::shared_ptr<VQCallApp> self() { return ui::Page::self<VQCallApp>(); }
    void showPicker(kits::ImageSource source);

    std::weak_ptr<CallAppDelegate> delegate_;
};
