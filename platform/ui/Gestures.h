#pragma once
// Gesture recognisers and the touch driver. Touches are driven by tests and the app host: a
// recogniser is fed states and locations, and tap() delivers a tap the way a finger would
// (only to a visible, interactive view that nothing covers).

#include <memory>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "ui/Action.h"
#include "ui/Geometry.h"

namespace ui {

class View;
using ViewPtr = std::shared_ptr<View>;

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    using Action = TargetAction<GestureRecognizer>;

    virtual ~GestureRecognizer() = default;

    template <class T, class F>
    void addTarget(const std::shared_ptr<T>& target, std::string action, F fn) {
        Action a;
        a.name = std::move(action);
        a.target = target;
        a.hasTarget = true;
        a.call = bindAction<GestureRecognizer>(target, std::move(fn));
        actions_.push_back(std::move(a));
    }
    // A null target matches all, an empty name all names.
    void removeTarget(const std::shared_ptr<void>& target, const std::string& action);
    const std::vector<Action>& actions() const { return actions_; }

    ViewPtr view() const { return view_.lock(); }
    State state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool cancelsTouchesInView() const { return cancelsTouches_; }
    void setCancelsTouchesInView(bool c) { cancelsTouches_ = c; }
    // A value the page sets on the recogniser and reads back in its action.
    const fnd::Value& payload() const { return payload_; }
    void setPayload(fnd::Value v) { payload_ = std::move(v); }

    // Where the touch is, in the given view's coordinates (nullptr: the window).
    Point locationInView(const View* v) const;

    // Drives the recogniser: the state and the location in its view's coordinates. Continuous
    // recognisers fire their actions on began, changed, ended and cancelled; discrete ones only
    // when recognised (ended). Disabled recognisers ignore it.
    virtual void feed(State state, Point locationInView);
    virtual bool isContinuous() const { return false; }
    virtual std::string kind() const = 0;

    // Internal: the view sets itself.
    void attach(std::weak_ptr<View> view) { view_ = std::move(view); }

  protected:
    void fire();

  private:
    std::weak_ptr<View> view_;
    std::vector<Action> actions_;
    State state_ = State::Possible;
    Point windowLocation_;
    bool enabled_ = true;
    bool cancelsTouches_ = true;
    fnd::Value payload_;
};

class TapGestureRecognizer : public GestureRecognizer {
  public:
    static std::shared_ptr<TapGestureRecognizer> create() { return std::make_shared<TapGestureRecognizer>(); }
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    // A tap of `taps` taps with `touches` fingers; fires only when both match what is required.
    bool tap(Point locationInView, int taps = 1, int touches = 1);
    std::string kind() const override { return "tap"; }
};

class LongPressGestureRecognizer : public GestureRecognizer {
  public:
    static std::shared_ptr<LongPressGestureRecognizer> create() {
        return std::make_shared<LongPressGestureRecognizer>();
    }
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;
    bool isContinuous() const override { return true; }
    std::string kind() const override { return "longPress"; }
};

class SwipeGestureRecognizer : public GestureRecognizer {
  public:
    enum Direction : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };
    static std::shared_ptr<SwipeGestureRecognizer> create() {
        return std::make_shared<SwipeGestureRecognizer>();
    }
    unsigned direction = Right;
    int numberOfTouchesRequired = 1;
    // A swipe in the given direction; fires when it is one the recogniser accepts.
    bool swipe(unsigned direction, Point locationInView);
    std::string kind() const override { return "swipe"; }
};

class PanGestureRecognizer : public GestureRecognizer {
  public:
    static std::shared_ptr<PanGestureRecognizer> create() { return std::make_shared<PanGestureRecognizer>(); }
    // Movement since the pan began, in the view's coordinates.
    Point translation() const { return translation_; }
    void setTranslation(Point t) { translation_ = t; }
    Point velocity() const { return velocity_; }
    // One step of a pan: the state, the touch location and the movement so far.
    void pan(State state, Point locationInView, Point translation, Point velocity = {});
    bool isContinuous() const override { return true; }
    std::string kind() const override { return "pan"; }

  private:
    Point translation_;
    Point velocity_;
};

// Touch driver. A tap at the view's centre (or a point in its coordinates): hit-tests the
// view's tree there; the touch goes to the deepest view hit and from it upwards to the first
// enabled tap recogniser or enabled control, which fires (a control sends touch-down and
// touch-up-inside). False when the view is hidden, transparent, not interactive, covered, or
// nothing handles the tap.
bool tap(const ViewPtr& view);
bool tapAt(const ViewPtr& view, Point locationInView);

}  // namespace ui
