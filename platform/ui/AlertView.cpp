/*
 * Runs the life of a modal panel, from show through tap or dismissal to close, and adds what
 * alerts need on top. Showing moves to the main thread, takes a strong hold on the receiver and
 * files a record with the application, whose log index is kept so that closing can fill in the
 * answer. A tap notifies the receiver and then closes; a dismissal only closes. Both describe
 * methods give one-line text, one for the live panel and one for its record.
 */
#include "ui/AlertView.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "ui/Application.h"

namespace ui {

namespace {

std::string quoted(const std::optional<std::string>& s) {
    return s ? "\"" + *s + "\"" : "none";
}

}  // namespace

std::string demangledTypeName(const std::type_info& type) {
    int status = 0;
    // The demangled text is allocated with malloc, hence the free below. On failure the pointer is
    // null, which free accepts, and the raw name is returned.
    char* plain = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : type.name();
    std::free(plain);
    return out;
}

// ---- shared panel behaviour ----

std::string ModalPanel::buttonTitleAtIndex(int index) const {
    // An index of -1, as for a missing cancel button, gives an empty string.
    if (index < 0 || index >= numberOfButtons()) return {};
    return buttons_[static_cast<size_t>(index)];
}

int ModalPanel::addButtonWithTitle(std::string title) {
    buttons_.push_back(std::move(title));
    return numberOfButtons() - 1;
}

void ModalPanel::present() {
    auto self = this->self<ModalPanel>();
    if (fnd::Runtime::installed() && !fnd::isMainThread()) {
        // The queued call owns a reference, so the panel survives until main runs it even if the
        // caller lets go.
        fnd::dispatchMain([self] { self->showOnMain(true); });
        return;
    }
    showOnMain(false);
}

void ModalPanel::showOnMain(bool requestedOffMain) {
    // Showing a panel that is already up changes nothing and adds no second record.
    if (visible_) return;
    auto self = this->self<ModalPanel>();
    visible_ = true;
    answered_.reset();
    holdReceiver(true);
    ModalRecord r;
    r.kind = kind();
    r.title = title_;
    r.message = messageText();
    // These are copies: buttons or titles changed after showing do not reach the log.
    r.buttons = buttons_;
    r.cancelIndex = cancelIndex_;
    r.tag = tag();
    r.receiver = receiverName();
    r.requestedOffMain = requestedOffMain;
    logIndex_ = Application::shared().panelShown(self, std::move(r));
}

bool ModalPanel::tapButton(int index) {
    if (!visible_ || index < 0 || index >= numberOfButtons()) return false;
    // Closing removes the application's reference, which may be the last one; this one keeps the
    // panel alive until the method returns.
    auto self = shared_from_this();
    notifyClicked(index);
    close(index);
    return true;
}

void ModalPanel::dismissWithClickedButtonIndex(int index, bool) {
    if (!visible_) return;
    auto self = shared_from_this();
    close(index);
}

void ModalPanel::close(int index) {
    // Cleared first, so a tap or dismissal made from the callbacks below returns early instead of
    // closing twice.
    visible_ = false;
    answered_ = index;
    Application::shared().panelClosed(this, logIndex_, index);
    // Must come before the hold is dropped, since that hold may be all that keeps the receiver
    // alive.
    notifyDismissed(index);
    holdReceiver(false);
}

std::string ModalPanel::displayText() const {
    // A title that is set but empty still wins; the message is used only when there is no title.
    return title_.value_or(messageText().value_or(""));
}

std::string ModalPanel::describeExtra() const {
    return describe();
}

std::string ModalPanel::describe() const {
    std::string out = kind() == Kind::Alert ? "alert" : "sheet";
    out += " title " + quoted(title_);
    if (kind() == Kind::Alert) out += " message " + quoted(messageText());
    out += " buttons [";
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (i) out += ", ";
        out += "\"" + buttons_[i] + "\"";
        if (static_cast<int>(i) == cancelIndex_) out += " (cancel)";
    }
    out += "]";
    if (tag() != 0) out += " tag " + std::to_string(tag());
    return out;
}

std::string ModalRecord::describe() const {
    std::string out = kind == ModalPanel::Kind::Alert ? "alert" : "sheet";
    out += " title " + quoted(title);
    if (kind == ModalPanel::Kind::Alert) out += " message " + quoted(message);
    out += " buttons [";
    for (size_t i = 0; i < buttons.size(); ++i) out += (i ? ", \"" : "\"") + buttons[i] + "\"";
    out += "]";
    if (tag != 0) out += " tag " + std::to_string(tag);
    if (!receiver.empty()) out += " receiver " + receiver;
    if (requestedOffMain) out += " off-main";
    if (answer) out += " answered " + std::to_string(*answer);
    return out;
}

// ---- alerts ----

std::shared_ptr<AlertView> AlertView::create(std::optional<std::string> title,
                                             std::optional<std::string> message,
                                             std::shared_ptr<AlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles) {
    auto a = make<AlertView>();
    a->title_ = std::move(title);
    a->message_ = std::move(message);
    a->delegate_ = delegate;
    // Cancel goes first here, unlike in a sheet: "Cancel" with "OK" gives 0 and 1. Without it "OK"
    // is 0 and the cancel index stays -1.
    if (cancelButtonTitle) a->cancelIndex_ = a->addButtonWithTitle(std::move(*cancelButtonTitle));
    for (auto& t : otherButtonTitles) a->addButtonWithTitle(std::move(t));
    return a;
}

void AlertView::show() {
    present();
}

void AlertView::notifyClicked(int index) {
    auto self = this->self<AlertView>();
    // Called through a copy, because a handler that dismisses the alert clears handler_ while it
    // is still running. With both receivers set, the handler hears the tap before the delegate.
    if (auto h = handler_) h(*this, index);
    if (auto d = held_ ? held_ : delegate_.lock()) d->alertView(*this, index);
}

void AlertView::notifyDismissed(int index) {
    if (auto d = held_ ? held_ : delegate_.lock()) d->didDismissWithButtonIndex(*this, index);
}

void AlertView::holdReceiver(bool hold) {
    if (hold) {
        held_ = delegate_.lock();
    } else {
        held_.reset();
        // A handler that captures its own alert forms a reference cycle, and this breaks it. An
        // alert shown again needs its handler set again.
        handler_ = nullptr;
    }
}

std::string AlertView::receiverName() const {
    auto d = held_ ? held_ : delegate_.lock();
    if (d) return demangledTypeName(typeid(*d));
    return handler_ ? "handler" : "";
}

}  // namespace ui
