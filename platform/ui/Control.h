#pragma once
// The base of buttons, switches, sliders and the other controls: state flags and target–action.

#include <string>
#include <vector>

#include "foundation/Value.h"
#include "ui/Action.h"
#include "ui/View.h"

namespace ui {

namespace ControlEvent {
enum : unsigned {
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
    AllTouchEvents = 0x00000FFFu,
    AllEditingEvents = 0x000F0000u,
    AllEvents = 0xFFFFFFFFu,
};
}

// Control states; a look set for Normal serves every state that has none of its own.
enum class ControlState : unsigned { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

class Control : public View {
  public:
    using Action = TargetAction<Control>;
    using View::View;

    static std::shared_ptr<Control> create(Rect frame = {}) { return make<Control>(frame); }

    // The target may be any shared object: a page, or another page's child.
    template <class T, class F>
    void addTarget(const std::shared_ptr<T>& target, std::string action, F fn, unsigned events) {
        Action a;
        a.name = std::move(action);
        a.target = target;
        a.hasTarget = true;
        a.events = events;
        a.call = bindAction<Control>(target, std::move(fn));
        addAction(std::move(a));
    }
    // A member function of the target: taking nothing, the control, or the control as its own
    // class (then called only when the sender is of that class).
    template <class T, class P, class S>
    requires std::is_base_of_v<Control, S>
    void addTarget(const std::shared_ptr<T>& target, std::string action, void (P::*fn)(S&), unsigned events) {
        addTarget(
            target, std::move(action),
            [fn](T& t, Control& control) {
                if (auto* sender = dynamic_cast<S*>(&control)) (t.*fn)(*sender);
            },
            events);
    }
    template <class T, class P>
    void addTarget(const std::shared_ptr<T>& target, std::string action, void (P::*fn)(), unsigned events) {
        addTarget(
            target, std::move(action), [fn](T& t) { (t.*fn)(); }, events);
    }
    // An action with no target object.
    void addAction(std::string action, std::function<void(Control&)> fn, unsigned events);
    // Removes matching actions: a null target matches all targets, an empty name all names.
    void removeTarget(const std::shared_ptr<void>& target, const std::string& action, unsigned events);
    const std::vector<Action>& actions() const { return actions_; }
    // The names wired to any of the events, in the order added.
    std::vector<std::string> actionNames(unsigned events) const;
    // Fires every action wired to any of the events, as a touch would (enabled or not: the
    // toolkit's touch driver checks that).
    void sendActions(unsigned events);

    // What a finger's tap does (the touch driver calls it): touch-down, then touch-up-inside.
    // Switches, segments and page dots also change their value and send value-changed.
    virtual void handleTap(Point locationInView);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool e);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool s);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool h);
    // Disabled wins over highlighted, highlighted over selected.
    ControlState state() const;

    // A value a page carries on the control (an order code, a phone number).
    const fnd::Value& payload() const { return payload_; }
    void setPayload(fnd::Value v) { payload_ = std::move(v); }

    std::string describeExtra() const override;
    std::string describe() const override;

  protected:
    // "disabled", "selected", for describe().
    std::string stateWords() const;

  public:
  private:
    void addAction(Action a);
    std::vector<Action> actions_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    fnd::Value payload_;
};

using ControlPtr = std::shared_ptr<Control>;

}  // namespace ui
