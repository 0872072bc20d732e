/*
 * Plays the part of a person at the screen: it finds views, checks that they could be touched,
 * taps, types or slides, and reads back what is shown. A lookup by name searches the top panel if
 * there is one, otherwise the key window's overlays and content, and hands the view to an overload
 * that checks it with canTouch before acting. Bar buttons, tabs and going back start from the
 * visible page instead, and refuse while a panel is up. An act that cannot be done returns a
 * failed Result with the reason. Screen state lives in the shared Application, not in the driver.
 */
#include "ui/Driver.h"

#include <algorithm>

#include "foundation/Notifications.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "ui/Control.h"
#include "ui/Controls.h"
#include "ui/ImageView.h"
#include "ui/NavigationStack.h"
#include "ui/ProgressHud.h"
#include "ui/RefreshControl.h"
#include "ui/Responder.h"
#include "ui/SearchBar.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/WebView.h"

namespace ui {

namespace {

std::string label(const View& v) {
    std::string s = v.className();
    if (!v.name().empty()) s += " \"" + v.name() + "\"";
    return s;
}

// A child tab bar or navigation stack whose view covers its parent's whole view: what a person
// sees of the parent is inside it (a root page that holds the app's tab bar, say).
PagePtr fillingContainerChild(Page& parent) {
    // Both the parent and the children are asked whether their view is loaded before view() is
    // called on them.
    if (!parent.isViewLoaded()) return nullptr;
    const auto& parentView = parent.view();
    const auto& children = parent.childViewControllers();
    // Walks from the last child to the first, so of two that fill the parent the later one is
    // taken.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const auto& child = *it;
        if (!std::dynamic_pointer_cast<TabBarController>(child) &&
            !std::dynamic_pointer_cast<NavigationStack>(child))
            continue;
        if (!child->isViewLoaded()) continue;
        const auto& v = child->view();
        // The view must sit directly in the parent's view: then its frame and the parent's bounds
        // are in the same coordinates and can be compared below.
        if (v->isHidden() || v->superview() != parentView) continue;
        const Rect f = v->frame(), b = parentView->bounds();
        // Equal or larger counts as covering. With parent bounds 0,0,320,480, a frame of
        // 0,0,320,480 passes, while one that starts at y 20 fails because 20 is below the parent's
        // top edge.
        if (f.minX() <= b.minX() && f.minY() <= b.minY() && f.maxX() >= b.maxX() && f.maxY() >= b.maxY())
            return child;
    }
    return nullptr;
}

std::string pageLabel(const Page& p) {
    std::string s = p.className();
    if (!p.sceneIdentifier().empty()) s += " \"" + p.sceneIdentifier() + "\"";
    return s;
}

}  // namespace

Driver::Driver() {
    // The Application is shared by the whole process and is reset at both ends of a driver's life,
    // so two drivers should not overlap.
    Application::reset();
}

Driver::~Driver() {
    Application::reset();
}

WindowPtr Driver::showRoot(const PagePtr& page) {
    auto w = Window::create();
    w->setRootViewController(page);
    w->makeKeyAndVisible();
    runPendingPasses();
    return w;
}

// ---- time ----

void Driver::idle() {
    // Without an installed runtime the main loop is left alone and just the pending view passes
    // run.
    if (fnd::Runtime::installed()) fnd::mainLoop().runUntilIdle();
    runPendingPasses();
}

void Driver::advance(double seconds) {
    if (fnd::Runtime::installed()) fnd::mainLoop().advance(seconds);
    runPendingPasses();
}

void Driver::settle() {
    idle();
    // Steps time by one transition length while transitions are pending, since one may start
    // another. The limit of 100 steps keeps an endless chain from hanging the caller; after it,
    // the method goes on regardless.
    for (int i = 0; i < 100 && hasPendingTransitions(); ++i) advance(kTransitionDuration);
    idle();
}

// ---- finding ----

WindowPtr Driver::keyWindow() const {
    return Application::shared().keyWindow();
}

PagePtr Driver::topPresentedPage() const {
    auto w = keyWindow();
    return w ? w->topPage() : nullptr;
}

