/*
 * Implements the view tree: geometry, parent and child links, layers kept in step with subviews,
 * and the layout and display passes. A change sets a flag on the view and puts it on one shared
 * pending list; runPendingPasses later finds the root of each pending view, lays the trees out and
 * then draws them. A parent owns its children and a child points back weakly, so code that
 * detaches a child must hold its own reference. Changes of frame, alpha and background colour are
 * reported to the animation code before the new value is stored.
 */
#include "ui/View.h"

#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "ui/Animation.h"
#include "ui/Constraints.h"
#include "ui/Gestures.h"

namespace ui {

void assertMainThread() {
#ifndef NDEBUG
    // Without an installed runtime the check is skipped, so views can be built and used with no
    // main loop.
    if (fnd::Runtime::installed() && !fnd::isMainThread()) {
        std::fprintf(stderr, "ui: a view was touched off the main thread\n");
        std::abort();
    }
#endif
}

namespace {

// The list holds weak references, so a queued view may die before its pass, and the same view may
// appear several times; runPendingPasses copes with both.
struct Passes {
    std::vector<std::weak_ptr<View>> pending;
    // Alive while a pass is queued on the main loop; a queue dies with its runtime, and the
    // token with it.
    std::weak_ptr<void> queued;
};

Passes& passes() {
    static Passes p;
    return p;
}

// %g drops trailing zeros and keeps six significant digits: 10.0 prints as 10 and 10.5 as 10.5.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

View::View(Rect frame) : frame_(frame), bounds_{{0, 0}, frame.size}, layer_(std::make_shared<Layer>()) {
    layer_->setFrame(frame);
}

View::~View() = default;

// Separate from the constructor because weak_from_this is still empty there; it works only once a
// shared_ptr owns the view.
void View::bindLayer() {
    layer_->view_ = weak_from_this();
}

void View::setUp() {}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

void addWord(std::string& out, const std::string& word) {
    if (word.empty()) return;
    if (!out.empty()) out += ' ';
    out += word;
}

std::string View::describe() const {
    std::string text = displayText();
    return text.empty() ? std::string() : ui::quoted(text);
}

std::string View::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence the free below, which accepts null. If
    // demangling fails, the mangled name is returned.
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return out;
}

// ---- geometry ----

void View::setFrame(const Rect& frame) {
    assertMainThread();
    // An unchanged frame returns early, so a layout pass that places views where they already are
    // marks nothing new.
    if (frame == frame_) return;
    const Rect old = frame_;
    // Position follows the centre, so a resize usually records both changes: going from
    // {0,0,100,50} to {0,0,200,50} moves the centre from x 50 to x 100.
    if (old.center() != frame.center())
        recordAnimatedChange(*layer_, "position", old.center(), frame.center());
    if (old.size != frame.size)
        recordAnimatedChange(*layer_, "bounds", Rect{bounds_.origin, old.size},
                             Rect{bounds_.origin, frame.size});
    frame_ = frame;
    bounds_.size = frame.size;
    layer_->setFrame(frame);
    if (old.size != frame.size) {
        // Must come after frame_ is stored, since resizeSubviews takes the new size from frame_
        // and only the old one as its argument.
        resizeSubviews(old.size);
        setNeedsLayout();
        if (contentMode_ == ContentMode::Redraw) setNeedsDisplay();
    }
}

void View::setBounds(const Rect& bounds) {
    if (bounds.origin != bounds_.origin) {
        bounds_.origin = bounds.origin;
        setNeedsLayout();
    }
    // The size changes around a fixed centre: frame {10,10,100,50} given a bounds size of 60 by 30
    // becomes {30,20,60,30}. setFrame then updates bounds_.size itself.
    if (bounds.size != frame_.size) {
        Point c = center();
        setFrame({c.x - bounds.size.width / 2, c.y - bounds.size.height / 2, bounds.size.width,
                  bounds.size.height});
    }
}

void View::setCenter(Point c) {
    setFrame({c.x - frame_.width() / 2, c.y - frame_.height() / 2, frame_.width(), frame_.height()});
}

// The base ignores the offered size and returns its present one, so sizeToFit changes nothing
// unless a subclass overrides this.
Size View::sizeThatFits(Size) const {
    return bounds_.size;
}

void View::sizeToFit() {
    Size s = sizeThatFits(bounds_.size);
    setFrame({frame_.origin, s});
}

Point View::convertPoint(Point p, const View* to) const {
    // Up to this tree's window (or root) first.
    for (const View* v = this; v && !v->isWindow(); v = v->superview_.lock().get()) {
        // Each step goes from a view's own coordinates to its parent's. With the frame at (10,20)
        // and the bounds origin at (0,5), point (3,7) becomes (13,22). The loop stops before
        // adding a window's own frame.
        p.x += v->frame_.x() - v->bounds_.x();
        p.y += v->frame_.y() - v->bounds_.y();
    }
    if (!to) return p;
    return to->convertPointFrom(p, nullptr);
}

// Takes the point up to window coordinates first, then undoes the steps of convertPoint from the
// outermost view inwards. Both views need to share a window or root for the result to mean
// anything.
Point View::convertPointFrom(Point p, const View* from) const {
    if (from) p = from->convertPoint(p, nullptr);
    std::vector<const View*> chain;
    for (const View* v = this; v && !v->isWindow(); v = v->superview_.lock().get()) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        p.x -= (*it)->frame_.x() - (*it)->bounds_.x();
        p.y -= (*it)->frame_.y() - (*it)->bounds_.y();
    }
    return p;
}

