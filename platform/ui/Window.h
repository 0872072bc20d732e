#pragma once
// Windows. A window fills the screen; its first subview is the content view, which holds the
// root page's view and, above it, the views of the pages presented over it. Anything else added
// to the window (a splash, a picker, an enlarged image) lies above the content: the overlays.
// Alerts and action sheets lie above every window (see Application).
//
// The window owns its root page and its overlays. It tracks its first responder (one per
// window).

#include <memory>
#include <string>
#include <vector>

#include "ui/Page.h"
#include "ui/Screen.h"
#include "ui/View.h"

namespace ui {

class Window : public View {
  public:
    static constexpr double kLevelNormal = 0;
    static constexpr double kLevelStatusBar = 1000;
    static constexpr double kLevelAlert = 2000;

    explicit Window(Rect frame = screen::bounds());
    static std::shared_ptr<Window> create(Rect frame = screen::bounds()) { return make<Window>(frame); }

    void setUp() override;
    void layoutSubviews() override;
    bool isWindow() const override { return true; }
    std::string describeExtra() const override;

    PagePtr rootViewController() const { return root_; }
    // The old root disappears and leaves; the new one appears when the window is visible.
    void setRootViewController(const PagePtr& page);
    // Shows the window and makes it the application's key window.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    double windowLevel() const { return level_; }
    void setWindowLevel(double l) { level_ = l; }

    // Root and presented pages live here; it is always the window's first subview.
    const ViewPtr& contentView() const { return content_; }
    // Overlays, bottom first (the window's subviews above the content view).
    std::vector<ViewPtr> overlays() const;
    // The page on top of the root's presentation chain (the root when nothing is presented).
    PagePtr topPage() const;

    // ---- first responder ----
    ViewPtr firstResponder() const { return firstResponder_.lock(); }
    // Internal: editing views set and clear themselves.
    void setFirstResponder(const ViewPtr& v) { firstResponder_ = v; }
    void clearFirstResponder(const View* v) {
        if (firstResponder_.lock().get() == v) firstResponder_.reset();
    }

    // Topmost first: overlays, then the presented pages, then the root (class names, with the
    // overlay's outlet name when it has one).
    std::vector<std::string> zOrder() const;

  private:
    ViewPtr content_;
    PagePtr root_;
    std::weak_ptr<View> firstResponder_;
    double level_ = kLevelNormal;
};

using WindowPtr = std::shared_ptr<Window>;

// The editing view of the key window, if any.
ViewPtr currentFirstResponder();

}  // namespace ui