// Goes down from the top presented page through selected tabs, top pages of navigation stacks and
// children that fill their parent. For a tab bar whose selected tab is a navigation stack, the
// result is that stack's top page. A container with nothing selected or on top is itself the
// result. The depth limit of 32 ends the walk if containers form a loop.
PagePtr Driver::visiblePage() const {
    auto p = topPresentedPage();
    for (int depth = 0; p && depth < 32; ++depth) {
        if (auto tab = std::dynamic_pointer_cast<TabBarController>(p)) {
            if (!tab->selectedViewController()) break;
            p = tab->selectedViewController();
        } else if (auto nav = std::dynamic_pointer_cast<NavigationStack>(p)) {
            if (!nav->topViewController()) break;
            p = nav->topViewController();
        } else if (auto child = fillingContainerChild(*p)) {
            p = child;
        } else {
            break;
        }
    }
    return p;
}

std::shared_ptr<NavigationStack> Driver::visibleNavigationStack() const {
    auto p = visiblePage();
    if (!p) return nullptr;
    // The visible page is the stack itself when the stack is empty, so this is tried before asking
    // the page for its container.
    if (auto nav = std::dynamic_pointer_cast<NavigationStack>(p)) return nav;
    return p->navigationController();
}

std::shared_ptr<TabBarController> Driver::visibleTabBarController() const {
    auto p = visiblePage();
    if (!p) return nullptr;
    if (auto tab = std::dynamic_pointer_cast<TabBarController>(p)) return tab;
    return p->tabBarController();
}

std::vector<ViewPtr> Driver::scopeRoots() const {
    std::vector<ViewPtr> roots;
    // A panel hides everything beneath it from the search: while it is up, views in the window are
    // not found at all.
    if (auto panel = Application::shared().topPanel()) {
        roots.push_back(panel);
        return roots;
    }
    auto w = keyWindow();
    if (!w) return roots;
    auto overlays = w->overlays();
    // Overlays are added in reverse, the last one first, because search() stops at the first root
    // that holds a match.
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) roots.push_back(*it);
    // The content view holds the top presented page (covered pages have left it) and whatever
    // the app put there beside it.
    roots.push_back(w->contentView());
    return roots;
}

// Roots are tried in the order scopeRoots() gives, and the first with a match ends the search even
// if a later root has one too. Pending passes run first, so the views are up to date.
ViewPtr Driver::search(const std::function<bool(const View&)>& pred) const {
    runPendingPasses();
    for (auto& root : scopeRoots()) {
        auto all = root->findAll(pred);
        // A button's title label shows the button's text: the outermost match is the one meant.
        std::erase_if(all, [&](const ViewPtr& v) {
            for (auto p = v->superview(); p; p = p->superview())
                if (std::find(all.begin(), all.end(), p) != all.end()) return true;
            return false;
        });
        // Topmost first: later subviews lie above earlier ones.
        if (!all.empty()) return all.back();
    }
    return nullptr;
}

// Three full searches in order of preference: name, shown text, then a text field's placeholder. A
// view named "Done" is thus found before another that merely shows "Done", even one lying above
// it. Matches are exact and case-sensitive, never partial.
ViewPtr Driver::find(const std::string& nameOrText) const {
    if (auto v = search([&](const View& v) { return v.name() == nameOrText; })) return v;
    if (auto v =
            search([&](const View& v) { return !v.displayText().empty() && v.displayText() == nameOrText; }))
        return v;
    return search([&](const View& v) {
        if (auto f = dynamic_cast<const TextField*>(&v)) return f->placeholder() == nameOrText;
        return false;
    });
}

ViewPtr Driver::findByClass(const std::string& className) const {
    return search([&](const View& v) { return v.className() == className; });
}

// Has the same scope and topmost-first rule as the lookup by name, so a panel on screen limits it
// as well.
ViewPtr Driver::findByTag(int tag) const {
    return search([&](const View& v) { return v.tag() == tag; });
}

// ---- acts ----

