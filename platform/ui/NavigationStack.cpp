/*
 * Keeps a stack of pages inside one page: the top page's view is attached beneath a navigation bar
 * and a toolbar, and both bars are filled from that page. Push, pop and replacement follow one
 * path: settle earlier transitions, change entries_, insert the incoming view, then call
 * layoutContent, which refreshes the bars and frames the attached pages. Push and pop leave the
 * removal of the outgoing view to a transition step, while replacement does it at once. Pages get
 * their appearance calls by hand from here, and only when the stack is on screen.
 */
#include "ui/NavigationStack.h"

#include <algorithm>

#include "foundation/Log.h"
#include "ui/Application.h"
#include "ui/Gestures.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"

namespace ui {

namespace {

std::string itemList(const std::vector<BarButtonItemPtr>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i]->describe();
    return out + "]";
}

}  // namespace

// ---- bars ----

void NavigationBar::show(const NavigationItem& item, std::optional<std::string> backTitle) {
    // Runs on each layoutContent that finds a top page, so the same item often comes again. Old
    // views come out before the item's views go in, which leaves a view present in both attached.
    title_ = item.title;
    backTitle_ = std::move(backTitle);
    left_ = item.leftBarButtonItems;
    right_ = item.rightBarButtonItems;
    // Custom views and the title view live in the bar, so taps and look-ups reach them.
    for (auto& v : customViews_)
        if (v->superview().get() == this) v->removeFromSuperview();
    // customViews_ is needed because left_ and right_ already hold the new items by now. The
    // superview test spares a view that another parent has taken since.
    customViews_.clear();
    if (titleView_ && titleView_->superview().get() == this) titleView_->removeFromSuperview();
    titleView_ = item.titleView;
    if (titleView_) addSubview(titleView_);
    for (auto* list : {&left_, &right_})
        for (auto& b : *list)
            if (b->customView()) {
                customViews_.push_back(b->customView());
                addSubview(b->customView());
            }
    setNeedsLayout();
}

// Only custom views are placed here; they keep their size and are centred vertically. In a bar 44
// high, two left views of 30 × 24 land at x 8 and 46, both at y 10.
void NavigationBar::layoutSubviews() {
    View::layoutSubviews();
    const double h = bounds().height();
    double x = 8;
    for (auto& b : left_)
        if (auto v = b->customView()) {
            Rect f = v->frame();
            v->setFrame({x, (h - f.height()) / 2, f.width(), f.height()});
            x += f.width() + 8;
        }
    // The right side runs from the edge inwards, so the first right item is the outermost: in a
    // bar 320 wide, a view 30 wide gets x 282 and the next one ends at 274.
    x = bounds().width() - 8;
    for (auto& b : right_)
        if (auto v = b->customView()) {
            Rect f = v->frame();
            x -= f.width();
            v->setFrame({x, (h - f.height()) / 2, f.width(), f.height()});
            x -= 8;
        }
    // Centred on the whole bar, not on the gap between the items, so a wide title view can overlap
    // them.
    if (titleView_) {
        Rect f = titleView_->frame();
        titleView_->setFrame(
            {(bounds().width() - f.width()) / 2, (h - f.height()) / 2, f.width(), f.height()});
    }
}

// An absent back title prints nothing, while an empty one still prints its quotes.
std::string NavigationBar::describeExtra() const {
    std::string out;
    if (backTitle_) out += "back \"" + *backTitle_ + "\" ";
    out += "left " + itemList(left_) + " right " + itemList(right_);
    if (barTint_) out += " barTint " + barTint_->describe();
    if (titleAttributes_.color) out += " titleColor " + titleAttributes_.color->describe();
    if (background_) out += " background " + background_->describe();
    return out;
}

// The old custom views are found through items_, so they must be detached before the new list is
// moved in.
void Toolbar::setItems(std::vector<BarButtonItemPtr> items) {
    for (auto& b : items_)
        if (auto v = b->customView(); v && v->superview().get() == this) v->removeFromSuperview();
    items_ = std::move(items);
    for (auto& b : items_)
        if (auto v = b->customView()) addSubview(v);
    setNeedsLayout();
}

