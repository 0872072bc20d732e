/*
 * Keeps a list of pages and puts the selected one's view beneath a tab bar. The list is replaced
 * by setViewControllers, and the selection moves through switchTo, which serves both code and user
 * taps. Both finish pending transitions before changing anything, send appearance calls only while
 * the controller is on screen, and run layoutContent to refresh the bar and size the page.
 * selected_ is an index into pages_, or -1 when there are none.
 */
#include "ui/TabBarController.h"

#include <algorithm>

#include "ui/NavigationStack.h"
#include "ui/Screen.h"

namespace ui {

namespace {

// Automatic yields an empty string, so a description mentions a mode only when one was chosen
// explicitly.
const char* modeName(ImageRenderingMode m) {
    switch (m) {
        case ImageRenderingMode::AlwaysOriginal:
            return " original";
        case ImageRenderingMode::AlwaysTemplate:
            return " template";
        case ImageRenderingMode::Automatic:
            break;
    }
    return "";
}

}  // namespace

void TabBar::show(std::vector<TabBarItem> items, int selected) {
    items_ = std::move(items);
    selected_ = selected;
    setNeedsDisplay();
}

std::string TabBar::describeExtra() const {
    std::string out = "items [";
    for (size_t i = 0; i < items_.size(); ++i) {
        const auto& it = items_[i];
        if (i) out += ", ";
        // The star marks the selected tab: two items with the first selected and badged give items
        // [*"A" badge "3", "B"].
        if (static_cast<int>(i) == selected_) out += "*";
        out += "\"" + it.title + "\"";
        if (it.image) out += " image " + it.image->describe() + modeName(it.imageMode);
        if (it.selectedImage)
            out += " selected " + it.selectedImage->describe() + modeName(it.selectedImageMode);
        if (it.badgeValue) out += " badge \"" + *it.badgeValue + "\"";
    }
    out += "]";
    if (auto t = tintColor()) out += " tint " + t->describe();
    return out;
}

TabBarController::TabBarController() {
    // The bar exists from construction, so its items can be refreshed before the view is loaded.
    // This frame comes from the screen and holds until layoutContent sets one from the view's
    // bounds.
    Rect b = screen::bounds();
    tabBar_ = make<TabBar>(Rect{0, b.height() - kTabBarHeight, b.width(), kTabBarHeight});
    tabBar_->setName("tabBar");
}

void TabBarController::loadView() {
    Page::loadView();
    view()->addSubview(tabBar_);
    // Index 0 puts the page below the bar added just above.
    if (auto p = selectedViewController()) view()->insertSubview(p->view(), 0);
    layoutContent();
}

std::vector<PagePtr> TabBarController::appearanceChildren() const {
    if (auto p = selectedViewController()) return {p};
    return {};
}

PagePtr TabBarController::selectedViewController() const {
    // Also covers the -1 of an empty list, so callers need only test for null.
    if (selected_ < 0 || selected_ >= static_cast<int>(pages_.size())) return nullptr;
    return pages_[static_cast<size_t>(selected_)];
}

void TabBarController::setViewControllers(std::vector<PagePtr> pages, bool) {
    finishPendingTransitions();
    // The calls to pages below may release the last outside reference to this controller; keep
    // holds it until the method returns.
    auto keep = shared_from_this();
    auto old = selectedViewController();
    const bool onScreen = isOnScreen();
    if (old && onScreen) old->beginAppearanceTransition(false, false);
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    if (old && onScreen) old->endAppearanceTransition();
    // Leaving pages hear willMove before they are removed, arriving ones hear didMove after they
    // are added.
    for (auto& p : pages_) {
        p->willMoveToParentViewController(nullptr);
        p->removeFromParentViewController();
    }
    pages_.clear();
    // Null entries are dropped, so {a, null, b} ends up as tabs 0 and 1.
    for (auto& p : pages)
        if (p) {
            addChildViewController(p);
            pages_.push_back(p);
            p->didMoveToParentViewController(this);
        }
    // The selection restarts at the first page, even if the page selected before is in the new
    // list too.
    selected_ = pages_.empty() ? -1 : 0;
    if (auto p = selectedViewController()) {
        if (isViewLoaded()) view()->insertSubview(p->view(), 0);
        if (onScreen) p->beginAppearanceTransition(true, false);
        // Runs between the begin and end of the appearance, so the page has its frame and insets
        // by the time the appearance ends.
        layoutContent();
        if (onScreen) p->endAppearanceTransition();
    } else {
        // With no page to show, the bar must still lose its old items.
        layoutContent();
    }
}

void TabBarController::switchTo(int index) {
    // Choosing the selected tab again stops here, so the page gets no second round of appearance
    // calls.
    if (index < 0 || index >= static_cast<int>(pages_.size()) || index == selected_) return;
    finishPendingTransitions();
    auto keep = shared_from_this();
    auto old = selectedViewController();
    auto next = pages_[static_cast<size_t>(index)];
    const bool onScreen = isOnScreen();
    if (old && onScreen) old->beginAppearanceTransition(false, false);
    // Set before layoutContent, which finds the page to size through selected_.
    selected_ = index;
    if (isViewLoaded()) view()->insertSubview(next->view(), 0);
    if (onScreen) next->beginAppearanceTransition(true, false);
    // The new view is already in place when the old one goes. The superview test leaves the old
    // view alone if it has been moved elsewhere in the meantime.
    if (old && old->isViewLoaded() && isViewLoaded() && old->view()->superview() == view())
        old->view()->removeFromSuperview();
    layoutContent();
    if (old && onScreen) old->endAppearanceTransition();
    if (onScreen) next->endAppearanceTransition();
}

void TabBarController::setSelectedIndex(int index) {
    switchTo(index);
}

bool TabBarController::selectTabByUser(int index) {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return false;
    auto keep = shared_from_this();
    auto page = pages_[static_cast<size_t>(index)];
    auto d = delegate_.lock();
    if (d && !d->tabBarControllerShouldSelectViewController(*this, *page)) return false;
    switchTo(index);
    // Read again because the switch runs page code that may have set another delegate. A tap on
    // the selected tab also gets here: nothing switches, but the delegate is still told.
    if ((d = delegate_.lock())) d->tabBarControllerDidSelectViewController(*this, *page);
    return true;
}

void TabBarController::setTabBarHidden(bool h) {
    codeHidden_ = h;
    refreshTabBar();
}

// The flag set by code wins; otherwise only a selected page that is a navigation stack can hide
// the bar.
bool TabBarController::isTabBarHidden() const {
    if (codeHidden_) return true;
    auto nav = std::dynamic_pointer_cast<NavigationStack>(selectedViewController());
    return nav && nav->hidesBottomBarNow();
}

void TabBarController::refreshTabBar() {
    std::vector<TabBarItem> items;
    for (auto& p : pages_) items.push_back(p->tabBarItem());
    tabBar_->show(std::move(items), selected_);
    tabBar_->setHidden(isTabBarHidden());
}

// The bar is refreshed before the loaded check, so its items are right even without a view. In a
// view 568 high the bar sits at 519 and the page fills all 568 beneath it. A plain page then gets
// a bottom inset of 49, or 0 when the bar is hidden, while a stack is asked to lay itself out.
void TabBarController::layoutContent() {
    refreshTabBar();
    if (!isViewLoaded()) return;
    Rect b = view()->bounds();
    tabBar_->setFrame({0, b.height() - kTabBarHeight, b.width(), kTabBarHeight});
    auto nav = std::dynamic_pointer_cast<NavigationStack>(selectedViewController());
    if (auto p = selectedViewController(); p && p->isViewLoaded()) {
        p->view()->setFrame(b);
        if (nav)
            nav->view()->setNeedsLayout();
        else
            p->adjustScrollViewInsets(0, isTabBarHidden() ? 0 : kTabBarHeight);
    }
}

}  // namespace ui