Driver::Result Driver::canTouch(const ViewPtr& view) const {
    // Accepting null here lets callers pass on the result of a lookup unchecked.
    if (!view) return Result::fail("not found");
    runPendingPasses();
    // Only the top panel takes touches. A view inside it is accepted at once; the window checks
    // further down apply when no panel is up.
    auto top = Application::shared().topPanel();
    if (top && !view->isDescendantOf(top.get()))
        return Result::fail(std::string(top->kind() == ModalPanel::Kind::Alert ? "an alert" : "a sheet") +
                            " is on screen");
    if (top) return {};
    auto w = keyWindow();
    if (!w || !view->isDescendantOf(w.get())) return Result::fail("not on screen");
    // A hidden, transparent or non-interactive ancestor blocks the view as well, so the walk goes
    // up to the root.
    for (View* v = view.get(); v; v = v->superview().get()) {
        if (v->isHidden()) return Result::fail(v == view.get() ? "hidden" : "hidden (" + label(*v) + ")");
        // Alpha is tested view by view, not multiplied along the chain: 0.005 on one view fails,
        // but 0.05 on both a view and its parent passes.
        if (v->alpha() < 0.01) return Result::fail("transparent");
        if (!v->isUserInteractionEnabled()) return Result::fail("not interactive");
    }
    if (auto c = std::dynamic_pointer_cast<Control>(view); c && !c->isEnabled())
        return Result::fail("disabled");
    // Tests the centre of the view: bounds of 0,40,100,20 give the point 50,50, the origin being
    // added because bounds need not start at zero. The hit may be a subview, such as a button's
    // label. A view whose centre is covered is refused even if its edges show.
    Rect b = view->bounds();
    Point inWindow = view->convertPoint({b.x() + b.width() / 2, b.y() + b.height() / 2}, nullptr);
    auto hit = w->hitTest(inWindow);
    if (!hit || !hit->isDescendantOf(view.get()))
        return Result::fail("covered" + (hit ? " by " + label(*hit) : std::string()));
    return {};
}

Driver::Result Driver::tap(const std::string& target) {
    auto v = find(target);
    if (!v) return Result::fail("no view \"" + target + "\"");
    return tap(v);
}

Driver::Result Driver::tap(const ViewPtr& view) {
    auto r = canTouch(view);
    if (!r) return r;
    // The ui:: prefix is needed, as the member functions named tap hide the free one. A view can
    // pass canTouch and still fail here if nothing handles the tap.
    if (!ui::tap(view)) return Result::fail("nothing takes the tap");
    return {};
}

Driver::Result Driver::type(const std::string& target, const std::string& text) {
    auto v = find(target);
    if (!v) return Result::fail("no view \"" + target + "\"");
    return type(v, text);
}

Driver::Result Driver::type(const ViewPtr& view, const std::string& text) {
    return edit(view, text, Typing::Append);
}

Driver::Result Driver::replaceText(const ViewPtr& view, const std::string& text) {
    return edit(view, text, Typing::Replace);
}

Driver::Result Driver::clearText(const ViewPtr& view) {
    // With no text the insert loop in edit() runs zero times, and ClearOnly also skips the Return
    // key.
    return edit(view, {}, Typing::ClearOnly);
}

namespace {

// The delete key until the input is empty; false when it stops shrinking (refused).
template <class Input>
bool deleteAll(Input& input) {
    // Counts code points rather than bytes, so a two-byte letter counts as one.
    for (size_t left = text::decode(input.text()).size(); left > 0;) {
        input.deleteBackward();
        size_t now = text::decode(input.text()).size();
        // A delete may remove several code points at once: going from 5 to 3 continues, while
        // staying at 5 stops. Without this test an input that refuses deletion would loop for
        // ever.
        if (now >= left) return false;
        left = now;
    }
    return true;
}

}  // namespace