Rect View::convertRect(const Rect& r, const View* to) const {
    return {convertPoint(r.origin, to), r.size};
}

Rect View::convertRectFrom(const Rect& r, const View* from) const {
    return {convertPointFrom(r.origin, from), r.size};
}

// ---- hierarchy ----

void View::placeLayer(const ViewPtr& view) {
    // Keep sublayer order in step with subview order; extra layers stay where they are.
    auto& subs = layer_->sublayers_;
    // Taken out before the search so that the index found below is valid for the list being
    // inserted into. The view must already be in subviews_.
    view->layer_->removeFromSuperlayer();
    auto pos = std::find(subviews_.begin(), subviews_.end(), view);
    size_t at = subs.size();
    // The layer goes just before that of the next sibling that has one here. With subviews A, V, B
    // and sublayers A, extra, B, it lands at index 2, giving A, extra, V, B.
    for (auto next = pos + 1; next != subviews_.end(); ++next) {
        auto found = std::find(subs.begin(), subs.end(), (*next)->layer_);
        if (found != subs.end()) {
            at = static_cast<size_t>(found - subs.begin());
            break;
        }
    }
    layer_->insertSublayer(view->layer_, at);
}

std::vector<ViewPtr> View::subviewsByDepth() const {
    auto out = subviews_;
    // The sort is stable, so views with equal z positions keep their subview order.
    std::stable_sort(out.begin(), out.end(), [](const ViewPtr& a, const ViewPtr& b) {
        return a->layer_->zPosition() < b->layer_->zPosition();
    });
    return out;
}

// The hook runs while the child is still attached. The erase may drop the list's last reference
// and the child is used afterwards, so callers hold a shared_ptr across this call.
void View::detach(View& child) {
    willRemoveSubview(child);
    auto it =
        std::find_if(subviews_.begin(), subviews_.end(), [&](const ViewPtr& v) { return v.get() == &child; });
    if (it != subviews_.end()) subviews_.erase(it);
    child.layer_->removeFromSuperlayer();
    child.superview_.reset();
}

void View::addSubview(const ViewPtr& view) {
    insertSubview(view, subviews_.size());
}

void View::insertSubview(const ViewPtr& view, size_t index) {
    assertMainThread();
    // Refuses null, the view itself and any of its ancestors, which would otherwise close a loop
    // in the tree and make the upward walks endless.
    if (!view || view.get() == this || isDescendantOf(view.get())) return;
    auto keep = view;
    auto old = view->superview();
    // A move within the same parent skips the two superview hooks, though willRemoveSubview and
    // didAddSubview still run.
    if (old.get() != this) view->willMoveToSuperview(this);
    if (old) old->detach(*view);
    // Clamped after the detach, which may have shortened the list: re-adding the first of three
    // subviews asks for index 3, finds two left and lands at 2, the front.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = weak_from_this();
    placeLayer(view);
    didAddSubview(*view);
    if (old.get() != this) view->didMoveToSuperview();
    setNeedsLayout();
}

void View::insertSubviewAbove(const ViewPtr& view, const ViewPtr& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    size_t idx = static_cast<size_t>(it - subviews_.begin()) + 1;
    if (view && view->superview().get() == this) {
        auto own = std::find(subviews_.begin(), subviews_.end(), view);
        // Removing the view from before the sibling shifts the sibling down by one. For A, B, C
        // with A going above C, index 3 becomes 2, which gives B, C, A.
        if (own < it) --idx;
    }
    insertSubview(view, idx);
}

