#pragma once
// The session's screens behind a hook: connection/ draws nothing, so the app installs at start-up
// (widgets::installPresenters) the presenter that shows the forced-logout alert and takes a
// page's navigation stack back to its root. It belongs to the current runtime, so a runtime
// whose start-up installed none starts without it.

#include <functional>
#include <memory>
#include <string>

class defaultScoketDelegate;

class SessionAlerts {
  public:
    virtual ~SessionAlerts() = default;
    // An alert with a title, no message and one button; `onButton` runs when it is tapped. Main.
    virtual void showAlert(const std::string& title, const std::string& button,
                           std::function<void()> onButton) = 0;
    // Returns the navigation stack of the page whose request the receiver answered to its root:
    // the receiver itself, or the page a receiver answering for one names (widgets/ReplyForPage.h).
    // Nothing for a page on no stack, or one that is gone.
    virtual void returnToRoot(const std::shared_ptr<defaultScoketDelegate>& receiver) = 0;
};

// Replaces the current runtime's presenter; nullptr removes it.
void setSessionAlerts(std::shared_ptr<SessionAlerts> alerts);
// Nothing when none is installed.
std::shared_ptr<SessionAlerts> sessionAlerts();