// Goes through a whole edit as a person would: touch, begin editing, delete if asked, type, and
// leave the input. Input that refuses to begin editing is reported before any text changes.
Driver::Result Driver::edit(const ViewPtr& view, const std::string& text, Typing how) {
    auto r = canTouch(view);
    if (!r) return r;
    TextFieldPtr field = std::dynamic_pointer_cast<TextField>(view);
    // The touch check above was made on the bar itself; from here on its inner field is edited
    // like any other.
    if (auto bar = std::dynamic_pointer_cast<SearchBar>(view)) field = bar->searchField();
    if (field) {
        if (!field->becomeFirstResponder()) return Result::fail("the field refused to begin editing");
        // A failed deletion is remembered but does not stop the edit: the new text is still typed
        // and the failure is returned at the end.
        if (how != Typing::Append && !deleteAll(*field)) r = Result::fail("the field kept its text");
        // Sends one code point per call, as separate key presses, so the field sees each step: a
        // text of three code points makes three inserts.
        for (char32_t c : text::decode(text)) field->insertText(text::encode(std::u32string(1, c)));
        if (how != Typing::ClearOnly) field->pressReturn();
        // Return may already have ended the editing, so resigning is asked for only if it is still
        // going on.
        if (field->isEditing()) field->resignFirstResponder();
        return r;
    }
    if (auto tv = std::dynamic_pointer_cast<TextView>(view)) {
        if (!tv->becomeFirstResponder()) return Result::fail("the text view refused to begin editing");
        if (how != Typing::Append && !deleteAll(*tv)) r = Result::fail("the text view kept its text");
        for (char32_t c : text::decode(text)) tv->insertText(text::encode(std::u32string(1, c)));
        // Unlike a text field, a text view gets no Return key at the end.
        if (tv->isEditing()) tv->resignFirstResponder();
        return r;
    }
    return Result::fail("not a text input: " + label(*view));
}

Driver::Result Driver::tapPart(const ViewPtr& view, const std::string& part) {
    if (auto r = canTouch(view); !r) return r;
    // The part is looked up first so that a wrong part name and a part that ignores the tap give
    // different messages.
    auto parts = view->tapParts();
    if (std::find(parts.begin(), parts.end(), part) == parts.end())
        return Result::fail("no part \"" + part + "\" in " + label(*view));
    if (!view->tapPart(part)) return Result::fail("the part \"" + part + "\" took no tap");
    return {};
}

// Makes no touch check but needs a field that is already editing, for instance after a tap. type()
// presses Return and tries to end editing itself, so it is not a preparation for this call.
Driver::Result Driver::pressReturn(const std::string& target) {
    auto field = find<TextField>(target);
    // A search bar found under the same target takes precedence over a text field.
    if (auto bar = find<SearchBar>(target)) field = bar->searchField();
    if (!field) return Result::fail("no text field \"" + target + "\"");
    if (!field->isEditing()) return Result::fail("not editing");
    field->pressReturn();
    return {};
}

Driver::Result Driver::touchOutside() {
    if (auto top = Application::shared().topPanel()) return Result::fail("an alert is on screen");
    auto page = visiblePage();
    if (!page) return Result::fail("no page on screen");
    Rect b = page->view()->bounds();
    // The point lies one unit inside the bottom left corner: bounds of 0,0,320,480 give 1,479. It
    // goes straight to the page without a hit test, so a view at that spot does not take it.
    page->touchesBegan({b.x() + 1, b.maxY() - 1});
    return {};
}

Driver::Result Driver::toggle(const std::string& target) {
    auto v = find<Switch>(target);
    if (!v) return Result::fail("no switch \"" + target + "\"");
    return toggle(v);
}

// The kind of view is checked before canTouch, so a wrong kind is reported as such even when the
// view is also covered or disabled. The slider and segment overloads keep the same order.
Driver::Result Driver::toggle(const ViewPtr& view) {
    auto v = std::dynamic_pointer_cast<Switch>(view);
    if (!v) return Result::fail(view ? "not a switch: " + label(*view) : "not found");
    if (auto r = canTouch(v); !r) return r;
    v->toggleByUser();
    return {};
}

Driver::Result Driver::slide(const std::string& target, float value) {
    auto v = find<Slider>(target);
    if (!v) return Result::fail("no slider \"" + target + "\"");
    return slide(v, value);
}

Driver::Result Driver::slide(const ViewPtr& view, float value) {
    auto v = std::dynamic_pointer_cast<Slider>(view);
    if (!v) return Result::fail(view ? "not a slider: " + label(*view) : "not found");
    if (auto r = canTouch(v); !r) return r;
    // The value is handed on as given; no range is checked here.
    v->slideByUser(value);
    return {};
}

Driver::Result Driver::selectSegment(const std::string& target, int index) {
    auto v = find<SegmentedControl>(target);
    if (!v) return Result::fail("no segmented control \"" + target + "\"");
    return selectSegment(v, index);
}

Driver::Result Driver::selectSegment(const ViewPtr& view, int index) {
    auto v = std::dynamic_pointer_cast<SegmentedControl>(view);
    if (!v) return Result::fail(view ? "not a segmented control: " + label(*view) : "not found");
    if (auto r = canTouch(v); !r) return r;
    // canTouch covers the control as a whole, so the single segment needs its own check; it also
    // catches an index that does not exist.
    if (!v->isSegmentEnabled(index)) return Result::fail("segment disabled or missing");
    v->selectByUser(index);
    return {};
}

