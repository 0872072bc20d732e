#pragma once
// Pages: the controllers behind each screen. A page loads its view on first use, hears its
// appearance in a fixed order, holds its navigation and tab items, contains child pages,
// presents pages over itself and performs the segues of the scene it was made from.
//
// Appearance order (push, pop, present, dismiss, tab switch and child transition alike):
//   incoming viewDidLoad (first time) → outgoing viewWillDisappear → incoming viewWillAppear →
//   outgoing viewDidDisappear → incoming viewDidAppear.
// A parent hears each step before its visible children. Animated transitions run their "did"
// step (and completions) kTransitionDuration later on the installed clock; unanimated ones at
// once. Starting a transition finishes any that is still running first.
//
// Ownership: a navigation stack and a tab bar controller own their pages, a parent its
// children, a presenting page its presented page, the window its root. Parents, presenting
// pages and storyboards are weak back-references. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "ui/Action.h"
#include "ui/Controls.h"
#include "ui/Image.h"
#include "ui/SharedSelf.h"
#include "ui/View.h"

namespace ui {

class Page;
class NavigationStack;
class TabBarController;
class SceneRegistry;
class Window;
using PagePtr = std::shared_ptr<Page>;

// Seconds an animated push, pop, presentation or dismissal takes.
inline constexpr double kTransitionDuration = 0.35;

namespace RectEdge {
enum : unsigned { None = 0, Top = 1, Left = 2, Bottom = 4, Right = 8, All = 15 };
}

enum class ImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

// A button of a navigation bar or a toolbar: a title, an image, a custom view or a space.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
  public:
    enum class Style { Plain, Bordered, Done };
    enum class Kind { Normal, FlexibleSpace, FixedSpace };
    using Action = TargetAction<BarButtonItem>;

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, Style style = Style::Plain);
    static std::shared_ptr<BarButtonItem> withImage(ImagePtr image, Style style = Style::Plain);
    static std::shared_ptr<BarButtonItem> withCustomView(ViewPtr view);
    static std::shared_ptr<BarButtonItem> flexibleSpace();
    static std::shared_ptr<BarButtonItem> fixedSpace(double width);

    // The target is held weakly; a gone target makes the press do nothing.
    template <class T, class F>
    void setTarget(const std::shared_ptr<T>& target, std::string action, F fn) {
        action_.name = std::move(action);
        action_.target = target;
        action_.hasTarget = true;
        action_.call = bindAction<BarButtonItem>(target, std::move(fn));
    }
    void setAction(std::string action, std::function<void(BarButtonItem&)> fn);
    const std::string& actionName() const { return action_.name; }

    // Fires the action as a finger would: false when disabled or there is nothing to fire. An
    // item with a custom view fires nothing itself (its view takes the taps).
    bool press();

    Kind kind() const { return kind_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    ImagePtr image() const { return image_; }
    void setImage(ImagePtr i) { image_ = std::move(i); }
    Style style() const { return style_; }
    void setStyle(Style s) { style_ = s; }
    const ViewPtr& customView() const { return customView_; }
    void setCustomView(ViewPtr v) { customView_ = std::move(v); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    std::optional<Color> tintColor() const { return tint_; }
    void setTintColor(std::optional<Color> c) { tint_ = c; }
    double width() const { return width_; }
    void setWidth(double w) { width_ = w; }
    const TextAttributes& titleTextAttributes() const { return attributes_; }
    void setTitleTextAttributes(TextAttributes a) { attributes_ = std::move(a); }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    // A name tests and the host find the item by.
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // "title \"保存\" done disabled", "image back.png 12x20@2", "view \"brand\"", "flexible".
    std::string describe() const;

  private:
    Kind kind_ = Kind::Normal;
    std::string title_;
    ImagePtr image_;
    Style style_ = Style::Plain;
    ViewPtr customView_;
    bool enabled_ = true;
    std::optional<Color> tint_;
    double width_ = 0;
    TextAttributes attributes_;
    int tag_ = 0;
    std::string name_;
    Action action_;
};
using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

// What a page shows in the navigation bar while it is on top.
struct NavigationItem {
    std::string title;
    ViewPtr titleView;
    std::vector<BarButtonItemPtr> leftBarButtonItems;
    std::vector<BarButtonItemPtr> rightBarButtonItems;
    // What the next page's back button shows for this page; none: this page's title.
    BarButtonItemPtr backBarButtonItem;
    bool hidesBackButton = false;

    BarButtonItemPtr leftBarButtonItem() const {
        return leftBarButtonItems.empty() ? nullptr : leftBarButtonItems.front();
    }
    BarButtonItemPtr rightBarButtonItem() const {
        return rightBarButtonItems.empty() ? nullptr : rightBarButtonItems.front();
    }
    void setLeftBarButtonItem(BarButtonItemPtr item) {
        leftBarButtonItems.clear();
        if (item) leftBarButtonItems.push_back(std::move(item));
    }
    void setRightBarButtonItem(BarButtonItemPtr item) {
        rightBarButtonItems.clear();
        if (item) rightBarButtonItems.push_back(std::move(item));
    }
    void setHidesBackButton(bool h) { hidesBackButton = h; }
};

// A page's entry in a tab bar.
struct TabBarItem {
    std::string title;
    ImagePtr image;
    ImagePtr selectedImage;
    ImageRenderingMode imageMode = ImageRenderingMode::Automatic;
    ImageRenderingMode selectedImageMode = ImageRenderingMode::Automatic;
    int tag = 0;
    std::optional<std::string> badgeValue;

    void setImage(ImagePtr i, ImageRenderingMode mode = ImageRenderingMode::Automatic) {
        image = std::move(i);
        imageMode = mode;
    }
    void setSelectedImage(ImagePtr i, ImageRenderingMode mode = ImageRenderingMode::Automatic) {
        selectedImage = std::move(i);
        selectedImageMode = mode;
    }
};

// What performSegue hands to prepareForSegue: a data value, an object (a cell, a button), or
// nothing.
struct SegueSender {
    SegueSender() = default;
    SegueSender(fnd::Value v) : value(std::move(v)) {}  // NOLINT: implicit on purpose
    template <class T>
    SegueSender(std::shared_ptr<T> o) : object(std::move(o)) {}  // NOLINT
    fnd::Value value;
    std::shared_ptr<void> object;
};

struct StoryboardSegue {
    enum class Kind { Push, Modal, Embed, Custom };
    std::string identifier;
    Kind kind = Kind::Push;
    std::weak_ptr<Page> source;
    PagePtr destination;
    PagePtr sourceViewController() const { return source.lock(); }
    const PagePtr& destinationViewController() const { return destination; }
};

class Page : public SharedSelf<Page> {
  public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    Page();
    virtual ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // ---- hooks the app's pages override ----
    // Makes the view; the base makes a plain view of the screen's size. Call the base, or set
    // a view of your own with setView.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}
    // Runs once after a scene factory made the page and set its outlets.
    virtual void awakeFromNib() {}
    virtual void willMoveToParentViewController(Page* /*parent*/) {}
    virtual void didMoveToParentViewController(Page* /*parent*/) {}
    // A touch on the page's view that no control or recogniser took (touchOutside).
    virtual void touchesBegan(Point /*locationInView*/) {}
    virtual void prepareForSegue(StoryboardSegue& /*segue*/, const SegueSender& /*sender*/) {}
    virtual bool shouldAutorotate() const { return true; }

    // ---- the view ----
    // Loads the view on first use (loadView, the scene's embed segues, viewDidLoad).
    const ViewPtr& view();
    bool isViewLoaded() const { return viewLoaded_; }
    void loadViewIfNeeded() { (void)view(); }
    // Sets the view; inside loadView this is the page's view.
    void setView(ViewPtr v);
    // How many times the view was loaded (tests: a child is loaded on first selection only).
    int loadCount() const { return loadCount_; }

    // ---- identity ----
    const std::string& title() const { return title_; }
    // Sets the navigation item's and the tab item's title too.
    void setTitle(std::string t);
    NavigationItem& navigationItem() { return navItem_; }
    const NavigationItem& navigationItem() const { return navItem_; }
    TabBarItem& tabBarItem() { return tabItem_; }
    const TabBarItem& tabBarItem() const { return tabItem_; }
    void setTabBarItem(TabBarItem item);
    // Items a navigation stack's toolbar shows while this page is on top.
    const std::vector<BarButtonItemPtr>& toolbarItems() const { return toolbarItems_; }
    void setToolbarItems(std::vector<BarButtonItemPtr> items, bool animated = false);
    // The scene id a registry made this page under ("" when made in code).
    const std::string& sceneIdentifier() const { return sceneId_; }
    // The class name as tests see it ("userLoginViewController", "ui::NavigationStack").
    std::string className() const;

    // ---- flags ----
    bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
    void setHidesBottomBarWhenPushed(bool h) { hidesBottomBar_ = h; }
    unsigned edgesForExtendedLayout() const { return extendedEdges_; }
    void setEdgesForExtendedLayout(unsigned e);
    bool extendedLayoutIncludesOpaqueBars() const { return includesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool b) { includesOpaqueBars_ = b; }
    bool modalPresentationCapturesStatusBarAppearance() const { return capturesStatusBar_; }
    void setModalPresentationCapturesStatusBarAppearance(bool b) { capturesStatusBar_ = b; }
    // On (the default): the page's scroll view (its own view, or the first subview of it) gets
    // top and bottom insets for the bars its container lays over the page, so the first and last
    // rows rest uncovered. Containers call adjustScrollViewInsets with the covered heights.
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool b);
    void adjustScrollViewInsets(double coveredTop, double coveredBottom);
    // The height of the bars covering the page's bottom (a tab bar or a toolbar), 0 when none.
    double bottomLayoutGuideLength() const;

    // ---- relations ----
    PagePtr parentViewController() const { return parent_.lock(); }
    // The nearest navigation stack or tab bar controller above (or this page itself).
    std::shared_ptr<NavigationStack> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;
    std::shared_ptr<SceneRegistry> storyboard() const;
    // The window the page's presentation chain hangs from, if any.
    std::shared_ptr<Window> hostWindow() const;
    Appearance appearance() const { return appearance_; }
    // Appearing or appeared.
    bool isOnScreen() const {
        return appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing;
    }

    // ---- child containment ----
    const std::vector<PagePtr>& childViewControllers() const { return children_; }
    // Calls willMoveToParentViewController(this) on the child; the caller adds its view and
    // then calls child->didMoveToParentViewController(this).
    void addChildViewController(const PagePtr& child);
    // Calls didMoveToParentViewController(nullptr); the caller calls willMove first.
    void removeFromParentViewController();
    // Swaps the view of `from` for the view of `to` in from's superview, both children of this
    // page, with appearance in the usual order; completion hears whether it finished.
    void transitionFromViewController(const PagePtr& from, const PagePtr& to, double duration,
                                      const std::function<void()>& animations,
                                      std::function<void(bool finished)> completion);
    // Tests: the next transition reports finished = false.
    static void forceNextTransitionUnfinished();
    // Whether a child's view entering or leaving this page's view makes it appear or disappear.
    // Containers that manage their pages' appearance themselves answer false.
    virtual bool forwardsChildAppearance() const { return true; }

    // ---- presentation ----
    PagePtr presentedViewController() const { return presented_; }
    PagePtr presentingViewController() const { return presenting_.lock(); }
    // Presents over the whole window from this page's full-screen ancestor. Refused (false)
    // while that ancestor already presents a page.
    bool presentViewController(const PagePtr& page, bool animated, std::function<void()> completion = {});
    // Dismisses what this page presents, or, when it presents nothing, this page itself.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});

    // ---- segues ----
    // Makes the destination of the scene's segue, hands it to prepareForSegue and shows it.
    // False for an identifier the scene does not have.
    bool performSegueWithIdentifier(const std::string& identifier, const SegueSender& sender = {});

    // ---- internal: containers, windows and registries ----
    // Appearance steps; a page forwards them to its visible children.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    virtual std::vector<PagePtr> appearanceChildren() const;
    void setParent(const std::weak_ptr<Page>& parent) { parent_ = parent; }
    void setHostWindow(const std::weak_ptr<Window>& w) { window_ = w; }
    void setStoryboard(const std::shared_ptr<SceneRegistry>& s, std::string sceneId);
    void rootViewMoved();
    // The page that presents over the whole window for this page (itself or its top ancestor).
    Page* presentationContext();
    // The topmost page of the presentation chain starting at this page.
    PagePtr topmostPresented();

  protected:
    // Containers lay out their pages' views here; the base does nothing.
    virtual void layoutContent() {}
    friend class PageRootView;

  private:
    void detachChild(Page* child);

    ViewPtr view_;
    bool viewLoaded_ = false;
    bool loading_ = false;
    int loadCount_ = 0;
    std::string title_;
    NavigationItem navItem_;
    TabBarItem tabItem_;
    std::vector<BarButtonItemPtr> toolbarItems_;
    std::string sceneId_;
    std::weak_ptr<SceneRegistry> storyboard_;
    bool hidesBottomBar_ = false;
    unsigned extendedEdges_ = RectEdge::All;
    bool includesOpaqueBars_ = false;
    bool capturesStatusBar_ = false;
    bool adjustsInsets_ = true;
    std::weak_ptr<Page> parent_;
    std::weak_ptr<Window> window_;
    std::vector<PagePtr> children_;
    PagePtr presented_;
    std::weak_ptr<Page> presenting_;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
};

// The view a page makes by default: it tells the page about layout and about moving in and out
// of a parent page's view.
class PageRootView : public View {
  public:
    explicit PageRootView(Rect frame, std::weak_ptr<Page> page) : View(frame), page_(std::move(page)) {}
    void layoutSubviews() override;
    void didMoveToSuperview() override;
    std::string describeExtra() const override;
    PagePtr page() const { return page_.lock(); }

  private:
    std::weak_ptr<Page> page_;
};

// The page whose view this view is (or lies in), if any.
PagePtr pageOwningView(const ViewPtr& view);

// Runs (or finishes at once, when animated is false) a transition's last step. The driver and
// new transitions finish pending ones early.
void runTransitionStep(bool animated, std::function<void()> step);
// Finishes every pending animated transition now.
void finishPendingTransitions();
bool hasPendingTransitions();
// Drops pending transitions without running them (teardown).
void discardPendingTransitions();

}  // namespace ui
