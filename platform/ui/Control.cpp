/*
 * Keeps a control's list of wired actions and its state flags, and turns a tap into calls. Wiring
 * from every overload ends in one list, which sendActions walks by event mask in the order added.
 * The flag setters ask for a redraw when a flag really changes. Sending needs a control owned by a
 * shared_ptr, since it takes shared_from_this.
 */
#include "ui/Control.h"

#include <algorithm>

namespace ui {

void Control::addAction(std::string action, std::function<void(Control&)> fn, unsigned events) {
    Action a;
    a.name = std::move(action);
    a.events = events;
    a.call = std::move(fn);
    addAction(std::move(a));
}

void Control::addAction(Action a) {
    // The same target, name and events twice is one wiring.
    for (auto& e : actions_) {
        // Neither target ordering before the other means the same owner, which also holds for
        // expired targets and for two actions without a target. A match swaps the callback in
        // place, so the action keeps its turn.
        if (e.name == a.name && e.hasTarget == a.hasTarget && !e.target.owner_before(a.target) &&
            !a.target.owner_before(e.target) && e.events == a.events) {
            e.call = std::move(a.call);
            return;
        }
    }
    actions_.push_back(std::move(a));
}

void Control::removeTarget(const std::shared_ptr<void>& target, const std::string& action, unsigned events) {
    std::erase_if(actions_, [&](Action& a) {
        // An expired target locks to null, so its wiring matches only when the caller passes a
        // null target.
        bool targetMatches = !target || (a.hasTarget && a.target.lock() == target);
        bool nameMatches = action.empty() || a.name == action;
        if (!targetMatches || !nameMatches || !(a.events & events)) return false;
        a.events &= ~events;
        return a.events == 0;
    });
}

std::vector<std::string> Control::actionNames(unsigned events) const {
    std::vector<std::string> out;
    for (const auto& a : actions_)
        if (a.events & events) out.push_back(a.name);
    return out;
}

void Control::sendActions(unsigned events) {
    assertMainThread();
    // Holds the control until the loop ends, even if an action drops the last outside reference.
    auto self = shared_from_this();
    auto copy = actions_;  // an action may rewire the control
    for (auto& a : copy)
        if ((a.events & events) && a.call) a.call(*this);
}

void Control::handleTap(Point) {
    auto self = shared_from_this();
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
    // The highlight goes before touch-up-inside, so those actions already see the resting state.
    setHighlighted(false);
    sendActions(ControlEvent::TouchUpInside);
}

void Control::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    setNeedsDisplay();
}

void Control::setSelected(bool s) {
    if (s == selected_) return;
    selected_ = s;
    setNeedsDisplay();
}

void Control::setHighlighted(bool h) {
    if (h == highlighted_) return;
    highlighted_ = h;
    setNeedsDisplay();
}

ControlState Control::state() const {
    if (!enabled_) return ControlState::Disabled;
    if (highlighted_) return ControlState::Highlighted;
    if (selected_) return ControlState::Selected;
    return ControlState::Normal;
}

std::string Control::describeExtra() const {
    std::string out;
    if (!enabled_) out += "disabled";
    if (selected_) out += out.empty() ? "selected" : " selected";
    return out;
}

std::string Control::stateWords() const {
    std::string out;
    if (!enabled_) addWord(out, "disabled");
    if (selected_) addWord(out, "selected");
    return out;
}

std::string Control::describe() const {
    std::string out = View::describe();
    addWord(out, stateWords());
    return out;
}

}  // namespace ui
