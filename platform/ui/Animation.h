#pragma once
// Block animations on the installed clock. Inside `changes` the model values change at once;
// each animatable change is recorded on the view's layer by key ("position", "bounds",
// "opacity", "backgroundColor"). The completion runs after delay + duration with finished true,
// or sooner with false when an animation of the block is removed (removeAllAnimations).

#include <functional>

#include "ui/Layer.h"

namespace ui {

struct AnimationTransaction {
    std::function<void(bool)> completion;
    double duration = 0, delay = 0;
    Curve curve = Curve::EaseInOut;
    bool done = false;
    std::vector<std::pair<std::weak_ptr<Layer>, std::string>> records;
    // Removes what is left of the block's records and runs the completion once.
    void finish(bool finished);
};

void animate(double duration, double delay, Curve curve, const std::function<void()>& changes,
             std::function<void(bool finished)> completion = {});
inline void animate(double duration, const std::function<void()>& changes,
                    std::function<void(bool finished)> completion = {}) {
    animate(duration, 0, Curve::EaseInOut, changes, std::move(completion));
}
// Runs changes with no animation even inside an animation block.
void performWithoutAnimation(const std::function<void()>& changes);
// True inside the changes of an animation block.
bool insideAnimationBlock();
// Records a property change on a layer when inside an animation block (views call this).
void recordAnimatedChange(Layer& layer, const std::string& key, AnimValue from, AnimValue to);

}  // namespace ui
