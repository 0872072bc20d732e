/*
 * Holds the application's state for one runtime and plays the part of the system towards it. The
 * deliver methods move the state between active, inactive and background, telling the delegate at
 * each step and skipping steps that would change nothing. The request methods change counters and
 * flags or record the call, so a driver can see what was asked for. Windows and modal panels
 * register here, and each panel shown gets a log entry that its closing completes.
 */
#include "ui/Application.h"

#include <algorithm>

#include "foundation/DefaultsSync.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "ui/Page.h"
#include "ui/SceneRegistry.h"
#include "ui/Window.h"

namespace ui {

namespace {

// The app may be killed once it is in the background: its settings go to the disk now.
void saveDefaults() {
    if (fnd::Runtime::installed()) fnd::flushToDisk(fnd::defaults());
}

}  // namespace

namespace {
// The application belongs to the runtime: its windows, pages and their timers live on that
// runtime's loop, so they go with it and a later runtime starts with a fresh application.
struct Instance {
    std::unique_ptr<Application> app;
    ~Instance() {
        // As in reset, pending transitions are discarded before the application they belong to is
        // destroyed.
        discardPendingTransitions();
        app.reset();
    }
};
// Without a runtime (a driver outliving its test's runtime) there is nothing left to reset.
std::unique_ptr<Application>& instance() {
    static std::unique_ptr<Application> none;
    // The caller receives a reference, so calls made without a runtime share this one static
    // pointer.
    if (!fnd::Runtime::installed()) return none;
    return fnd::Runtime::current().attached<Instance>().app;
}
}  // namespace

Application& Application::shared() {
    auto& app = instance();
    if (!app) app.reset(new Application());  // private constructor: one per run
    return *app;
}

void Application::reset() {
    discardPendingTransitions();
    SceneRegistry::resetAll();
    // Moving the pointer out empties the slot before destruction starts, so a destructor that
    // calls shared() gets a new application, not the one being torn down.
    auto old = std::move(instance());
    old.reset();
}

// ---- delivered events ----

bool Application::deliverLaunch(const fnd::Value& options) {
    recordCall("launch");
    auto d = delegate_;
    // With no delegate a launch counts as successful. The application becomes active afterwards
    // whatever the delegate answered, so the delegate hears of the launch before it hears of
    // activation.
    bool ok = d ? d->applicationDidFinishLaunchingWithOptions(*this, options) : true;
    deliverBecomeActive();
    return ok;
}

void Application::deliverResignActive() {
    // Only an active application can resign, so a repeated call does not reach the delegate.
    if (state_ != State::Active) return;
    setState(State::Inactive);
    if (auto d = delegate_) d->applicationWillResignActive(*this);
}

void Application::deliverBecomeActive() {
    if (state_ == State::Active) return;
    setState(State::Active);
    if (auto d = delegate_) d->applicationDidBecomeActive(*this);
}

void Application::deliverEnterBackground() {
    // An active application passes through inactive on its way, so the delegate hears both calls,
    // resigning first. One that is already inactive hears only the second.
    deliverResignActive();
    if (state_ == State::Background) return;
    setState(State::Background);
    if (auto d = delegate_) d->applicationDidEnterBackground(*this);
    // Saved after the delegate has run, so settings it writes on entering the background are
    // included.
    saveDefaults();
}

void Application::deliverEnterForeground() {
    if (state_ == State::Background) {
        // Leaving the background stops at inactive, and deliverBecomeActive then completes the
        // move. If the application was merely inactive, the delegate hears only that it became
        // active.
        setState(State::Inactive);
        if (auto d = delegate_) d->applicationWillEnterForeground(*this);
    }
    deliverBecomeActive();
}

void Application::deliverTerminate() {
    if (auto d = delegate_) d->applicationWillTerminate(*this);
    saveDefaults();
}

void Application::deliverNotificationSettings(int types) {
    if (auto d = delegate_) d->applicationDidRegisterUserNotificationSettings(*this, types);
}

void Application::deliverDeviceToken(const std::string& token) {
    if (auto d = delegate_) d->applicationDidRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void Application::deliverRegistrationError(const std::string& error) {
    if (auto d = delegate_) d->applicationDidFailToRegisterForRemoteNotificationsWithError(*this, error);
}

std::vector<int> Application::deliverRemoteNotification(const fnd::Value& payload) {
    // Shared with the completion callback, so a delegate that keeps it and calls it later still
    // writes to a live list. The returned copy holds just the results reported before the delegate
    // returned, one per call.
    auto results = std::make_shared<std::vector<int>>();
    if (auto d = delegate_)
        d->applicationDidReceiveRemoteNotification(*this, payload,
                                                   [results](int r) { results->push_back(r); });
    return *results;
}

void Application::deliverLocalNotification(const fnd::Value& notification) {
    if (auto d = delegate_) d->applicationDidReceiveLocalNotification(*this, notification);
}

bool Application::deliverOpenURL(const std::string& url, const std::string& sourceApplication,
                                 const fnd::Value& annotation) {
    auto d = delegate_;
    // Without a delegate the URL counts as not handled, the opposite default to a launch.
    return d ? d->applicationOpenURL(*this, url, sourceApplication, annotation) : false;
}

void Application::deliverBackgroundTimeExpiry() {
    // Works on a copy, because an expiry handler normally ends its own task, which erases from
    // tasks_ and would upset a loop over it. Tasks whose handlers do not end them stay listed as
    // running.
    auto tasks = tasks_;
    for (auto& t : tasks)
        if (t.expiry) t.expiry();
}

// ---- requests ----

void Application::registerUserNotificationSettings(int types) {
    recordCall("registerUserNotificationSettings " + std::to_string(types));
}

void Application::registerForRemoteNotifications() {
    recordCall("registerForRemoteNotifications");
}

void Application::registerForRemoteNotificationTypes(int types) {
    recordCall("registerForRemoteNotificationTypes " + std::to_string(types));
}

void Application::setApplicationIconBadgeNumber(int n) {
    badge_ = n;
    recordCall("setApplicationIconBadgeNumber " + std::to_string(n));
}

void Application::setNetworkActivityIndicatorVisible(bool v) {
    networkFlag_ = v;
}

void Application::beginNetworkActivity() {
    ++networkCount_;
}

void Application::endNetworkActivity() {
    // Begins and ends are counted so that overlapping requests add up: two begins and one end
    // leave 1. A surplus end stays at 0, so it cannot cancel out a later begin.
    if (networkCount_ > 0) --networkCount_;
}

void Application::setStatusBarHidden(bool h, bool) {
    statusBarHidden_ = h;
}

Application::BackgroundTaskIdentifier Application::beginBackgroundTaskWithExpirationHandler(
    std::function<void()> handler) {
    // The counter only moves forward here, so ending an old task again cannot hit a newer one.
    auto id = nextTask_++;
    tasks_.push_back({id, std::move(handler)});
    recordCall("beginBackgroundTask " + std::to_string(id));
    return id;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier id) {
    auto before = tasks_.size();
    std::erase_if(tasks_, [id](const Task& t) { return t.id == id; });
    // Ending an unknown or already ended task is ignored and leaves no record.
    if (tasks_.size() != before) recordCall("endBackgroundTask " + std::to_string(id));
}

std::vector<Application::BackgroundTaskIdentifier> Application::runningBackgroundTasks() const {
    std::vector<BackgroundTaskIdentifier> out;
    for (auto& t : tasks_) out.push_back(t.id);
    return out;
}

// ---- windows ----

std::shared_ptr<Window> Application::keyWindow() const {
    // The key window is held weakly: this is null when none was made key or that window is gone.
    return key_.lock();
}

void Application::attachWindow(const std::shared_ptr<Window>& w, bool makeKey) {
    if (!w) return;
    // Attaching a window again keeps its place in the list but can still make it key.
    if (std::find(windows_.begin(), windows_.end(), w) == windows_.end()) windows_.push_back(w);
    if (makeKey) key_ = w;
}

// ---- panels ----

int Application::panelShown(const ModalPanelPtr& p, ModalRecord record) {
    panels_.push_back(p);
    panelLog_.push_back(std::move(record));
    // The index of the entry just added, so the third panel logged gets 2. The panel hands it back
    // on closing.
    return static_cast<int>(panelLog_.size()) - 1;
}

void Application::panelClosed(const ModalPanel* p, int logIndex, int answer) {
    // The pointer is only compared, never followed, as this erase may drop the last reference to
    // the panel.
    std::erase_if(panels_, [p](const ModalPanelPtr& x) { return x.get() == p; });
    // The range check skips the -1 that a panel holds before it is first logged.
    if (logIndex >= 0 && logIndex < static_cast<int>(panelLog_.size())) panelLog_[logIndex].answer = answer;
}

}  // namespace ui
