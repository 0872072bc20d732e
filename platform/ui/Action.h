#pragma once
// Target–action records shared by controls and gesture recognisers. Every action carries its
// name ("login:", "menuClick:") so tests and the host can see what is wired; the target is held
// weakly and an action whose target is gone does nothing.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace ui {

template <class Sender>
struct TargetAction {
    std::string name;
    std::weak_ptr<void> target;
    bool hasTarget = false;  // false: an action bound to no object
    unsigned events = 0;     // controls only
    std::function<void(Sender&)> call;
};

// Binds fn(target&, sender&) or fn(target&) to a weakly held target.
template <class Sender, class T, class F>
std::function<void(Sender&)> bindAction(const std::shared_ptr<T>& target, F fn) {
    std::weak_ptr<T> weak = target;
    return [weak, fn = std::move(fn)](Sender& sender) {
        auto t = weak.lock();
        if (!t) return;
        if constexpr (std::is_invocable_v<F&, T&, Sender&>)
            fn(*t, sender);
        else {
            static_assert(std::is_invocable_v<F&, T&>, "an action takes (Target&, Sender&) or (Target&)");
            (void)sender;
            fn(*t);
        }
    };
}

}  // namespace ui
