/*
 * Runs the life of a page: loading its view on demand, sending appearance steps down to visible
 * children, holding child pages, and presenting and dismissing pages over a window. A transition
 * sends the "will" steps at once and rearranges the views, then leaves the "did" steps and the
 * completion to a last step. For presentations that step goes through runTransitionStep, which
 * runs it directly or queues it in a list shared by the whole program. Presenting and dismissing
 * empty that list first, so each starts from settled links between pages.
 */
#include "ui/Page.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "ui/Animation.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace ui {

namespace {

// The timer and the pending list share one of these, so the step can be reached from both sides.
// The done flag makes the first caller win.
struct PendingStep {
    std::function<void()> step;
    bool done = false;
    void run() {
        if (done) return;
        // Set before the step runs, so a step that comes back here through
        // finishPendingTransitions cannot run twice. Moving the function into a local frees its
        // captured pages when run returns.
        done = true;
        auto s = std::move(step);
        if (s) s();
    }
};

std::vector<std::shared_ptr<PendingStep>>& pendingSteps() {
    static std::vector<std::shared_ptr<PendingStep>> steps;
    return steps;
}

bool& forceUnfinished() {
    static bool force = false;
    return force;
}

// While set, a child's view moving does not make it appear or disappear: a transition is
// sending the steps itself.
bool& suppressAutoAppearance() {
    static bool s = false;
    return s;
}

std::string demangle(const char* mangled) {
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return out;
}

}  // namespace

// ---- transitions ----

void runTransitionStep(bool animated, std::function<void()> step) {
    // With no runtime installed there is no clock to wait on, so even an animated step runs before
    // this call returns. Callers must have finished their own setup by then.
    if (!animated || !fnd::Runtime::installed()) {
        if (step) step();
        return;
    }
    auto p = std::make_shared<PendingStep>();
    p->step = std::move(step);
    pendingSteps().push_back(p);
    fnd::dispatchAfter(kTransitionDuration, [p] {
        // If finishPendingTransitions got here first, the erase finds nothing and run returns at
        // once because done is set.
        std::erase(pendingSteps(), p);
        p->run();
    });
}

void finishPendingTransitions() {
    // Each step leaves the list before it runs, and the list is read afresh every round. A step
    // may therefore queue another transition, which this same loop then finishes too.
    while (!pendingSteps().empty()) {
        auto p = pendingSteps().front();
        pendingSteps().erase(pendingSteps().begin());
        p->run();
    }
}

void discardPendingTransitions() {
    // Clearing the list alone would not be enough: the timers still hold their steps and would run
    // them when they fire.
    for (auto& p : pendingSteps()) p->done = true;
    pendingSteps().clear();
}

bool hasPendingTransitions() {
    return !pendingSteps().empty();
}