void Toolbar::layoutSubviews() {
    View::layoutSubviews();
    // Fixed widths first; flexible spaces share what is left.
    double used = 0;
    int flexible = 0;
    // A custom view's own width wins over the item's width; an item with neither counts as 44.
    auto widthOf = [](const BarButtonItem& b) {
        if (b.customView()) return b.customView()->frame().width();
        if (b.width() > 0) return b.width();
        return 44.0;
    };
    for (auto& b : items_) {
        if (b->kind() == BarButtonItem::Kind::FlexibleSpace)
            ++flexible;
        else
            used += widthOf(*b);
    }
    // With 320 to fill, two plain items of 44 and a flexible space between them, spare is 232 and
    // the second item starts at 276. Items too wide in total leave spare at 0 and run past the
    // right edge.
    const double spare = flexible ? std::max(0.0, bounds().width() - used) / flexible : 0;
    double x = 0;
    for (auto& b : items_) {
        double w = b->kind() == BarButtonItem::Kind::FlexibleSpace ? spare : widthOf(*b);
        // An item without a custom view gets no frame but still advances x.
        if (auto v = b->customView())
            v->setFrame({x, (bounds().height() - v->frame().height()) / 2, w, v->frame().height()});
        x += w;
    }
}

std::string Toolbar::describeExtra() const {
    std::string out = "items " + itemList(items_);
    if (barTint_) out += " barTint " + barTint_->describe();
    return out;
}

// ---- the stack ----

NavigationStack::NavigationStack() {
    // Both bars exist from construction, so they can be styled and filled before the stack's view
    // is loaded.
    bar_ = make<NavigationBar>(Rect{0, kStatusBarHeight, screen::bounds().width(), kBarHeight});
    bar_->setName("navigationBar");
    toolbar_ = make<Toolbar>(Rect{0, 0, screen::bounds().width(), kToolbarHeight});
    toolbar_->setName("toolbar");
    toolbar_->setHidden(true);
}

std::shared_ptr<NavigationStack> NavigationStack::create(PagePtr root) {
    // The root is set after construction because setViewControllers asks for the stack's own
    // shared pointer, which a constructor cannot supply yet.
    auto nav = std::make_shared<NavigationStack>();
    if (root) nav->setViewControllers({std::move(root)});
    return nav;
}

void NavigationStack::loadView() {
    Page::loadView();
    view()->addSubview(bar_);
    view()->addSubview(toolbar_);
    // Index 0 puts the page beneath both bars. Lower pages stay detached until popTo inserts the
    // one it returns to.
    if (auto top = topViewController()) view()->insertSubview(top->view(), 0);
    layoutContent();
}

std::vector<PagePtr> NavigationStack::appearanceChildren() const {
    if (auto top = topViewController()) return {top};
    return {};
}

std::vector<PagePtr> NavigationStack::viewControllers() const {
    std::vector<PagePtr> out;
    for (auto& e : entries_) out.push_back(e.page);
    return out;
}

PagePtr NavigationStack::visibleViewController() const {
    auto top = topViewController();
    return top && top->presentedViewController() ? top->topmostPresented() : top;
}

Rect NavigationStack::contentFrameFor(const Page& page) const {
    // The cast is there because view() is not const. Before loading, the screen's bounds stand in.
    Rect b = isViewLoaded() ? const_cast<NavigationStack*>(this)->view()->bounds() : screen::bounds();
    double top = 0, bottom = b.height();
    const unsigned edges = page.edgesForExtendedLayout();
    const bool statusHidden = Application::shared().isStatusBarHidden();
    // An edge the page does not extend under is cut back to clear the bars: with status and
    // navigation bars visible the page starts at 20 + 44 = 64.
    if (!(edges & RectEdge::Top)) {
        top = statusHidden ? 0 : kStatusBarHeight;
        if (!barHidden_) top += kBarHeight;
    }
    if (!(edges & RectEdge::Bottom)) {
        if (!toolbarHidden_) bottom -= kToolbarHeight;
        // Toolbar and tab bar heights are not added up: the larger cut wins, and layoutContent
        // passes what is still covered on to adjustScrollViewInsets.
        auto tab = tabBarController();
        if (tab && !tab->isTabBarHidden())
            bottom = std::min(bottom, b.height() - TabBarController::kTabBarHeight);
    }
    return {0, top, b.width(), bottom - top};
}

void NavigationStack::refreshBars() {
    auto top = topViewController();
    if (!top) return;
    std::optional<std::string> back;
    // goBack tests the same three conditions, so keep the two in step.
    if (entries_.size() > 1 && !top->navigationItem().hidesBackButton &&
        top->navigationItem().leftBarButtonItems.empty()) {
        // The label comes from the page underneath: its backBarButtonItem's title if set, else its
        // own title.
        const auto& below = entries_[entries_.size() - 2].page->navigationItem();
        back = below.backBarButtonItem ? below.backBarButtonItem->title() : below.title;
    }
    bar_->show(top->navigationItem(), back);
    toolbar_->setItems(top->toolbarItems());
}