Driver::Result Driver::longPress(const std::string& target,
                                 const std::vector<GestureRecognizer::State>& states) {
    // A target that is not found arrives as null and becomes "not found" in canTouch.
    return longPress(find(target), states);
}

Driver::Result Driver::longPress(const ViewPtr& view, const std::vector<GestureRecognizer::State>& states) {
    if (auto r = canTouch(view); !r) return r;
    // Starts at the touched view and goes up, so the nearest enabled long-press recogniser gets
    // the press, and no other.
    for (auto v = view; v; v = v->superview())
        for (auto& g : v->gestureRecognizers())
            if (g->kind() == "longPress" && g->isEnabled()) {
                Rect b = v->bounds();
                // The point is the centre of the view that owns the recogniser, not of the one
                // touched: 100,25 for a 200 by 50 owner. The states are fed in the caller's order
                // with nothing added, so the list must hold the full sequence wanted.
                for (auto s : states) g->feed(s, {b.width() / 2, b.height() / 2});
                return {};
            }
    return Result::fail("no long-press recogniser on " + label(*view));
}

// Handles alerts and sheets alike: checks that the top panel is of the expected kind, lets pick
// choose a button index from it, and presses that. A panel of the right kind lying under another
// is not reached.
Driver::Result Driver::answer(ModalPanel::Kind kind, const std::function<int(const ModalPanel&)>& pick) {
    auto top = Application::shared().topPanel();
    if (!top) return Result::fail("no alert or sheet on screen");
    if (top->kind() != kind)
        return Result::fail(kind == ModalPanel::Kind::Alert ? "the top panel is a sheet"
                                                            : "the top panel is an alert");
    int index = pick(*top);
    if (!top->tapButton(index)) return Result::fail("no button " + std::to_string(index));
    return {};
}

Driver::Result Driver::answerAlert(int index) {
    return answer(ModalPanel::Kind::Alert, [index](const ModalPanel&) { return index; });
}

// The first button with exactly this title is chosen. If there is none, -1 is handed to tapButton,
// and a refusal then reads "no button -1".
Driver::Result Driver::answerAlert(const std::string& title) {
    return answer(ModalPanel::Kind::Alert, [&](const ModalPanel& p) {
        for (int i = 0; i < p.numberOfButtons(); ++i)
            if (p.buttonTitleAtIndex(i) == title) return i;
        return -1;
    });
}

Driver::Result Driver::answerSheet(int index) {
    return answer(ModalPanel::Kind::Sheet, [index](const ModalPanel&) { return index; });
}

Driver::Result Driver::answerSheet(const std::string& title) {
    return answer(ModalPanel::Kind::Sheet, [&](const ModalPanel& p) {
        for (int i = 0; i < p.numberOfButtons(); ++i)
            if (p.buttonTitleAtIndex(i) == title) return i;
        return -1;
    });
}

// Gathers candidates from the left items, the right items and then the toolbar, and settles on the
// first match. If a disabled left item and an enabled toolbar item are both titled "Edit", the
// answer is "disabled".
Driver::Result Driver::pressBarButton(const std::string& titleOrName) {
    if (Application::shared().topPanel()) return Result::fail("an alert is on screen");
    auto nav = visibleNavigationStack();
    if (!nav) return Result::fail("no navigation bar on screen");
    auto top = nav->topViewController();
    std::vector<BarButtonItemPtr> items;
    // Items of a hidden bar are not gathered, so they are reported as missing.
    if (!nav->isNavigationBarHidden() && top) {
        for (auto& b : top->navigationItem().leftBarButtonItems) items.push_back(b);
        for (auto& b : top->navigationItem().rightBarButtonItems) items.push_back(b);
    }
    if (!nav->isToolbarHidden())
        for (auto& b : nav->toolbar()->items()) items.push_back(b);
    for (auto& b : items) {
        const auto& cv = b->customView();
        bool match = b->title() == titleOrName || b->name() == titleOrName ||
                     (cv && (cv->name() == titleOrName || cv->displayText() == titleOrName));
        if (!match) continue;
        // An item with a custom view is tapped like any view, with all the touch checks; a plain
        // item has no view here and is pressed directly.
        if (cv) return tap(cv);
        if (!b->isEnabled()) return Result::fail("disabled");
        if (!b->press()) return Result::fail("the item has no action");
        return {};
    }
    return Result::fail("no bar button \"" + titleOrName + "\"");
}