void View::insertSubviewBelow(const ViewPtr& view, const ViewPtr& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    size_t idx = static_cast<size_t>(it - subviews_.begin());
    if (view && view->superview().get() == this) {
        auto own = std::find(subviews_.begin(), subviews_.end(), view);
        // The same shift as in insertSubviewAbove: putting A below C in A, B, C turns index 2 into
        // 1, giving B, A, C.
        if (own < it) --idx;
    }
    insertSubview(view, idx);
}

void View::removeFromSuperview() {
    assertMainThread();
    auto parent = superview();
    if (!parent) return;
    // The parent's list may hold the last reference, so this keeps the view alive through detach
    // and the hook after it.
    auto self = shared_from_this();
    willMoveToSuperview(nullptr);
    parent->detach(*this);
    didMoveToSuperview();
    parent->setNeedsLayout();
}

// Reorders without running any hierarchy hook. The layer goes to the very end, so it also passes
// extra layers that belong to no view.
void View::bringSubviewToFront(const ViewPtr& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.push_back(view);
    view->layer_->removeFromSuperlayer();
    layer_->addSublayer(view->layer_);
    setNeedsDisplay();
}

void View::sendSubviewToBack(const ViewPtr& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), view);
    view->layer_->removeFromSuperlayer();
    layer_->insertSublayer(view->layer_, 0);
}

// The walk starts at the view itself, so a view counts as its own descendant; a null ancestor
// gives false.
bool View::isDescendantOf(const View* ancestor) const {
    for (const View* v = this; v; v = v->superview_.lock().get())
        if (v == ancestor) return true;
    return false;
}

// Returns null when no window is found on the way up; TextView relies on this to refuse editing
// outside a window.
ViewPtr View::window() const {
    for (auto v = std::const_pointer_cast<View>(shared_from_this()); v; v = v->superview())
        if (v->isWindow()) return v;
    return nullptr;
}

ViewPtr View::rootView() const {
    auto v = std::const_pointer_cast<View>(shared_from_this());
    while (auto s = v->superview()) v = s;
    return v;
}

// ---- look-ups ----

std::vector<ViewPtr> View::findAll(const std::function<bool(const View&)>& pred) {
    std::vector<ViewPtr> out;
    // Visits a parent before its children, so the first match in the result is the one the single
    // look-ups return. The walk reads the live lists, so the predicate must not change the tree.
    std::function<void(const ViewPtr&)> walk = [&](const ViewPtr& v) {
        if (pred(*v)) out.push_back(v);
        for (const auto& c : v->subviews_) walk(c);
    };
    walk(shared_from_this());
    return out;
}

ViewPtr View::viewWithTag(int tag) {
    // Zero is the default tag, so looking for 0 finds the first view that was never tagged, often
    // this one.
    auto all = findAll([tag](const View& v) { return v.tag_ == tag; });
    return all.empty() ? nullptr : all.front();
}

ViewPtr View::findByName(const std::string& name) {
    auto all = findAll([&](const View& v) { return v.name_ == name; });
    return all.empty() ? nullptr : all.front();
}

ViewPtr View::findByText(const std::string& text) {
    auto all = findAll([&](const View& v) { return v.displayText() == text; });
    return all.empty() ? nullptr : all.front();
}

// ---- state ----

void View::setHidden(bool h) {
    if (h == hidden_) return;
    hidden_ = h;
    // Display passes skip hidden views and leave their marks set, so showing one has to queue a
    // new pass.
    if (!h) setNeedsDisplay();
}

void View::setAlpha(double a) {
    assertMainThread();
    if (a == alpha_) return;
    recordAnimatedChange(*layer_, "opacity", alpha_, a);
    alpha_ = a;
}

void View::setBackgroundColor(std::optional<Color> c) {
    assertMainThread();
    if (c == backgroundColor_) return;
    // No colour is treated as clear, so a change to or from an unset background still has two
    // colours to animate between.
    recordAnimatedChange(*layer_, "backgroundColor", backgroundColor_.value_or(Color::clearColor()),
                         c.value_or(Color::clearColor()));
    backgroundColor_ = c;
}

void View::setContentMode(ContentMode m) {
    contentMode_ = m;
    setNeedsDisplay();
}

void View::setTintColor(std::optional<Color> c) {
    tintColor_ = c;
    setNeedsDisplay();
}

bool View::isVisible() const {
    // Only an alpha of zero or less hides here, while hitTest already refuses below 0.01: a view
    // at 0.005 is visible but takes no touches.
    for (const View* v = this; v; v = v->superview_.lock().get())
        if (v->hidden_ || v->alpha_ <= 0) return false;
    return true;
}

