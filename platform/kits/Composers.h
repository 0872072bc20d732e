#pragma once
// The mail and text-message composers: whether the device can send, the fields, presenting the
// composer (a page on the phone; recorded here, see Recorder.h) and its result. Composers never
// dismiss themselves; the receiver does. Phone calls need no kit: they go through the URL
// opener.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/Recorder.h"

namespace kits {

enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };
enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class MessageComposer;
class MessageComposerReceiver {
  public:
    virtual ~MessageComposerReceiver() = default;
    virtual void messageComposeDidFinish(MessageComposer&, MessageComposeResult) {}
};

class MessageComposer : public std::enable_shared_from_this<MessageComposer> {
  public:
    static bool canSendText();
    static std::shared_ptr<MessageComposer> make() { return std::make_shared<MessageComposer>(); }
    std::string body;
    std::vector<std::string> recipients;
    void setReceiver(std::weak_ptr<MessageComposerReceiver> r) { receiver_ = std::move(r); }
    void present(std::weak_ptr<void> presenter, bool animated);
    void dismiss(bool animated);
    bool isPresented() const { return presented_; }

  private:
    friend class ComposerStandIn;
    bool presented_ = false;
    std::weak_ptr<MessageComposerReceiver> receiver_;
};

class MailComposer;
class MailComposerReceiver {
  public:
    virtual ~MailComposerReceiver() = default;
    virtual void mailComposeDidFinish(MailComposer&, MailComposeResult, const std::optional<KitError>&) {}
};

class MailComposer : public std::enable_shared_from_this<MailComposer> {
  public:
    static bool canSendMail();
    static std::shared_ptr<MailComposer> make() { return std::make_shared<MailComposer>(); }
    std::vector<std::string> toRecipients, ccRecipients, bccRecipients;
    std::string subject, body;
    bool bodyIsHtml = false;
    void setMessageBody(std::string text, bool isHtml) {
        body = std::move(text);
        bodyIsHtml = isHtml;
    }
    void setReceiver(std::weak_ptr<MailComposerReceiver> r) { receiver_ = std::move(r); }
    void present(std::weak_ptr<void> presenter, bool animated);
    void dismiss(bool animated);
    bool isPresented() const { return presented_; }

  private:
    friend class ComposerStandIn;
    bool presented_ = false;
    std::weak_ptr<MailComposerReceiver> receiver_;
};

class ComposerStandIn {
  public:
    CallRecord calls;
    // Follow the device facts (fnd::device().canSendSms / canSendMail) unless set.
    std::optional<bool> canSendText, canSendMail;
    // Deliver a result to the composer presented last, on the main loop; false when none is.
    bool finishMessage(MessageComposeResult result);
    bool finishMail(MailComposeResult result, std::optional<KitError> error = std::nullopt);
    std::shared_ptr<MessageComposer> presentedMessageComposer() const;
    std::shared_ptr<MailComposer> presentedMailComposer() const;

  private:
    friend class MessageComposer;
    friend class MailComposer;
    mutable std::mutex mutex_;
    // A presented page is held by its presenter on the phone; the stand-in holds it here.
    std::shared_ptr<MessageComposer> lastMessage_;
    std::shared_ptr<MailComposer> lastMail_;
};

ComposerStandIn& composerStandIn();

}  // namespace kits
