#include "kits/Composers.h"

#include "foundation/Device.h"
#include "foundation/Runtime.h"

namespace kits {

using fnd::Value;

ComposerStandIn& composerStandIn() {
    return fnd::Runtime::current().attached<ComposerStandIn>();
}

bool MessageComposer::canSendText() {
    auto& s = composerStandIn();
    // An optional set to false still counts as set, so it overrides a device that can send.
    return s.canSendText ? *s.canSendText : fnd::device().canSendSms;
}

bool MailComposer::canSendMail() {
    auto& s = composerStandIn();
    return s.canSendMail ? *s.canSendMail : fnd::device().canSendMail;
}

namespace {
// Until the toolkit can present kit pages, putting a composer on screen is recorded.
void presentComposerPage(const char* kind, Value fields, const void* presenter, bool animated) {
    recordPresentation({kind, std::string(kind) + "Composer", std::move(fields), presenter, animated});
}
}  // namespace

void MessageComposer::present(std::weak_ptr<void> presenter, bool animated) {
    auto& s = composerStandIn();
    // The fields are copied at this point; later edits to the composer do not change the recorded
    // presentation.
    Value fields = Value::object({{"body", body}, {"recipients", recipients}});
    s.calls.add("MessageComposer.present", Value::array({body, recipients, animated}));
    presented_ = true;
    {
        std::lock_guard lock(s.mutex_);
        // shared_from_this() throws std::bad_weak_ptr unless a shared_ptr owns the composer, so
        // create it with make().
        s.lastMessage_ = shared_from_this();
    }
    // The presenter is locked just to obtain its address, which is null if it has already gone;
    // the record does not keep it alive.
    presentComposerPage("sms", std::move(fields), presenter.lock().get(), animated);
}

void MessageComposer::dismiss(bool animated) {
    composerStandIn().calls.add("MessageComposer.dismiss", Value::array({animated}));
    presented_ = false;
}

void MailComposer::present(std::weak_ptr<void> presenter, bool animated) {
    auto& s = composerStandIn();
    Value fields = Value::object({{"to", toRecipients},
                                  {"cc", ccRecipients},
                                  {"bcc", bccRecipients},
                                  {"subject", subject},
                                  {"body", body},
                                  {"isHtml", bodyIsHtml}});
    s.calls.add("MailComposer.present", Value::array({toRecipients, ccRecipients, bccRecipients, subject,
                                                      body, bodyIsHtml, animated}));
    presented_ = true;
    {
        std::lock_guard lock(s.mutex_);
        s.lastMail_ = shared_from_this();
    }
    presentComposerPage("mail", std::move(fields), presenter.lock().get(), animated);
}

void MailComposer::dismiss(bool animated) {
    composerStandIn().calls.add("MailComposer.dismiss", Value::array({animated}));
    presented_ = false;
}

std::shared_ptr<MessageComposer> ComposerStandIn::presentedMessageComposer() const {
    std::lock_guard lock(mutex_);
    auto c = lastMessage_;
    // dismiss() does not clear the stored pointer, so the flag is what tells a page on screen from
    // one already dismissed.
    return c && c->presented_ ? c : nullptr;
}

std::shared_ptr<MailComposer> ComposerStandIn::presentedMailComposer() const {
    std::lock_guard lock(mutex_);
    auto c = lastMail_;
    return c && c->presented_ ? c : nullptr;
}

bool ComposerStandIn::finishMessage(MessageComposeResult result) {
    auto c = presentedMessageComposer();
    if (!c) return false;
    std::weak_ptr<MessageComposer> w = c;
    fnd::dispatchMain([w, result] {
        auto m = w.lock();
        if (!m) return;
        if (auto r = m->receiver_.lock()) r->messageComposeDidFinish(*m, result);
    });
    return true;
}

// True means that a result was posted, not that a receiver got it: the receiver is looked up when
// the task runs and may be gone by then.
bool ComposerStandIn::finishMail(MailComposeResult result, std::optional<KitError> error) {
    auto c = presentedMailComposer();
    if (!c) return false;
    std::weak_ptr<MailComposer> w = c;
    fnd::dispatchMain([w, result, error] {
        auto m = w.lock();
        if (!m) return;
        if (auto r = m->receiver_.lock()) r->mailComposeDidFinish(*m, result, error);
    });
    return true;
}

}  // namespace kits
