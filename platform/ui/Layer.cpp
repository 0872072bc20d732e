/*
 * Keeps the layer tree and each layer's animations by key. Parents own their sublayers through
 * shared pointers and children point back weakly, so the tree holds no ownership cycle. An added
 * animation is stamped with a start time and a fresh id; a finite one outside a transaction also
 * gets a timer that ends it through dropAnimation, while early removal goes through
 * removeAnimation.
 */
#include "ui/Layer.h"

#include <algorithm>
#include <cstdio>

#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "ui/Animation.h"

namespace ui {

std::vector<LayerPtr> Layer::sublayersByDepth() const {
    auto out = sublayers_;
    // The sort must be stable: layers of equal z position keep their order in the tree. It works
    // on a copy, so sublayers_ is unchanged.
    std::stable_sort(out.begin(), out.end(),
                     [](const LayerPtr& a, const LayerPtr& b) { return a->zPosition() < b->zPosition(); });
    return out;
}

namespace {
unsigned long long nextAnimationId = 1;

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

double Animation::activeDuration() const {
    if (repeatCount == kForever) return kForever;
    double once = duration * (autoreverses ? 2 : 1);
    // A repeat count of 0 still means one run. With duration 0.25, autoreverse, delay 0.5 and 3
    // repeats, one pass takes 0.5 and the total is 0.5 + 0.5 * 3 = 2 seconds.
    return delay + once * std::max(1.0, repeatCount);
}

void Layer::addSublayer(const LayerPtr& layer) {
    insertSublayer(layer, sublayers_.size());
}

void Layer::insertSublayer(const LayerPtr& layer, size_t index) {
    if (!layer || layer.get() == this) return;
    layer->removeFromSuperlayer();
    // Clamped only after the removal, which may have shortened this same list. Adding A again to
    // [A, B, C] arrives with index 3, finds two layers left and inserts at 2, giving [B, C, A].
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->superlayer_ = weak_from_this();
}

void Layer::removeFromSuperlayer() {
    auto parent = superlayer_.lock();
    // Cleared before the erase, which may release the last reference to this layer; no member is
    // touched after it.
    superlayer_.reset();
    if (!parent) return;
    auto& subs = parent->sublayers_;
    subs.erase(
        std::remove_if(subs.begin(), subs.end(), [this](const LayerPtr& l) { return l.get() == this; }),
        subs.end());
}

void Layer::addAnimation(Animation animation, const std::string& key) {
    // Keeps keys unique, and ends the replaced animation as removed early.
    removeAnimation(key);
    animation.beginTime = fnd::Runtime::installed() ? fnd::now() : 0;
    animation.id = nextAnimationId++;
    animation.keyPath = animation.keyPath.empty() ? key : animation.keyPath;
    // This and the next two values are read now because the animation is moved into the list
    // before they are used.
    const double active = animation.activeDuration();
    const bool own = !animation.transaction;  // block animations end with their block
    const auto id = animation.id;
    animations_.emplace_back(key, std::move(animation));
    if (own && active != Animation::kForever && fnd::Runtime::installed()) {
        // A weak reference, so a pending timer does not keep a discarded layer alive.
        std::weak_ptr<Layer> weak = weak_from_this();
        fnd::dispatchAfter(active, [weak, key, id] {
            if (auto self = weak.lock()) self->dropAnimation(key, id, true);
        });
    }
}

void Layer::dropAnimation(const std::string& key, unsigned long long id, bool finished) {
    // Matching the id as well as the key makes the timer of a replaced animation find nothing, so
    // it cannot end its successor.
    auto it = std::find_if(animations_.begin(), animations_.end(),
                           [&](const auto& a) { return a.first == key && a.second.id == id; });
    if (it == animations_.end()) return;
    // Copied before the erase destroys it, and called last because the callback may change
    // animations_ and invalidate the iterator.
    auto stop = it->second.didStop;
    if (!finished || it->second.removedOnCompletion) animations_.erase(it);
    if (stop) stop(finished);
}

// The pointer leads into the animations_ vector, so adding or removing an animation can invalidate
// it.
const Animation* Layer::animationForKey(const std::string& key) const {
    for (const auto& [k, a] : animations_)
        if (k == key) return &a;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& a : animations_) keys.push_back(a.first);
    return keys;
}

void Layer::removeAnimation(const std::string& key) {
    auto it =
        std::find_if(animations_.begin(), animations_.end(), [&](const auto& a) { return a.first == key; });
    if (it == animations_.end()) return;
    // Taken out of the list before anything is notified, so the list is already up to date by
    // then.
    Animation removed = std::move(it->second);
    animations_.erase(it);
    if (removed.transaction) {
        // Removing one animation of a block ends the whole block as unfinished, unless it is
        // already done.
        if (!removed.transaction->done) removed.transaction->finish(false);
    } else if (removed.didStop && fnd::Runtime::installed()) {
        // Posted rather than called here, so the callback does not run in the middle of the
        // caller's changes.
        fnd::dispatchMain([stop = removed.didStop] { stop(false); });
    }
}

void Layer::removeAllAnimations() {
    while (!animations_.empty()) removeAnimation(animations_.front().first);
}

std::string Layer::describe() const {
    std::string out = "layer" + (name_.empty() ? "" : " \"" + name_ + "\"");
    if (cornerRadius_ != 0) out += " corner " + num(cornerRadius_);
    if (masksToBounds_) out += " clips";
    if (borderWidth_ != 0) out += " border " + num(borderWidth_) + " " + borderColor_.describe();
    if (zPosition_ != 0) out += " z " + num(zPosition_);
    if (contents_) out += " contents " + contents_->describe();
    return out;
}

DisplayList ShapeLayer::displayList() const {
    // The origin is zero because the path is in the layer's own coordinates, not its parent's.
    GraphicsContext ctx(Rect{{0, 0}, frame().size});
    if (fillColor_) {
        ctx.setFillColor(*fillColor_);
        ctx.fillPath(path_);
    }
    // Stroked after the fill so the line lies on top of it.
    if (strokeColor_ && lineWidth_ > 0) {
        ctx.setStrokeColor(*strokeColor_);
        ctx.setLineWidth(lineWidth_);
        ctx.strokePath(path_);
    }
    return ctx.takeDisplayList();
}

std::string ShapeLayer::describe() const {
    std::string out = "shape " + path_.describe();
    if (fillColor_) out += " fill " + fillColor_->describe();
    if (strokeColor_) out += " stroke " + strokeColor_->describe() + " w" + num(lineWidth_);
    if (strokeEnd_ != 1) out += " strokeEnd " + num(strokeEnd_);
    return out;
}

}  // namespace ui
