/*
 * Feeds touches to gesture recognisers and routes a tap through the view tree. The recogniser
 * types end in feed, which records state and location and then fires the actions. tapAt works from
 * the other side: it finds the deepest view under the point and climbs until a tap recogniser or
 * control takes the touch.
 */
#include "ui/Gestures.h"

#include <algorithm>

#include "ui/Control.h"
#include "ui/View.h"

namespace ui {

void GestureRecognizer::removeTarget(const std::shared_ptr<void>& target, const std::string& action) {
    // An action whose target has died matches only a null target.
    std::erase_if(actions_, [&](const Action& a) {
        return (!target || a.target.lock() == target) && (action.empty() || a.name == action);
    });
}

Point GestureRecognizer::locationInView(const View* v) const {
    if (!v) return windowLocation_;
    return v->convertPointFrom(windowLocation_, nullptr);
}

void GestureRecognizer::feed(State state, Point locationInView) {
    if (!enabled_) return;
    state_ = state;
    auto v = view();
    // Kept in window coordinates so that an action can ask for the location in any view. Without a
    // view, the point is taken as it is.
    windowLocation_ = v ? v->convertPoint(locationInView, nullptr) : locationInView;
    bool fires = isContinuous() ? (state == State::Began || state == State::Changed ||
                                   state == State::Ended || state == State::Cancelled)
                                : state == State::Ended;
    if (fires) fire();
    if (state == State::Ended || state == State::Cancelled || state == State::Failed) {
        // A discrete recogniser is ready again at once; a continuous one keeps its final state.
        if (!isContinuous()) state_ = State::Possible;
    }
}

void GestureRecognizer::fire() {
    // Holds the recogniser alive while actions run, so it must be owned by a shared_ptr. The
    // copied list lets an action add or remove targets safely; changes count from the next firing.
    auto self = shared_from_this();
    auto copy = actions_;
    for (auto& a : copy)
        if (a.call) a.call(*this);
}

bool TapGestureRecognizer::tap(Point locationInView, int taps, int touches) {
    if (!isEnabled() || taps != numberOfTapsRequired || touches != numberOfTouchesRequired) return false;
    feed(State::Ended, locationInView);
    return true;
}

bool SwipeGestureRecognizer::swipe(unsigned dir, Point locationInView) {
    // Directions are bits: Right and Left together are 3, which accepts Left (2) but not Up (4).
    if (!isEnabled() || !(direction & dir)) return false;
    feed(State::Ended, locationInView);
    return true;
}

void PanGestureRecognizer::pan(State state, Point locationInView, Point translation, Point velocity) {
    // Set before feed, because the actions it fires read them.
    translation_ = translation;
    velocity_ = velocity;
    feed(state, locationInView);
}

bool tap(const ViewPtr& view) {
    if (!view) return false;
    Rect b = view->bounds();
    return tapAt(view, {b.x() + b.width() / 2, b.y() + b.height() / 2});
}

bool tapAt(const ViewPtr& view, Point locationInView) {
    if (!view || !view->isVisible()) return false;
    runPendingPasses();
    auto root = view->rootView();
    Point inRoot = root->convertPointFrom(locationInView, view.get());
    // The root itself is placed by its frame; hitTest works in its own coordinates.
    Point local{inRoot.x, inRoot.y};
    auto hit = root->hitTest(local);
    // A hit outside the view's own subtree means something else covers that point.
    if (!hit || !hit->isDescendantOf(view.get())) return false;
    for (auto v = hit; v; v = v->superview()) {
        for (const auto& g : v->gestureRecognizers()) {
            auto t = std::dynamic_pointer_cast<TapGestureRecognizer>(g);
            // The first enabled tap recogniser ends the climb even if it declines, for example
            // because it needs two taps. On the same view it comes before the control.
            if (t && t->isEnabled()) return t->tap(v->convertPointFrom(locationInView, view.get()));
        }
        if (auto c = std::dynamic_pointer_cast<Control>(v)) {
            // A disabled control stops the tap rather than passing it to its parents.
            if (!c->isEnabled()) return false;
            c->handleTap(c->convertPointFrom(locationInView, view.get()));
            return true;
        }
    }
    return false;
}

}  // namespace ui
