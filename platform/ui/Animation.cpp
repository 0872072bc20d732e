/*
 * Groups the property changes made inside a block into one transaction with a shared timing and
 * completion. The innermost open block sits on top of a stack, where views' changes find it and
 * are recorded on their layers. A timer, or an earlier cancellation, then finishes the
 * transaction.
 */
#include "ui/Animation.h"

#include <vector>

#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"

namespace ui {

namespace {
// Open blocks, innermost last; a null entry is a performWithoutAnimation scope.
std::vector<std::shared_ptr<AnimationTransaction>>& openBlocks() {
    static std::vector<std::shared_ptr<AnimationTransaction>> blocks;
    return blocks;
}
}  // namespace

void AnimationTransaction::finish(bool finished) {
    // The timer still fires after an early cancellation; this makes that second call do nothing.
    if (done) return;
    done = true;
    for (auto& [weak, key] : records) {
        auto layer = weak.lock();
        if (!layer) continue;
        auto& anims = layer->animations_;
        for (auto it = anims.begin(); it != anims.end(); ++it) {
            // A later block may have replaced the animation under the same key, and that one must
            // stay.
            if (it->first == key && it->second.transaction.get() == this) {
                anims.erase(it);
                break;
            }
        }
    }
    records.clear();
    auto done_ = std::move(completion);
    if (!done_) return;
    // A cancelled block's completion is queued to main, so it does not run inside the code that
    // removed the animation. Without a runtime there is no loop to queue on and it runs directly.
    if (finished || !fnd::Runtime::installed())
        done_(finished);
    else
        fnd::dispatchMain([done_] { done_(false); });
}

void animate(double duration, double delay, Curve curve, const std::function<void()>& changes,
             std::function<void(bool)> completion) {
    auto t = std::make_shared<AnimationTransaction>();
    t->completion = std::move(completion);
    t->duration = duration;
    t->delay = delay;
    t->curve = curve;
    openBlocks().push_back(t);
    if (changes) changes();
    openBlocks().pop_back();
    // A delay of 0.1 and a duration of 0.3 finish after 0.4 seconds. The timer's reference keeps
    // the transaction alive until then.
    fnd::dispatchAfter(delay + duration, [t] { t->finish(true); });
}

void performWithoutAnimation(const std::function<void()>& changes) {
    openBlocks().push_back(nullptr);
    changes();
    openBlocks().pop_back();
}

bool insideAnimationBlock() {
    // A null on top hides any block below it, which is how performWithoutAnimation works when
    // nested.
    return !openBlocks().empty() && openBlocks().back();
}

void recordAnimatedChange(Layer& layer, const std::string& key, AnimValue from, AnimValue to) {
    if (!insideAnimationBlock() || from == to) return;
    auto& t = openBlocks().back();
    Animation a;
    a.keyPath = key;
    a.from = std::move(from);
    a.to = std::move(to);
    a.duration = t->duration;
    a.delay = t->delay;
    a.curve = t->curve;
    a.transaction = t;
    // A second change of the same key in one block keeps the first starting value.
    if (auto* old = layer.animationForKey(key); old && old->transaction == t) a.from = old->from;
    // Changing opacity from 0 to 1 and then to 0.5 in one block leaves a single animation from 0
    // to 0.5.
    auto it = std::find_if(layer.animations_.begin(), layer.animations_.end(),
                           [&](const auto& e) { return e.first == key; });
    if (it != layer.animations_.end()) layer.animations_.erase(it);  // replaced, not cancelled
    layer.addAnimation(std::move(a), key);
    t->records.emplace_back(layer.weak_from_this(), key);
}

}  // namespace ui