void NavigationStack::layoutContent() {
    // Done ahead of the loaded check, so the bars' contents are current even without a view.
    refreshBars();
    if (!isViewLoaded()) return;
    Rect b = view()->bounds();
    const double statusTop = Application::shared().isStatusBarHidden() ? 0 : kStatusBarHeight;
    bar_->setHidden(barHidden_);
    bar_->setFrame({0, statusTop, b.width(), kBarHeight});
    bar_->setBackgroundTopExtension(statusTop);
    toolbar_->setHidden(toolbarHidden_);
    double toolbarBottom = b.height();
    // The toolbar rests on the tab bar when one is showing, otherwise on the bottom edge.
    auto tab = tabBarController();
    if (tab && !tab->isTabBarHidden()) toolbarBottom -= TabBarController::kTabBarHeight;
    toolbar_->setFrame({0, toolbarBottom - kToolbarHeight, b.width(), kToolbarHeight});
    // Bars lying over a page's content: the navigation bar above, the toolbar and tab bar below.
    const double barBottom = statusTop + kBarHeight;
    const double coverBelow = toolbarHidden_ ? toolbarBottom : toolbarBottom - kToolbarHeight;
    for (auto& e : entries_) {
        // During a push the old and new pages are both attached and both framed; a page being
        // popped has already left entries_ and keeps its last frame.
        if (!e.page->isViewLoaded() || e.page->view()->superview() != view()) continue;
        const Rect frame = contentFrameFor(*e.page);
        e.page->view()->setFrame(frame);
        // A page reaching up under the bars has minY 0 and gets a top inset of 64 with the status
        // bar visible; one already starting at 64 gets 0.
        e.page->adjustScrollViewInsets(barHidden_ ? 0 : std::max(0.0, barBottom - frame.minY()),
                                       std::max(0.0, frame.maxY() - coverBelow));
    }
    if (tab) tab->refreshTabBar();
}

void NavigationStack::setViewControllers(std::vector<PagePtr> pages, bool animated) {
    finishPendingTransitions();
    // Holds the stack alive in case a page callback below drops the last outside reference.
    auto keep = self<NavigationStack>();
    auto old = topViewController();
    const bool onScreen = isOnScreen();
    PagePtr next = pages.empty() ? nullptr : pages.back();
    if (old && old != next && onScreen) old->beginAppearanceTransition(false, animated);
    auto oldEntries = std::move(entries_);
    entries_.clear();
    for (auto& e : oldEntries)
        if (std::find(pages.begin(), pages.end(), e.page) == pages.end()) {
            e.page->willMoveToParentViewController(nullptr);
            if (e.page->isViewLoaded() && e.page->view()->superview() == (isViewLoaded() ? view() : nullptr))
                e.page->view()->removeFromSuperview();
            e.page->removeFromParentViewController();
        }
    for (auto& p : pages) {
        if (!p) continue;
        if (p->parentViewController().get() != this) addChildViewController(p);
        // Entries made here never hide the bottom bar, whatever the page asks; pages that stay
        // also get fresh flags.
        entries_.push_back({p, animated, false});
        p->didMoveToParentViewController(this);
    }
    if (isViewLoaded() && next) {
        // Covers an old top that stays in the stack but is no longer on top; dropped pages lost
        // their views above.
        if (old && old != next && old->isViewLoaded() && old->view()->superview() == view())
            old->view()->removeFromSuperview();
        view()->insertSubview(next->view(), 0);
    }
    if (next && next != old && onScreen) next->beginAppearanceTransition(true, animated);
    layoutContent();
    if (old && old != next && onScreen) old->endAppearanceTransition();
    if (next && next != old && onScreen) next->endAppearanceTransition();
}