// ---- autoresizing ----

namespace {
// Shares the change of the parent's length among the flexible parts, in proportion to their
// present lengths (equally when they are all zero).
void resizeAxis(double& lead, double& len, double trail, bool flexLead, bool flexLen, bool flexTrail,
                double delta) {
    // With lead 10, length 80, trail 10, only the last two flexible and delta 45, the length takes
    // 45 * 80 / 90 = 40 and becomes 120. The trailing margin gets the other 5 simply by being what
    // remains, so it is never written back.
    double parts[3] = {flexLead ? lead : 0, flexLen ? len : 0, flexTrail ? trail : 0};
    int count = flexLead + flexLen + flexTrail;
    if (count == 0) return;
    double total = parts[0] + parts[1] + parts[2];
    auto share = [&](int i, bool flex) {
        return !flex ? 0.0 : total > 0 ? delta * parts[i] / total : delta / count;
    };
    lead += share(0, flexLead);
    len += share(1, flexLen);
}
}  // namespace

void View::resizeSubviews(Size oldSize) {
    if (!autoresizesSubviews_) return;
    const double dw = frame_.width() - oldSize.width, dh = frame_.height() - oldSize.height;
    for (const auto& v : subviews_) {
        unsigned m = v->autoresizingMask_;
        // Views with no mask keep their frame, and those placed by constraints are left to the
        // layout pass.
        if (m == Autoresizing::None || !v->translatesAutoresizing_) continue;
        Rect f = v->frame_;
        double x = f.x(), w = f.width(), y = f.y(), h = f.height();
        // The trailing margin is measured against the old parent size, because the child's frame
        // still belongs to it.
        resizeAxis(x, w, oldSize.width - f.maxX(), m & Autoresizing::FlexibleLeftMargin,
                   m & Autoresizing::FlexibleWidth, m & Autoresizing::FlexibleRightMargin, dw);
        resizeAxis(y, h, oldSize.height - f.maxY(), m & Autoresizing::FlexibleTopMargin,
                   m & Autoresizing::FlexibleHeight, m & Autoresizing::FlexibleBottomMargin, dh);
        // setFrame resizes the child's own subviews in turn, so the change runs down the tree.
        v->setFrame({x, y, w, h});
    }
}

// ---- layout and display ----

void View::scheduleView() {
    auto& p = passes();
    auto weak = weak_from_this();
    // The weak pointer is empty while the view is being constructed; such a view is not queued,
    // but both its flags start out true.
    if (!weak.expired()) p.pending.push_back(weak);
    if (!fnd::Runtime::installed()) return;
    // While a queued block holds the token, further marks only join the pending list, so many
    // changes share one pass. With no runtime, marks wait until runPendingPasses is called
    // directly.
    if (p.queued.expired()) {
        auto token = std::make_shared<int>(0);
        p.queued = token;
        fnd::dispatchMain([token] { runPendingPasses(); });
    }
}

void View::setNeedsLayout() {
    assertMainThread();
    needsLayout_ = true;
    scheduleView();
}

void View::layoutSubviews() {
    applyConstraints(*this);
}

void View::layoutSubtree() {
    auto self = shared_from_this();
    if (needsLayout_) {
        // Cleared before the call, so a mark set during layoutSubviews survives for the next
        // round.
        needsLayout_ = false;
        layoutSubviews();
    }
    // A copy, because laying out a child may change subviews_; it also keeps the children alive.
    // Parents go first, so children are laid out in their new size.
    auto children = subviews_;
    for (const auto& c : children) c->layoutSubtree();
}

void View::layoutIfNeeded() {
    assertMainThread();
    View* top = this;
    // The search goes on past unmarked parents: if only the grandparent is marked, layout still
    // starts there.
    for (auto p = superview(); p; p = p->superview())
        if (p->needsLayout_) top = p.get();
    top->layoutSubtree();
}

void View::setNeedsDisplay() {
    needsDisplay_ = true;
    scheduleView();
}

void View::drawRect(GraphicsContext&, const Rect&) {}

void View::displayIfNeeded() {
    // Skips the whole subtree and leaves its marks set for when the view is shown.
    if (hidden_) return;
    auto self = shared_from_this();
    if (needsDisplay_) {
        // Cleared first so that a setNeedsDisplay made inside drawRect is not lost.
        needsDisplay_ = false;
        GraphicsContext ctx(bounds_);
        drawRect(ctx, bounds_);
        displayList_ = ctx.takeDisplayList();
        ++drawCount_;
    }
    auto children = subviews_;
    for (const auto& c : children) c->displayIfNeeded();
}

