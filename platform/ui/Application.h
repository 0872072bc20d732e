#pragma once
// The application object: one per run, with the app's delegate. It carries the lifecycle state,
// the notification registration, the icon badge, the network-activity indicator, the status
// bar, background tasks, the windows (the key window last made key) and the modal panels on
// screen. The driver (and the system, in the host) delivers lifecycle events, notifications and
// URLs through the deliver* operations; each reaches the delegate on main.
//
// Everything the app asks of the platform here is also written to an ordered call log, so
// tests and the host can read what start-up did.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "ui/AlertView.h"

namespace ui {

class Application;
class Window;

class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunchingWithOptions(Application& /*app*/,
                                                          const fnd::Value& /*options*/) {
        return true;
    }
    virtual void applicationWillResignActive(Application& /*app*/) {}
    virtual void applicationDidEnterBackground(Application& /*app*/) {}
    virtual void applicationWillEnterForeground(Application& /*app*/) {}
    virtual void applicationDidBecomeActive(Application& /*app*/) {}
    virtual void applicationWillTerminate(Application& /*app*/) {}
    virtual void applicationDidRegisterUserNotificationSettings(Application& /*app*/, int /*types*/) {}
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application& /*app*/,
                                                                             const std::string& /*token*/) {}
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(Application& /*app*/,
                                                                             const std::string& /*error*/) {}
    virtual void applicationDidReceiveRemoteNotification(Application& /*app*/,
                                                         const fnd::Value& /*userInfo*/) {}
    // The form with a completion; the base runs the plain form and completes with 0.
    virtual void applicationDidReceiveRemoteNotification(Application& app, const fnd::Value& userInfo,
                                                         std::function<void(int)> completionHandler) {
        applicationDidReceiveRemoteNotification(app, userInfo);
        if (completionHandler) completionHandler(0);
    }
    virtual void applicationDidReceiveLocalNotification(Application& /*app*/,
                                                        const fnd::Value& /*notification*/) {}
    // open-URL, the form with the source application; the base asks the short form.
    virtual bool applicationOpenURL(Application& app, const std::string& url,
                                    const std::string& /*sourceApplication*/,
                                    const fnd::Value& /*annotation*/) {
        return applicationHandleOpenURL(app, url);
    }
    virtual bool applicationHandleOpenURL(Application& /*app*/, const std::string& /*url*/) { return false; }
};

class Application {
  public:
    enum class State { Active, Inactive, Background };
    using BackgroundTaskIdentifier = unsigned long;
    static constexpr BackgroundTaskIdentifier kInvalidBackgroundTask = 0;
    // Badge, sound and alert.
    static constexpr int kNotificationTypesAll = 7;

    // The one application of the installed runtime; made on first use, gone with the runtime.
    static Application& shared();
    // Drops the application with its windows, pages, panels and logs, and the scene registries
    // (each test starts clean).
    static void reset();

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }
    template <class T>
    std::shared_ptr<T> delegateAs() const {
        return std::dynamic_pointer_cast<T>(delegate_);
    }
    State applicationState() const { return state_; }

    // ---- what the system delivers (driver, host) ----
    // did-finish-launching, then did-become-active. Returns the delegate's answer.
    bool deliverLaunch(const fnd::Value& options = nullptr);
    // will-resign-active, did-enter-background; the user defaults are then synced to the disk.
    void deliverEnterBackground();
    // will-enter-foreground, did-become-active.
    void deliverEnterForeground();
    void deliverResignActive();
    void deliverBecomeActive();
    // will-terminate; the user defaults are then synced to the disk.
    void deliverTerminate();
    void deliverNotificationSettings(int types);
    void deliverDeviceToken(const std::string& token);
    void deliverRegistrationError(const std::string& error);
    // The form with a completion; returns the values the completion was called with.
    std::vector<int> deliverRemoteNotification(const fnd::Value& payload);
    void deliverLocalNotification(const fnd::Value& notification);
    bool deliverOpenURL(const std::string& url, const std::string& sourceApplication = {},
                        const fnd::Value& annotation = nullptr);
    // Runs the expiry handlers of the background tasks still running.
    void deliverBackgroundTimeExpiry();

    // ---- what the app asks ----
    void registerUserNotificationSettings(int types);
    void registerForRemoteNotifications();
    void registerForRemoteNotificationTypes(int types);
    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int n);
    // Visible while the flag is on or any network activity is under way.
    bool isNetworkActivityIndicatorVisible() const { return networkFlag_ || networkCount_ > 0; }
    void setNetworkActivityIndicatorVisible(bool v);
    void beginNetworkActivity();
    void endNetworkActivity();
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool h, bool animated = false);
    BackgroundTaskIdentifier beginBackgroundTaskWithExpirationHandler(std::function<void()> handler);
    void endBackgroundTask(BackgroundTaskIdentifier id);
    std::vector<BackgroundTaskIdentifier> runningBackgroundTasks() const;

    // ---- windows ----
    std::shared_ptr<Window> keyWindow() const;
    const std::vector<std::shared_ptr<Window>>& windows() const { return windows_; }
    // Internal: a window joins (and with makeKey becomes the key window).
    void attachWindow(const std::shared_ptr<Window>& w, bool makeKey);

    // ---- modal panels (alerts and sheets) ----
    // On screen now, bottom first (the last is the one on top).
    const std::vector<ModalPanelPtr>& visiblePanels() const { return panels_; }
    ModalPanelPtr topPanel() const { return panels_.empty() ? nullptr : panels_.back(); }
    // Every panel shown so far, in order.
    const std::vector<ModalRecord>& panelLog() const { return panelLog_; }
    // Internal: panels add and remove themselves.
    int panelShown(const ModalPanelPtr& p, ModalRecord record);
    void panelClosed(const ModalPanel* p, int logIndex, int answer);

    // ---- the call log ----
    const std::vector<std::string>& calls() const { return calls_; }
    void recordCall(std::string call) { calls_.push_back(std::move(call)); }

  private:
    Application() = default;
    void setState(State s) { state_ = s; }

    std::shared_ptr<ApplicationDelegate> delegate_;
    State state_ = State::Inactive;
    int badge_ = 0;
    bool networkFlag_ = false;
    int networkCount_ = 0;
    bool statusBarHidden_ = false;
    struct Task {
        BackgroundTaskIdentifier id;
        std::function<void()> expiry;
    };
    std::vector<Task> tasks_;
    BackgroundTaskIdentifier nextTask_ = 1;
    std::vector<std::shared_ptr<Window>> windows_;
    std::weak_ptr<Window> key_;
    std::vector<ModalPanelPtr> panels_;
    std::vector<ModalRecord> panelLog_;
    std::vector<std::string> calls_;
};

}  // namespace ui
