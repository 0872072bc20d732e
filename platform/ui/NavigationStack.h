#pragma once
// A navigation stack: a page that owns a stack of pages and shows the top one under a
// navigation bar, with an optional toolbar at the bottom. Push, pop, pop to root and pop to a
// page keep the animated flag of each push; each entry also keeps whether the bottom (tab) bar
// is hidden while it is on top, decided at the push: hidden when the pushed page or any page
// already on the stack asks for it at that moment.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Controls.h"
#include "ui/Image.h"
#include "ui/Page.h"

namespace ui {

class NavigationBar : public View {
  public:
    using View::View;
    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> c) { barTint_ = c; }
    // The background image for the default bar metrics.
    ImagePtr backgroundImage() const { return background_; }
    void setBackgroundImage(ImagePtr i) { background_ = std::move(i); }
    const TextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(TextAttributes a) { titleAttributes_ = std::move(a); }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool t) { translucent_ = t; }
    // How far the bar's background reaches up over the status strip above it, so that content
    // scrolled under the bar does not show there (the stack sets it).
    double backgroundTopExtension() const { return backgroundTop_; }
    void setBackgroundTopExtension(double h) { backgroundTop_ = h; }

    // What the bar shows now (the stack sets it from the top page).
    const std::string& shownTitle() const { return title_; }
    const std::optional<std::string>& backTitle() const { return backTitle_; }
    const std::vector<BarButtonItemPtr>& leftItems() const { return left_; }
    const std::vector<BarButtonItemPtr>& rightItems() const { return right_; }
    // Internal: the stack shows the top page's item here.
    void show(const NavigationItem& item, std::optional<std::string> backTitle);

    void layoutSubviews() override;
    std::string displayText() const override { return title_; }
    std::string describeExtra() const override;

  private:
    std::optional<Color> barTint_;
    ImagePtr background_;
    TextAttributes titleAttributes_;
    bool translucent_ = true;
    double backgroundTop_ = 0;
    std::string title_;
    std::optional<std::string> backTitle_;
    std::vector<BarButtonItemPtr> left_, right_;
    ViewPtr titleView_;
    std::vector<ViewPtr> customViews_;
};

class Toolbar : public View {
  public:
    using View::View;
    const std::vector<BarButtonItemPtr>& items() const { return items_; }
    void setItems(std::vector<BarButtonItemPtr> items);
    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> c) { barTint_ = c; }
    void layoutSubviews() override;
    std::string describeExtra() const override;

  private:
    std::vector<BarButtonItemPtr> items_;
    std::optional<Color> barTint_;
};

class NavigationStack : public Page {
  public:
    static constexpr double kStatusBarHeight = 20;
    static constexpr double kBarHeight = 44;
    static constexpr double kToolbarHeight = 44;

    struct Entry {
        PagePtr page;
        bool animated = false;        // how it was pushed
        bool hidesBottomBar = false;  // the tab bar is hidden while it is on top
    };

    NavigationStack();
    static std::shared_ptr<NavigationStack> create(PagePtr root = nullptr);

    void loadView() override;
    bool forwardsChildAppearance() const override { return false; }
    std::vector<PagePtr> appearanceChildren() const override;

    std::vector<PagePtr> viewControllers() const;
    const std::vector<Entry>& entries() const { return entries_; }
    PagePtr topViewController() const { return entries_.empty() ? nullptr : entries_.back().page; }
    // The top page, or what it presents.
    PagePtr visibleViewController() const;
    // Replaces the stack (no animation); the old top disappears, the new top appears.
    void setViewControllers(std::vector<PagePtr> pages, bool animated = false);

    // A page already on a stack, or held by another parent, is refused.
    void pushViewController(const PagePtr& page, bool animated);
    // Nothing when only the root is left.
    PagePtr popViewControllerAnimated(bool animated);
    std::vector<PagePtr> popToRootViewControllerAnimated(bool animated);
    std::vector<PagePtr> popToViewController(const PagePtr& page, bool animated);
    // What the back control does now: the top page's left item when it has one (the app's shared
    // back button), else the system back button. False when there is nothing to go back to.
    bool goBack();

    // Whether the top entry hides the bottom bar.
    bool hidesBottomBarNow() const { return !entries_.empty() && entries_.back().hidesBottomBar; }

    const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool h, bool animated = false);
    const std::shared_ptr<Toolbar>& toolbar() const { return toolbar_; }
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool h, bool animated = false);

    // "userLoginViewController (animated)" per entry, root first.
    std::vector<std::string> describeStack() const;

  protected:
    void layoutContent() override;

  private:
    std::vector<PagePtr> popTo(size_t keep, bool animated);
    Rect contentFrameFor(const Page& page) const;
    void refreshBars();

    std::vector<Entry> entries_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<Toolbar> toolbar_;
    bool barHidden_ = false;
    bool toolbarHidden_ = true;
};

using NavigationStackPtr = std::shared_ptr<NavigationStack>;

}  // namespace ui
