#pragma once
// Alerts and the modal panels they share with action sheets. Showing never blocks: show()
// puts the panel on screen at once (newest on top, several at a time) and returns; the answer
// comes later, on main, when a finger (the driver) taps a button. Code that queues the show on
// the main queue therefore sees its alert only after the queue has run it.
//
// While an alert is on screen it keeps its receiver alive, so a handler that outlives the page
// or exchange that raised it still hears the answer; once answered or dismissed it lets go.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "ui/View.h"

namespace ui {

// The readable name of a class ("userLoginViewController"), for logs and dumps.
std::string demangledTypeName(const std::type_info& type);

class AlertView;

class AlertViewDelegate {
  public:
    virtual ~AlertViewDelegate() = default;
    // A button was tapped; index 0 is the cancel button, or the first button when there is none.
    virtual void alertView(AlertView& alertView, int buttonIndex) = 0;
    virtual void didDismissWithButtonIndex(AlertView& /*alertView*/, int /*buttonIndex*/) {}
};

// What alerts and action sheets have in common: buttons, a receiver kept while shown, the
// application's record.
class ModalPanel : public View {
  public:
    enum class Kind { Alert, Sheet };

    virtual Kind kind() const = 0;
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> t) { title_ = std::move(t); }
    int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    const std::vector<std::string>& buttonTitles() const { return buttons_; }
    // -1 when there is none.
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int i) { cancelIndex_ = i; }
    // Adds a button after the others; returns its index.
    int addButtonWithTitle(std::string title);
    bool isVisible() const { return visible_; }
    // The index the panel was answered or dismissed with; none while open.
    std::optional<int> answeredIndex() const { return answered_; }

    // A finger on button `index`: the receiver hears it, then the panel goes. False when the
    // panel is not on screen or the index is out of range.
    bool tapButton(int index);
    // Closes the panel as if that button was chosen, without telling the receiver of a tap.
    void dismissWithClickedButtonIndex(int index, bool animated = true);

    std::string displayText() const override;
    std::string describeExtra() const override;
    // One line: kind, title, message, buttons, tag.
    std::string describe() const;

  protected:
    // Puts the panel on screen (queued to main when called off main) and records it.
    void present();
    virtual void notifyClicked(int index) = 0;
    virtual void notifyDismissed(int index) = 0;
    // Takes or drops the strong hold on the receiver while shown.
    virtual void holdReceiver(bool hold) = 0;
    virtual std::string receiverName() const = 0;
    virtual std::optional<std::string> messageText() const { return std::nullopt; }

    std::optional<std::string> title_;
    std::vector<std::string> buttons_;
    int cancelIndex_ = -1;

  private:
    void showOnMain(bool requestedOffMain);
    void close(int index);
    bool visible_ = false;
    std::optional<int> answered_;
    int logIndex_ = -1;
};

using ModalPanelPtr = std::shared_ptr<ModalPanel>;

class AlertView : public ModalPanel {
  public:
    using Handler = std::function<void(AlertView&, int buttonIndex)>;

    AlertView() = default;
    // Index 0 is the cancel button when there is one; the others follow in order.
    static std::shared_ptr<AlertView> create(std::optional<std::string> title,
                                             std::optional<std::string> message,
                                             std::shared_ptr<AlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles = {});

    Kind kind() const override { return Kind::Alert; }
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> m) { message_ = std::move(m); }
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<AlertViewDelegate>& d) { delegate_ = d; }
    // A block receiver, held (with what it captures) until the alert is answered.
    void setHandler(Handler h) { handler_ = std::move(h); }

    // Shows the alert and returns at once. Called off main, the show is queued to main.
    void show();

  protected:
    void notifyClicked(int index) override;
    void notifyDismissed(int index) override;
    void holdReceiver(bool hold) override;
    std::string receiverName() const override;
    std::optional<std::string> messageText() const override { return message_; }

  private:
    std::optional<std::string> message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::shared_ptr<AlertViewDelegate> held_;
    Handler handler_;
};

using AlertViewPtr = std::shared_ptr<AlertView>;

// One entry of the application's alert log.
struct ModalRecord {
    ModalPanel::Kind kind = ModalPanel::Kind::Alert;
    std::optional<std::string> title;
    std::optional<std::string> message;
    std::vector<std::string> buttons;
    int cancelIndex = -1;
    int tag = 0;
    std::string receiver;           // the receiver's class, "" when none
    bool requestedOffMain = false;  // show() was called on a background thread
    std::optional<int> answer;      // the button that closed it
    std::string describe() const;
};

}  // namespace ui
