#pragma once
// The library's alerts and its waiting overlay. Alerts may be asked for from any thread: they
// are shown on main and the caller waits until they are on screen (not until answered). The
// answer and the overlay's end reach the delegate.

#include <functional>
#include <memory>
#include <string>

#include "foundation/Value.h"
#include "ui/AlertView.h"
#include "ui/Page.h"
#include "ui/ProgressHud.h"

class VQAlertMsgDelegate {
  public:
    virtual ~VQAlertMsgDelegate() = default;
    virtual void VQAlertMsgView(ui::AlertView& /*alertView*/, int /*buttonIndex*/) {}
    virtual void VQhudWasHidden() {}
};

class VQAlertMsg : public ui::Page, public ui::AlertViewDelegate, public ui::ProgressHudDelegate {
  public:
    // Plain initialisation; on main, like every page.
    static std::shared_ptr<VQAlertMsg> init() { return std::make_shared<VQAlertMsg>(); }

    // One "Confirm" button (index 0), titled "Alert"; the tag is the alert's tag.
    void showMsg(const std::string& msg, long tag);
    // {"msg", "tag"}; main thread.
    void shouWithMessageOnMainThread(const fnd::Value& message);
    // "Cancel" (index 0) and "Confirm" (index 1).
    void alertMsg(const std::string& msg, long tag);
    void alertWithMessageOnMainThread(const fnd::Value& message);
    void alertView(ui::AlertView& alertView, int buttonIndex) override;

    // Shows the overlay over the view while the delegate's work runs on a background thread;
    // the overlay hides when the work returns.
    void shouHudMsg(const std::string& labelText, std::function<void()> selectorName,
                    const ui::ViewPtr& DisplyView);
    // Nothing when no overlay is shown.
    void hideHudMsg();
    void hudWasHidden(ui::ProgressHud& hud) override;

    const ui::ProgressHudPtr& HUD() const { return HUD_; }
    std::shared_ptr<VQAlertMsgDelegate> VQAlertMsgdelegate() const { return delegate_.lock(); }
    void setVQAlertMsgdelegate(const std::shared_ptr<VQAlertMsgDelegate>& d) { delegate_ = d; }

  private:
    void showAlert(const fnd::Value& message, bool withCancel);
    std::shared_ptr<VQAlertMsg> self();

    ui::ProgressHudPtr HUD_;
    std::weak_ptr<VQAlertMsgDelegate> delegate_;
};