void runPendingPasses() {
    auto& p = passes();
    // Layout may mark more views; a few rounds settle any sane tree.
    for (int round = 0; round < 8 && !p.pending.empty(); ++round) {
        // Taking the list leaves marks made during this round to a fresh one, handled in the next
        // round. The clear makes the moved-from vector certainly empty.
        auto pending = std::move(p.pending);
        p.pending.clear();
        std::vector<ViewPtr> roots;
        for (auto& w : pending)
            if (auto v = w.lock()) {
                auto r = v->rootView();
                if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
            }
        // All trees are laid out before any is drawn, since layout sets the sizes drawing reads
        // and may mark more views for display.
        for (auto& r : roots) r->layoutIfNeeded();
        for (auto& r : roots) r->displayIfNeeded();
    }
}

bool View::endEditing(bool force) {
    bool any = resignFirstResponder();
    (void)force;
    // The call stands before the ||, so every subview is asked even after one has already given up
    // the keyboard.
    for (const auto& c : subviews_) any = c->endEditing(force) || any;
    return any;
}

// ---- gestures ----

void View::addGestureRecognizer(const GestureRecognizerPtr& g) {
    if (!g) return;
    // The old view lets go first, because its removal clears the recognizer's view and would undo
    // the attach below if it came later.
    if (auto old = g->view(); old && old.get() != this) old->removeGestureRecognizer(g);
    if (std::find(gestures_.begin(), gestures_.end(), g) != gestures_.end()) return;
    gestures_.push_back(g);
    g->attach(weak_from_this());
}

void View::removeGestureRecognizer(const GestureRecognizerPtr& g) {
    auto it = std::find(gestures_.begin(), gestures_.end(), g);
    if (it == gestures_.end()) return;
    gestures_.erase(it);
    g->attach({});
}

// ---- touches ----

bool View::pointInside(Point p) const {
    return bounds_.contains(p);
}

ViewPtr View::hitTest(Point p) {
    // A point outside the bounds rules out the whole subtree, even a child that sticks out beyond
    // them.
    if (hidden_ || !userInteraction_ || alpha_ < 0.01 || !pointInside(p)) return nullptr;
    auto byDepth = subviewsByDepth();
    // Walks from front to back, so the topmost view under the point wins.
    for (auto it = byDepth.rbegin(); it != byDepth.rend(); ++it) {
        const auto& c = *it;
        // The reverse of one convertPoint step: with the child's frame at (10,20) and bounds
        // origin (0,5), the parent's point (13,22) becomes (3,7).
        Point cp{p.x - c->frame_.x() + c->bounds_.x(), p.y - c->frame_.y() + c->bounds_.y()};
        if (auto hit = c->hitTest(cp)) return hit;
    }
    return shared_from_this();
}

// ---- dump ----

std::string View::dumpTree() const {
    std::string out;
    dumpInto(out, 0);
    return out;
}

void View::dumpInto(std::string& out, int depth) const {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += className();
    if (!name_.empty()) out += " \"" + name_ + "\"";
    out += " (" + num(frame_.x()) + "," + num(frame_.y()) + "," + num(frame_.width()) + "," +
           num(frame_.height()) + ")";
    if (tag_ != 0) out += " tag " + std::to_string(tag_);
    if (hidden_) out += " hidden";
    if (alpha_ != 1) out += " alpha " + num(alpha_);
    if (backgroundColor_) out += " bg " + backgroundColor_->describe();
    if (!userInteraction_) out += " no-touch";
    std::string text = displayText();
    if (!text.empty()) out += " text \"" + text + "\"";
    std::string extra = describeExtra();
    if (!extra.empty()) out += " " + extra;
    if (layer_->cornerRadius() != 0 || layer_->masksToBounds() || layer_->borderWidth() != 0 ||
        layer_->zPosition() != 0 || layer_->contents())
        out += " [" + layer_->describe() + "]";
    out += "\n";
    for (const auto& l : layer_->sublayers()) {
        // Layers tied to a view are skipped, as their views print their own lines below; only
        // extra layers are listed here.
        if (l->view()) continue;
        out.append(static_cast<size_t>(depth + 1) * 2, ' ');
        out += l->describe() + "\n";
    }
    for (const auto& c : subviews_) c->dumpInto(out, depth + 1);
}

}  // namespace ui