// ---- bar button items ----

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, Style style) {
    auto b = std::make_shared<BarButtonItem>();
    b->title_ = std::move(title);
    b->style_ = style;
    return b;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(ImagePtr image, Style style) {
    auto b = std::make_shared<BarButtonItem>();
    b->image_ = std::move(image);
    b->style_ = style;
    return b;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(ViewPtr view) {
    auto b = std::make_shared<BarButtonItem>();
    b->customView_ = std::move(view);
    return b;
}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace() {
    auto b = std::make_shared<BarButtonItem>();
    b->kind_ = Kind::FlexibleSpace;
    return b;
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width) {
    auto b = std::make_shared<BarButtonItem>();
    b->kind_ = Kind::FixedSpace;
    b->width_ = width;
    return b;
}

// Replaces any target set earlier. With hasTarget false the function stands by itself and does not
// depend on another object being alive.
void BarButtonItem::setAction(std::string action, std::function<void(BarButtonItem&)> fn) {
    action_.name = std::move(action);
    action_.target.reset();
    action_.hasTarget = false;
    action_.call = std::move(fn);
}

bool BarButtonItem::press() {
    if (!enabled_ || kind_ != Kind::Normal || customView_ || !action_.call) return false;
    // The action may drop the last reference to this item or replace its own action, so both the
    // item and the function are kept for the length of the call.
    auto self = shared_from_this();
    auto call = action_.call;
    call(*this);
    return true;
}

// Builds the text from left to right, and spaces return early without any suffix. A disabled Done
// item titled "Save" with the action "save" gives: title "Save" done disabled -> save.
std::string BarButtonItem::describe() const {
    std::string out;
    switch (kind_) {
        case Kind::FlexibleSpace:
            return "flexible";
        case Kind::FixedSpace:
            return "fixed";
        case Kind::Normal:
            break;
    }
    if (customView_)
        out = "view " + customView_->className() +
              (customView_->name().empty() ? "" : " \"" + customView_->name() + "\"");
    else if (image_)
        out = "image " + image_->describe();
    else
        out = "title \"" + title_ + "\"";
    if (!title_.empty() && (customView_ || image_)) out += " title \"" + title_ + "\"";
    if (style_ == Style::Done) out += " done";
    if (!enabled_) out += " disabled";
    if (!name_.empty()) out += " name \"" + name_ + "\"";
    if (tint_) out += " tint " + tint_->describe();
    if (!action_.name.empty()) out += " -> " + action_.name;
    return out;
}

// ---- page ----

Page::Page() = default;

Page::~Page() {
    for (auto& c : children_)
        if (c) c->parent_.reset();
}

std::string Page::className() const {
    // typeid on the object itself yields the class of the running instance, so a derived page
    // reports its own name, not Page.
    return demangle(typeid(*this).name());
}

void Page::loadView() {
    setView(make<PageRootView>(screen::bounds(), weak_from_this()));
    view_->setBackgroundColor(Color::whiteColor());
}

const ViewPtr& Page::view() {
    // The loading_ flag stops recursion: if loadView asks for view(), it gets whatever has been
    // set so far, possibly null.
    if (!viewLoaded_ && !loading_) {
        loading_ = true;
        auto keep = shared_from_this();
        loadView();
        // An override of loadView may set no view at all; a plain root view then fills in.
        if (!view_) setView(make<PageRootView>(screen::bounds(), weak_from_this()));
        // Marked as loaded before the embed segues and viewDidLoad, since both may call view()
        // again and must get the finished view instead of starting another load.
        viewLoaded_ = true;
        loading_ = false;
        ++loadCount_;
        // storyboard() can come from a parent, so the scene id is checked as well: a page made in
        // code has none and performs no embed segues.
        if (auto sb = storyboard(); sb && !sceneId_.empty()) sb->performEmbedSegues(keep);
        viewDidLoad();
    }
    return view_;
}

void Page::setView(ViewPtr v) {
    view_ = std::move(v);
    // Clearing the view makes the next view() call load again, with another viewDidLoad and a
    // higher loadCount.
    if (!view_) viewLoaded_ = false;
}

void Page::setTitle(std::string t) {
    title_ = t;
    navItem_.title = t;
    tabItem_.title = std::move(t);
    // The parent may be showing this title in a bar, so it is asked to lay out again. The other
    // setters below do this for the same reason.
    if (auto p = parent_.lock()) p->layoutContent();
}

void Page::setTabBarItem(TabBarItem item) {
    tabItem_ = std::move(item);
    if (auto p = parent_.lock()) p->layoutContent();
}

void Page::setToolbarItems(std::vector<BarButtonItemPtr> items, bool) {
    toolbarItems_ = std::move(items);
    if (auto p = parent_.lock()) p->layoutContent();
}

void Page::setEdgesForExtendedLayout(unsigned e) {
    extendedEdges_ = e;
    if (auto p = parent_.lock()) p->layoutContent();
}

namespace {

// The scroll view whose insets follow the bars: the page's own view, or its first subview.
std::shared_ptr<ScrollView> barInsetScrollView(Page& page) {
    // Asking for view() would load it, so an unloaded page is turned away first.
    if (!page.isViewLoaded()) return nullptr;
    auto root = page.view();
    if (auto own = std::dynamic_pointer_cast<ScrollView>(root)) return own;
    const auto& subviews = root->subviews();
    return subviews.empty() ? nullptr : std::dynamic_pointer_cast<ScrollView>(subviews.front());
}

}  // namespace

void Page::setAutomaticallyAdjustsScrollViewInsets(bool b) {
    adjustsInsets_ = b;
    if (b) {
        // Turning the flag on sets no insets here; they arrive when the parent's layout calls
        // adjustScrollViewInsets. Turning it off clears them at once.
        if (auto p = parent_.lock()) p->layoutContent();
    } else if (auto scroll = barInsetScrollView(*this)) {
        scroll->setBarInsets(0, 0);
    }
}

void Page::adjustScrollViewInsets(double coveredTop, double coveredBottom) {
    if (!adjustsInsets_) return;
    auto scroll = barInsetScrollView(*this);
    if (!scroll) return;
    // A scroll view the page placed below the bar (or above the bottom bars) keeps what it shows.
    double top = coveredTop, bottom = coveredBottom;
    // Only the part of a bar that overlaps the scroll view counts. In a view 600 high with the
    // scroll view from 44 to 560, covered heights of 64 and 49 give insets of 64 - 44 = 20 and 49
    // - 40 = 9. A scroll view starting at 100 gets a top inset of 0.
    if (scroll != view()) {
        const Rect f = scroll->frame();
        top = std::max(0.0, coveredTop - f.minY());
        bottom = std::max(0.0, coveredBottom - (view()->bounds().height() - f.maxY()));
    }
    scroll->setBarInsets(top, bottom);
}

double Page::bottomLayoutGuideLength() const {
    double len = 0;
    if (auto nav = navigationController(); nav && !nav->isToolbarHidden())
        len = NavigationStack::kToolbarHeight;
    // A visible toolbar and a visible tab bar are not added together; the taller one decides.
    if (auto tab = tabBarController(); tab && !tab->isTabBarHidden())
        len = std::max(len, TabBarController::kTabBarHeight);
    return len;
}

std::shared_ptr<NavigationStack> Page::navigationController() const {
    // The search begins at the parent, so a navigation stack does not find itself here, only a
    // stack that contains it. tabBarController works the same way.
    for (auto p = parent_.lock(); p; p = p->parent_.lock())
        if (auto nav = std::dynamic_pointer_cast<NavigationStack>(p)) return nav;
    return nullptr;
}

std::shared_ptr<TabBarController> Page::tabBarController() const {
    for (auto p = parent_.lock(); p; p = p->parent_.lock())
        if (auto tab = std::dynamic_pointer_cast<TabBarController>(p)) return tab;
    return nullptr;
}

std::shared_ptr<SceneRegistry> Page::storyboard() const {
    if (auto s = storyboard_.lock()) return s;
    // Pages made in code take the storyboard of the page that holds them.
    if (auto p = parent_.lock()) return p->storyboard();
    return nullptr;
}

void Page::setStoryboard(const std::shared_ptr<SceneRegistry>& s, std::string sceneId) {
    storyboard_ = s;
    sceneId_ = std::move(sceneId);
}

std::shared_ptr<Window> Page::hostWindow() const {
    // The page's own window wins, then the parent's, then that of the page presenting it. This is
    // how a presented page, which has no parent, still finds its window.
    if (auto w = window_.lock()) return w;
    if (auto p = parent_.lock()) return p->hostWindow();
    if (auto p = presenting_.lock()) return p->hostWindow();
    return nullptr;
}

// ---- appearance ----

std::vector<PagePtr> Page::appearanceChildren() const {
    std::vector<PagePtr> out;
    // Reads view_ directly so that asking for the visible children loads no views. Children whose
    // view is not inside this page's view are left out.
    if (!view_) return out;
    for (const auto& c : children_)
        if (c->view_ && c->view_->isDescendantOf(view_.get())) out.push_back(c);
    return out;
}

void Page::beginAppearanceTransition(bool appearing, bool animated) {
    auto keep = shared_from_this();
    if (appearing) {
        // A page already on screen is not told twice. This also covers a child added during
        // viewWillAppear: rootViewMoved has started it by the time the loop below reaches it.
        if (isOnScreen()) return;
        loadViewIfNeeded();
        appearance_ = Appearance::Appearing;
        // Kept so that endAppearanceTransition can pass the same flag to the matching "did" hook.
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (!isOnScreen()) return;
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (auto& c : appearanceChildren()) c->beginAppearanceTransition(appearing, animated);
}

void Page::endAppearanceTransition() {
    auto keep = shared_from_this();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        // Without a matching begin there is nothing to end, so callers may end a page that did not
        // start a transition.
        return;
    }
    for (auto& c : appearanceChildren()) c->endAppearanceTransition();
}

void Page::rootViewMoved() {
    if (suppressAutoAppearance()) return;
    auto parent = parent_.lock();
    if (!parent || !parent->forwardsChildAppearance() || !view_ || !parent->view_) return;
    const bool inParent = view_->isDescendantOf(parent->view_.get()) && view_.get() != parent->view_.get();
    if (inParent && !isOnScreen() && parent->isOnScreen()) {
        beginAppearanceTransition(true, false);
        // A child added while the parent is still appearing is only started here; the parent's own
        // endAppearanceTransition finishes it. Under a parent that has fully appeared, both steps
        // run now.
        if (parent->appearance_ == Appearance::Appeared) endAppearanceTransition();
    } else if (!inParent && isOnScreen()) {
        beginAppearanceTransition(false, false);
        endAppearanceTransition();
    }
}

// ---- containment ----

void Page::addChildViewController(const PagePtr& child) {
    if (!child || child.get() == this) return;
    // Adding a child it already has changes nothing, while a child of another page is first
    // removed from there. This keeps each page in a single parent's list.
    if (auto old = child->parent_.lock(); old.get() == this)
        return;
    else if (old)
        child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = weak_from_this();
}

void Page::detachChild(Page* child) {
    std::erase_if(children_, [&](const PagePtr& c) { return c.get() == child; });
}

void Page::removeFromParentViewController() {
    auto parent = parent_.lock();
    if (!parent) return;
    // The parent's list may hold the last reference, and detachChild drops it. The link is cleared
    // before the hook, so the hook already sees a page without a parent.
    auto keep = shared_from_this();
    parent->detachChild(this);
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

void Page::forceNextTransitionUnfinished() {
    forceUnfinished() = true;
}

void Page::transitionFromViewController(const PagePtr& from, const PagePtr& to, double duration,
                                        const std::function<void()>& animations,
                                        std::function<void(bool)> completion) {
    if (!from || !to || from == to) return;
    auto keep = shared_from_this();
    auto host = from->isViewLoaded() ? from->view()->superview() : nullptr;
    const bool onScreen = from->isOnScreen();
    const bool animated = duration > 0;
    if (onScreen) {
        from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    // Moving the two views reaches rootViewMoved, which could otherwise send appearance steps of
    // its own on top of those sent here.
    suppressAutoAppearance() = true;
    auto toView = to->view();
    if (host) {
        const auto& subs = host->subviews();
        auto it = std::find(subs.begin(), subs.end(), from->view());
        // The new view takes the old one's place among its siblings. With the old view at index 2,
        // the new one goes in at 2, the old one shifts to 3 and is then removed.
        size_t index = static_cast<size_t>(it - subs.begin());
        host->insertSubview(toView, index);
        from->view()->removeFromSuperview();
    }
    suppressAutoAppearance() = false;
    // Reading the flag also resets it, so a forced result affects one transition only. The
    // completion hears this value, not the one the animation passes.
    const bool finished = !std::exchange(forceUnfinished(), false);
    animate(
        duration, animations ? animations : [] {},
        [from, to, onScreen, finished, completion = std::move(completion)](bool) {
            if (onScreen) {
                from->endAppearanceTransition();
                to->endAppearanceTransition();
            }
            if (completion) completion(finished);
        });
}

// ---- presentation ----

Page* Page::presentationContext() {
    // Climbs through parents only and does not cross to a presenting page, so a child inside a
    // presented container stops at that container.
    Page* p = this;
    while (auto parent = p->parent_.lock()) p = parent.get();
    return p;
}

PagePtr Page::topmostPresented() {
    PagePtr p = shared_from_this();
    while (p->presented_) p = p->presented_;
    return p;
}

bool Page::presentViewController(const PagePtr& page, bool animated, std::function<void()> completion) {
    if (!page || page.get() == this) return false;
    // A dismissal still waiting for its last step keeps presented_ set. Finishing it first lets a
    // new page be presented right after, where the check below would refuse it.
    finishPendingTransitions();
    auto host = presentationContext()->shared_from_this();
    if (host->presented_ || page->presenting_.lock() || page->parent_.lock()) {
        fnd::log("ui: a page was presented over a page that already presents one; ignored");
        return false;
    }
    // Both links are set before the view loads, so viewDidLoad can already reach the window
    // through hostWindow().
    host->presented_ = page;
    page->presenting_ = host;
    auto window = host->hostWindow();
    const bool onScreen = host->isOnScreen();
    page->loadViewIfNeeded();
    if (onScreen) host->beginAppearanceTransition(false, animated);
    // The order of the next calls gives the documented sequence: the page loads, the host is told
    // it will disappear, then the page that it will appear. Without a window the page is not
    // started, and its end call in the last step does nothing.
    if (window) {
        page->view()->setFrame(window->bounds());
        window->contentView()->addSubview(page->view());
        if (onScreen) page->beginAppearanceTransition(true, animated);
    }
    runTransitionStep(animated, [host, page, onScreen, window, completion = std::move(completion)] {
        // Covered pages leave the window, as a full-screen presentation does; they keep running.
        if (window && host->isViewLoaded() && host->view()->superview() == window->contentView())
            host->view()->removeFromSuperview();
        if (onScreen) {
            host->endAppearanceTransition();
            page->endAppearanceTransition();
        }
        if (completion) completion();
    });
    return true;
}

void Page::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    finishPendingTransitions();
    auto self = shared_from_this();
    Page* ctx = presentationContext();
    // Say A presents B and B presents C. Dismissing from B or from C makes B the host and removes
    // C. Dismissing from A makes A the host and removes B and C together.
    PagePtr host = ctx->presented_ ? ctx->shared_from_this() : ctx->presenting_.lock();
    if (!host || !host->presented_) {
        // With nothing to dismiss the completion still runs, at once.
        if (completion) completion();
        return;
    }
    auto gone = host->presented_;
    auto top = host->topmostPresented();
    auto window = host->hostWindow();
    const bool onScreen = top->isOnScreen();
    // Only the top page hears that it disappears. Pages between it and the host were told when
    // they were covered.
    if (onScreen) top->beginAppearanceTransition(false, animated);
    if (window) {
        // The host's view left the window when it was covered, so its frame is set again to the
        // window's present size.
        host->view()->setFrame(window->bounds());
        auto content = window->contentView();
        const auto& subs = content->subviews();
        // When a single page is dismissed its view is still in the window, so the host's view goes
        // in at that index and lies beneath it until the last step.
        auto it = std::find(subs.begin(), subs.end(), gone->view());
        content->insertSubview(host->view(), static_cast<size_t>(it - subs.begin()));
        if (onScreen) host->beginAppearanceTransition(true, animated);
    }
    runTransitionStep(animated, [host, gone, top, onScreen, completion = std::move(completion)] {
        for (auto p = gone; p; p = p->presented_)
            if (p->isViewLoaded()) p->view()->removeFromSuperview();
        // Runs before the chain is unlinked, so the "did" hooks can still ask which page presented
        // them.
        if (onScreen) {
            top->endAppearanceTransition();
            host->endAppearanceTransition();
        }
        // Unlink the chain; the presented pages go once nothing else holds them.
        for (auto p = gone; p;) {
            // The next page is moved out before the link is cut, which keeps it alive for its own
            // turn in the loop.
            auto next = std::move(p->presented_);
            p->presenting_.reset();
            p = next;
        }
        // Cleared before the completion, which may therefore present another page from the same
        // host.
        host->presented_.reset();
        if (completion) completion();
    });
}

// ---- segues ----

bool Page::performSegueWithIdentifier(const std::string& identifier, const SegueSender& sender) {
    auto sb = storyboard();
    if (!sb) return false;
    return sb->performSegue(shared_from_this(), identifier, sender);
}

// ---- root view ----

void PageRootView::layoutSubviews() {
    // The lock keeps the page alive for the whole pass. Its container layout runs after the view's
    // own and before viewDidLayoutSubviews, so that hook sees final frames. If the page is gone,
    // only the view's own layout runs.
    auto page = page_.lock();
    if (page) page->viewWillLayoutSubviews();
    View::layoutSubviews();
    if (page) {
        page->layoutContent();
        page->viewDidLayoutSubviews();
    }
}

void PageRootView::didMoveToSuperview() {
    if (auto page = page_.lock()) page->rootViewMoved();
}

std::string PageRootView::describeExtra() const {
    auto page = page_.lock();
    if (!page) return {};
    std::string out = "page " + page->className();
    if (!page->sceneIdentifier().empty()) out += " scene \"" + page->sceneIdentifier() + "\"";
    return out;
}

// Walks up from the view to the nearest PageRootView whose page is still alive. A page that set
// some other kind of view is not recognised, and the search goes on to the page around it.
PagePtr pageOwningView(const ViewPtr& view) {
    for (auto v = view; v; v = v->superview())
        if (auto root = std::dynamic_pointer_cast<PageRootView>(v))
            if (auto p = root->page()) return p;
    return nullptr;
}

}  // namespace ui