void NavigationStack::pushViewController(const PagePtr& page, bool animated) {
    // The parent test also refuses a page already on this stack.
    if (!page || page.get() == this || page->parentViewController() || page->presentingViewController()) {
        fnd::log("ui: a page already held elsewhere was pushed; ignored");
        return;
    }
    if (entries_.empty()) {
        setViewControllers({page}, animated);
        return;
    }
    finishPendingTransitions();
    auto keep = self<NavigationStack>();
    auto old = topViewController();
    const bool onScreen = isOnScreen();
    addChildViewController(page);
    // Loading comes first so that whatever the page sets while loading counts in the lines below.
    page->loadViewIfNeeded();
    bool hides = page->hidesBottomBarWhenPushed();
    // One asking page is enough: if A asks and B does not, B pushed over A still hides the bar.
    for (auto& e : entries_) hides = hides || e.page->hidesBottomBarWhenPushed();
    entries_.push_back({page, animated, hides});
    if (onScreen) {
        old->beginAppearanceTransition(false, animated);
        page->beginAppearanceTransition(true, animated);
    }
    // Index 1 is just above the old page at 0 and still below the bars.
    if (isViewLoaded()) view()->insertSubview(page->view(), 1);
    layoutContent();
    page->didMoveToParentViewController(this);
    // The closure holds the stack and both pages until the step is done, and removes the old view
    // only if it is still in this stack.
    runTransitionStep(animated, [self = std::move(keep), old, page, onScreen] {
        if (old->isViewLoaded() && self->isViewLoaded() && old->view()->superview() == self->view())
            old->view()->removeFromSuperview();
        if (onScreen) {
            old->endAppearanceTransition();
            page->endAppearanceTransition();
        }
    });
}

std::vector<PagePtr> NavigationStack::popTo(size_t keepCount, bool animated) {
    // Refusing 0 keeps the root in place and keeps the index below valid.
    if (entries_.size() <= keepCount || keepCount == 0) return {};
    finishPendingTransitions();
    auto keep = self<NavigationStack>();
    auto top = topViewController();
    auto below = entries_[keepCount - 1].page;
    const bool onScreen = isOnScreen();
    std::vector<PagePtr> popped;
    // With A, B, C, D and keepCount 2, C and D are popped; only D and B get appearance calls, as C
    // was not showing.
    for (size_t i = keepCount; i < entries_.size(); ++i) popped.push_back(entries_[i].page);
    for (auto& p : popped) p->willMoveToParentViewController(nullptr);
    if (onScreen) top->beginAppearanceTransition(false, animated);
    entries_.resize(keepCount);
    // Inserted at the bottom, so the leaving page still covers it until the step ends.
    if (isViewLoaded()) view()->insertSubview(below->view(), 0);
    if (onScreen) below->beginAppearanceTransition(true, animated);
    layoutContent();
    runTransitionStep(animated, [self = std::move(keep), popped, top, below, onScreen] {
        for (auto& p : popped)
            if (p->isViewLoaded() && self->isViewLoaded() && p->view()->superview() == self->view())
                p->view()->removeFromSuperview();
        if (onScreen) {
            top->endAppearanceTransition();
            below->endAppearanceTransition();
        }
        // Until this runs a popped page still has its parent, so pushViewController would refuse
        // it.
        for (auto& p : popped) p->removeFromParentViewController();
    });
    return popped;
}

PagePtr NavigationStack::popViewControllerAnimated(bool animated) {
    // On an empty stack the subtraction wraps to the largest size_t, which popTo turns away like
    // any count not below the size.
    auto popped = popTo(entries_.size() - 1, animated);
    return popped.empty() ? nullptr : popped.front();
}

std::vector<PagePtr> NavigationStack::popToRootViewControllerAnimated(bool animated) {
    return popTo(1, animated);
}

std::vector<PagePtr> NavigationStack::popToViewController(const PagePtr& page, bool animated) {
    // Popping to the page already on top, or to one not on the stack, returns an empty list.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].page == page) return popTo(i + 1, animated);
    return {};
}

bool NavigationStack::goBack() {
    auto top = topViewController();
    if (!top) return false;
    const auto& item = top->navigationItem();
    // A left item wins even on the root page or with hidesBackButton set, and its own result is
    // returned. Only the first one is used.
    if (!item.leftBarButtonItems.empty()) {
        auto b = item.leftBarButtonItems.front();
        if (auto v = b->customView()) return ui::tap(v);
        return b->press();
    }
    if (entries_.size() < 2 || item.hidesBackButton) return false;
    popViewControllerAnimated(true);
    return true;
}

void NavigationStack::setNavigationBarHidden(bool h, bool) {
    // The animated argument is ignored; the change shows at once.
    barHidden_ = h;
    layoutContent();
}

void NavigationStack::setToolbarHidden(bool h, bool) {
    toolbarHidden_ = h;
    layoutContent();
}

std::vector<std::string> NavigationStack::describeStack() const {
    std::vector<std::string> out;
    for (auto& e : entries_) {
        std::string s = e.page->sceneIdentifier().empty()
                            ? e.page->className()
                            : e.page->className() + " \"" + e.page->sceneIdentifier() + "\"";
        if (e.animated) s += " (animated)";
        if (e.hidesBottomBar) s += " (no bottom bar)";
        out.push_back(s);
    }
    return out;
}

}  // namespace ui
