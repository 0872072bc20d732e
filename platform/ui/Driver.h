#pragma once
// The driver: one API through which tests and the app host work the UI as a person would, and
// read what is on screen. Look-ups are scoped to the topmost modal: the panel on top (alert or
// sheet), then the overlays of the key window (topmost first), then the page on top of the
// presentation chain. Acts are refused with a reason when a finger could not do them.
//
// Reading runs the pending layout pass first. Acts do not drain the main queue: call idle()
// (or settle()) to let queued work run, so "queued on main" stays observable.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "ui/Application.h"
#include "ui/Gestures.h"
#include "ui/Page.h"
#include "ui/Window.h"

namespace ui {

class NavigationStack;
class TabBarController;

class Driver {
  public:
    // What an act did: ok, or why it was refused.
    struct Result {
        bool ok = true;
        std::string reason;
        explicit operator bool() const { return ok; }
        static Result fail(std::string why) { return {false, std::move(why)}; }
    };

    // Starts from a clean application (and drops it again at the end, before the runtime goes).
    Driver();
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    Application& app() { return Application::shared(); }
    // A key, visible window with the page as its root.
    WindowPtr showRoot(const PagePtr& page);

    // ---- time ----
    // Runs queued main work and the layout pass.
    void idle();
    void advance(double seconds);
    // idle(), then lets running transitions finish on the clock.
    void settle();

    // ---- finding ----
    WindowPtr keyWindow() const;
    // The page on top of the presentation chain of the key window.
    PagePtr topPresentedPage() const;
    // The page the user sees: down through tab bars (selected), stacks (top) and a child tab bar
    // or stack whose view fills its parent page.
    PagePtr visiblePage() const;
    // The visible navigation stack, if any.
    std::shared_ptr<NavigationStack> visibleNavigationStack() const;
    std::shared_ptr<TabBarController> visibleTabBarController() const;
    // By outlet name, then visible text, then placeholder, in scope order.
    ViewPtr find(const std::string& nameOrText) const;
    ViewPtr findByClass(const std::string& className) const;
    ViewPtr findByTag(int tag) const;
    template <class T>
    std::shared_ptr<T> find(const std::string& nameOrText) const {
        return std::dynamic_pointer_cast<T>(find(nameOrText));
    }

    // ---- acts ----
    Result tap(const std::string& target);
    Result tap(const ViewPtr& view);
    // Begins editing, types each character, presses return, and ends editing when it still goes
    // on (text fields, text views and search bars).
    Result type(const std::string& target, const std::string& text);
    Result type(const ViewPtr& view, const std::string& text);
    // The same after deleting what the input holds, as a person correcting a field does (the
    // delete key until it is empty, in the same editing session).
    Result replaceText(const ViewPtr& view, const std::string& text);
    // Begins editing, deletes everything, ends editing.
    Result clearText(const ViewPtr& view);
    // A part inside a view by its words (a chart's bar, a map's pin; see View::tapParts).
    Result tapPart(const ViewPtr& view, const std::string& part);
    Result pressReturn(const std::string& target);
    // A touch on the visible page outside any control.
    Result touchOutside();
    Result toggle(const std::string& target);
    Result toggle(const ViewPtr& view);
    Result slide(const std::string& target, float value);
    Result slide(const ViewPtr& view, float value);
    Result selectSegment(const std::string& target, int index);
    Result selectSegment(const ViewPtr& view, int index);
    // Feeds the view's long-press recogniser the states in order.
    Result longPress(const std::string& target, const std::vector<GestureRecognizer::State>& states);
    // The same on the view or the nearest view holding it that has a long-press recogniser.
    Result longPress(const ViewPtr& view, const std::vector<GestureRecognizer::State>& states);
    // The panel on top: by button index or title.
    Result answerAlert(int index);
    Result answerAlert(const std::string& buttonTitle);
    Result answerSheet(int index);
    Result answerSheet(const std::string& buttonTitle);
    // A bar button of the visible navigation bar or toolbar, by title or name.
    Result pressBarButton(const std::string& titleOrName);
    Result back();
    Result selectTab(int index);

    // ---- the application ----
    bool launch(const fnd::Value& options = nullptr) { return app().deliverLaunch(options); }
    void enterBackground() { app().deliverEnterBackground(); }
    void enterForeground() { app().deliverEnterForeground(); }
    std::vector<int> receiveRemoteNotification(const fnd::Value& payload) {
        return app().deliverRemoteNotification(payload);
    }
    bool openURL(const std::string& url, const std::string& source = {}) {
        return app().deliverOpenURL(url, source);
    }
    void postNotification(const std::string& name, fnd::Value object = nullptr,
                          fnd::Value userInfo = nullptr);

    // ---- reading ----
    // The key window as a tree, the first responder, and the panels on screen (top first).
    std::string dumpScreen();
    // The visible stack, root first ("Class \"scene\" (animated)").
    std::vector<std::string> navigationStack() const;
    // The root and the pages presented over it, root first.
    std::vector<std::string> presentationStack() const;
    std::vector<ModalRecord> alertLog() const { return Application::shared().panelLog(); }
    // The panels on screen, top first.
    std::vector<std::string> panelsOnScreen() const;
    // The visible views of the key window that show work going on ("Kind #outlet state"): a
    // spinner turning, a progress box shown, a list refreshing, a web page loading.
    std::vector<std::string> busyViews() const;

  private:
    std::vector<ViewPtr> scopeRoots() const;
    ViewPtr search(const std::function<bool(const View&)>& pred) const;
    Result answer(ModalPanel::Kind kind, const std::function<int(const ModalPanel&)>& pick);
    Result canTouch(const ViewPtr& view) const;
    enum class Typing { Append, Replace, ClearOnly };
    Result edit(const ViewPtr& view, const std::string& text, Typing how);
};

}  // namespace ui