Driver::Result Driver::back() {
    if (Application::shared().topPanel()) return Result::fail("an alert is on screen");
    // Works on the stack around the visible page, so with nested containers the innermost one on
    // screen goes back.
    auto nav = visibleNavigationStack();
    if (!nav) return Result::fail("no navigation stack on screen");
    if (!nav->goBack()) return Result::fail("nothing to go back to");
    return {};
}

Driver::Result Driver::selectTab(int index) {
    if (Application::shared().topPanel()) return Result::fail("an alert is on screen");
    auto tab = visibleTabBarController();
    if (!tab) return Result::fail("no tab bar on screen");
    if (tab->isTabBarHidden()) return Result::fail("the tab bar is hidden");
    if (!tab->selectTabByUser(index)) return Result::fail("tab " + std::to_string(index) + " refused");
    return {};
}

void Driver::postNotification(const std::string& name, fnd::Value object, fnd::Value userInfo) {
    // Nothing is run afterwards: work that observers put off to the main loop waits for idle() or
    // advance().
    fnd::notifications().post(name, std::move(object), std::move(userInfo));
}

// ---- reading ----

std::string Driver::dumpScreen() {
    // Brings the views up to date first, so that the dump does not show a stale layout.
    runPendingPasses();
    std::string out;
    auto w = keyWindow();
    out += w ? w->dumpTree() : "no key window\n";
    if (auto fr = currentFirstResponder()) out += "first responder: " + label(*fr) + "\n";
    if (isKeyboardShown()) out += "keyboard: shown\n";
    for (auto& p : panelsOnScreen()) out += "panel: " + p + "\n";
    return out;
}

std::vector<std::string> Driver::navigationStack() const {
    auto nav = visibleNavigationStack();
    return nav ? nav->describeStack() : std::vector<std::string>{};
}

std::vector<std::string> Driver::presentationStack() const {
    std::vector<std::string> out;
    auto w = keyWindow();
    // Follows the chain of presented pages from the root, so the last entry is the page on top;
    // without a key window the list is empty.
    for (auto p = w ? w->rootViewController() : nullptr; p; p = p->presentedViewController())
        out.push_back(pageLabel(*p));
    return out;
}

std::vector<std::string> Driver::busyViews() const {
    std::vector<std::string> out;
    auto win = keyWindow();
    if (!win) return out;
    auto name = [](const View& v) { return v.name().empty() ? std::string() : " #" + v.name(); };
    // findAll serves purely as a walk over the tree: the predicate adds to the list itself and
    // returns false, so the search result stays empty. The tests form one else-if chain, so a view
    // adds at most one entry.
    win->findAll([&](const View& v) {
        if (!v.isVisible()) return false;
        if (auto web = dynamic_cast<const WebView*>(&v); web && web->isLoading())
            out.push_back("WebView" + name(v) + " loading");
        else if (auto spin = dynamic_cast<const ActivityIndicator*>(&v); spin && spin->isAnimating())
            out.push_back("ActivityIndicator" + name(v) + " animating");
        else if (auto hud = dynamic_cast<const ProgressHud*>(&v); hud && hud->isShown())
            out.push_back("ProgressHud" + name(v) + " shown");
        else if (auto pull = dynamic_cast<const PullRefreshView*>(&v); pull && pull->isRefreshing())
            out.push_back("PullRefreshView" + name(v) + " refreshing");
        else if (auto control = dynamic_cast<const RefreshControl*>(&v); control && control->isRefreshing())
            out.push_back("RefreshControl" + name(v) + " refreshing");
        return false;
    });
    return out;
}

std::vector<std::string> Driver::panelsOnScreen() const {
    std::vector<std::string> out;
    const auto& panels = Application::shared().visiblePanels();
    // Panels are listed in reverse order, the last shown in visiblePanels() coming first.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) out.push_back((*it)->describe());
    return out;
}

}  // namespace ui
