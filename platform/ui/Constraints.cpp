/*
 * Turns builder statements into constraint objects stored on a view, and turns those objects into
 * frames. A statement collects attributes, a relation makes one constraint per attribute, and
 * modifiers then adjust the constraints made so far. Installing merges them into the view's list
 * and resolves that view alone. A layout pass instead walks the superview's children, resolving a
 * sibling before the view that refers to it. Both routes end in the same resolver, which reduces
 * each axis to an origin and a length.
 */
#include "ui/Constraints.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace ui {

std::string attrName(Attr a) {
    switch (a) {
        case Attr::Left:
            return "left";
        case Attr::Right:
            return "right";
        case Attr::Top:
            return "top";
        case Attr::Bottom:
            return "bottom";
        case Attr::CenterX:
            return "centerX";
        case Attr::CenterY:
            return "centerY";
        case Attr::Width:
            return "width";
        case Attr::Height:
            return "height";
    }
    return "?";
}

Anchor leftOf(const ViewPtr& v) {
    return {v, Attr::Left};
}
Anchor rightOf(const ViewPtr& v) {
    return {v, Attr::Right};
}
Anchor topOf(const ViewPtr& v) {
    return {v, Attr::Top};
}
Anchor bottomOf(const ViewPtr& v) {
    return {v, Attr::Bottom};
}
Anchor centerXOf(const ViewPtr& v) {
    return {v, Attr::CenterX};
}
Anchor centerYOf(const ViewPtr& v) {
    return {v, Attr::CenterY};
}
Anchor widthOf(const ViewPtr& v) {
    return {v, Attr::Width};
}
Anchor heightOf(const ViewPtr& v) {
    return {v, Attr::Height};
}

namespace {

bool isSize(Attr a) {
    return a == Attr::Width || a == Attr::Height;
}

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string label(const ViewPtr& v) {
    if (!v) return "(gone)";
    return v->name().empty() ? v->className() : v->name();
}

double valueOf(const Rect& r, Attr a) {
    switch (a) {
        case Attr::Left:
            return r.minX();
        case Attr::Right:
            return r.maxX();
        case Attr::Top:
            return r.minY();
        case Attr::Bottom:
            return r.maxY();
        case Attr::CenterX:
            return r.midX();
        case Attr::CenterY:
            return r.midY();
        case Attr::Width:
            return r.width();
        case Attr::Height:
            return r.height();
    }
    return 0;
}

// The other view's rectangle in the coordinates the constrained view's frame lives in.
Rect rectIn(const View& other, const View& space) {
    // The superview's own rectangle starts at zero here, whatever the origin of its bounds,
    // because child frames are measured from there. A sibling's frame is already in that space;
    // other views need converting.
    if (&other == &space) return {{0, 0}, space.bounds().size};
    if (other.superview().get() == &space) return other.frame();
    return other.convertRect(other.bounds(), &space);
}

// Progress of one layout pass: busy holds the views now on the recursion stack, done those whose
// frame is final for this pass.
struct Pass {
    std::vector<const View*> done, busy;
    bool has(const std::vector<const View*>& list, const View* v) const {
        return std::find(list.begin(), list.end(), v) != list.end();
    }
};

// One axis: lead edge, trailing edge, centre and length; solved into origin and length.
void solveAxis(std::optional<double> lead, std::optional<double> trail, std::optional<double> mid,
               std::optional<double> len, double intrinsic, double& origin, double& length) {
    // Without an explicit length, two known positions give it: lead 10 and centre 60 make 2 * 50 =
    // 100. With fewer, the intrinsic size is used, and a negative intrinsic size means none, so
    // the present length stays.
    if (!len) {
        if (lead && trail)
            len = *trail - *lead;
        else if (lead && mid)
            len = 2 * (*mid - *lead);
        else if (trail && mid)
            len = 2 * (*trail - *mid);
        else
            len = intrinsic >= 0 ? intrinsic : length;
    }
    // Crossed edges give an empty view, not a negative one: lead 80 and trail 50 end as origin 80,
    // length 0.
    length = std::max(0.0, *len);
    // Precedence is lead, trail, centre, so with a lead and a length any trailing edge is ignored.
    // With no position at all the origin keeps its present value.
    if (lead)
        origin = *lead;
    else if (trail)
        origin = *trail - length;
    else if (mid)
        origin = *mid - length / 2;
}

// A null pass means a single view is being resolved: siblings are then read at their present
// frames and not resolved first.
void resolveIn(View& v, const View& space, Pass* pass) {
    if (pass) pass->busy.push_back(&v);
    std::map<Attr, double> known;
    for (const auto& c : v.constraints()) {
        double value = c->constant();
        if (c->target() != Constraint::Target::Constant) {
            auto other = c->secondView();
            // When the other view no longer exists only this constraint drops out; the rest still
            // apply. In a cycle the busy check stops the recursion, and the view already under way
            // is read at its present frame.
            if (!other) continue;
            // A sibling placed by constraints is resolved first in the same pass.
            if (pass && other->superview().get() == &space && !other->constraints().empty() &&
                !pass->has(pass->done, other.get()) && !pass->has(pass->busy, other.get()))
                resolveIn(*other, space, pass);
            value = valueOf(rectIn(*other, space), c->secondAttr()) * c->multiplier() + c->constant();
        } else if (!isSize(c->firstAttr())) {
            // A bare number can fix a width or height but not a position, so such a constraint is
            // skipped.
            continue;
        }
        // One value is kept per attribute, so the constraint installed last wins.
        known[c->firstAttr()] = value;
    }
    auto get = [&](Attr a) -> std::optional<double> {
        auto it = known.find(a);
        return it == known.end() ? std::nullopt : std::optional<double>(it->second);
    };
    Rect f = v.frame();
    Size intrinsic = v.intrinsicContentSize();
    double x = f.x(), w = f.width(), y = f.y(), h = f.height();
    solveAxis(get(Attr::Left), get(Attr::Right), get(Attr::CenterX), get(Attr::Width), intrinsic.width, x, w);
    solveAxis(get(Attr::Top), get(Attr::Bottom), get(Attr::CenterY), get(Attr::Height), intrinsic.height, y,
              h);
    v.setFrame({x, y, w, h});
    if (pass) {
        pass->busy.erase(std::find(pass->busy.begin(), pass->busy.end(), &v));
        pass->done.push_back(&v);
    }
}

}  // namespace

ViewPtr Constraint::secondView() const {
    if (target_ == Target::Superview) {
        // Looked up at each call, so the constraint follows the view when it moves to another
        // superview.
        auto f = first_.lock();
        return f ? f->superview() : nullptr;
    }
    return second_.lock();
}

void Constraint::setConstant(double c) {
    constant_ = c;
    if (auto f = first_.lock())
        if (auto s = f->superview()) s->setNeedsLayout();
}

void Constraint::uninstall() {
    installed_ = false;
    auto f = first_.lock();
    if (!f) return;
    auto& list = f->constraints_;
    // The pointer from shared_from_this keeps this object alive through the erase, even if the
    // list held the last other reference. After it only the local f is used.
    list.erase(std::remove(list.begin(), list.end(), shared_from_this()), list.end());
    if (auto s = f->superview()) s->setNeedsLayout();
}

// A different multiplier counts as a different relation, so an update with a new multiplier adds a
// constraint beside the old one, and the later one wins when resolved.
bool Constraint::sameRelation(const Constraint& o) const {
    return attr_ == o.attr_ && target_ == o.target_ && secondAttr_ == o.secondAttr_ &&
           multiplier_ == o.multiplier_ && (target_ != Target::View || second_.lock() == o.second_.lock());
}

std::string Constraint::describe() const {
    std::string out = attrName(attr_) + " = ";
    if (target_ == Target::Constant) return out + num(constant_);
    out += (target_ == Target::Superview ? std::string("superview") : label(second_.lock())) + "." +
           attrName(secondAttr_);
    if (multiplier_ != 1) out += " x " + num(multiplier_);
    if (constant_ > 0) out += " + " + num(constant_);
    if (constant_ < 0) out += " - " + num(-constant_);
    return out;
}

// The target travels as an int because the header defines this class before Constraint and its
// enum. A null secondAttr pairs each attribute with the same one on the other side.
ConstraintMaker::Item& ConstraintMaker::Item::relate(int target, const std::weak_ptr<View>& second,
                                                     const Attr* secondAttr, double c) {
    for (Attr a : attrs_) {
        auto k = std::make_shared<Constraint>(view_, a);
        k->target_ = static_cast<Constraint::Target>(target);
        k->second_ = second;
        k->secondAttr_ = secondAttr ? *secondAttr : a;
        k->constant_ = c;
        made_.push_back(k);
    }
    return *this;
}

ConstraintMaker::Item& ConstraintMaker::Item::equalTo(double c) {
    for (Attr a : attrs_) {
        auto k = std::make_shared<Constraint>(view_, a);
        k->target_ = isSize(a) ? Constraint::Target::Constant : Constraint::Target::Superview;
        k->secondAttr_ = a;
        k->constant_ = c;
        made_.push_back(k);
    }
    return *this;
}

ConstraintMaker::Item& ConstraintMaker::Item::equalTo(Size s) {
    for (Attr a : attrs_) {
        // Edges and centres named in the statement are ignored; the new constraints keep their
        // default Constant target.
        if (!isSize(a)) continue;
        auto k = std::make_shared<Constraint>(view_, a);
        k->constant_ = a == Attr::Width ? s.width : s.height;
        made_.push_back(k);
    }
    return *this;
}

ConstraintMaker::Item& ConstraintMaker::Item::equalTo(const ViewPtr& v) {
    return relate(static_cast<int>(Constraint::Target::View), v, nullptr, 0);
}

ConstraintMaker::Item& ConstraintMaker::Item::equalTo(const Anchor& a) {
    return relate(static_cast<int>(Constraint::Target::View), a.view, &a.attr, 0);
}

ConstraintMaker::Item& ConstraintMaker::Item::equalToSuperview() {
    return relate(static_cast<int>(Constraint::Target::Superview), {}, nullptr, 0);
}

// Changes only constraints already made, so it must follow the relation. It affects each attribute
// in the statement, and repeated calls add up.
ConstraintMaker::Item& ConstraintMaker::Item::offset(double c) {
    for (auto& k : made_) k->constant_ += c;
    return *this;
}

// For edges tied to a superview 320 wide, an inset of 8 puts left at 8 and right at 312; a width
// tied to it becomes 304, less 8 on both sides. Centres stay put.
ConstraintMaker::Item& ConstraintMaker::Item::inset(double c) {
    for (auto& k : made_) {
        Attr a = k->attr_;
        if (a == Attr::Left || a == Attr::Top)
            k->constant_ += c;
        else if (a == Attr::Right || a == Attr::Bottom)
            k->constant_ -= c;
        else if (isSize(a))
            k->constant_ -= 2 * c;
    }
    return *this;
}

// Order matters for fixed sizes: 100 with offset 10 and then multiplier 0.5 gives 55, the other
// way round 60. Relative constraints scale only the other view's value, leaving the offset alone.
ConstraintMaker::Item& ConstraintMaker::Item::multipliedBy(double m) {
    for (auto& k : made_) {
        if (k->target_ == Constraint::Target::Constant)
            k->constant_ *= m;
        else
            k->multiplier_ *= m;
    }
    return *this;
}

std::vector<ConstraintPtr> ConstraintMaker::all() const {
    std::vector<ConstraintPtr> out;
    for (const auto& i : items_) out.insert(out.end(), i.made_.begin(), i.made_.end());
    return out;
}

void applyConstraints(View& superview) {
    Pass pass;
    // A copy, so the loop stays valid if setting a frame changes the list of children. Views
    // already resolved through a sibling's recursion are skipped.
    auto subs = superview.subviews();
    for (const auto& v : subs)
        if (!v->constraints().empty() && !pass.has(pass.done, v.get())) resolveIn(*v, superview, &pass);
}

void resolveConstraints(View& view) {
    auto s = view.superview();
    // A view without a superview keeps its frame, since there is no space to resolve in.
    if (s && !view.constraints().empty()) resolveIn(view, *s, nullptr);
}

// ---- View's builder entry points ----

std::vector<ConstraintPtr> View::install(const std::function<void(ConstraintMaker&)>& build, int mode) {
    assertMainThread();
    // Mode 0 appends, 1 updates matching constraints, 2 replaces them all. Removal comes before
    // the build callback, which therefore sees an empty list.
    if (mode == 2) removeAllConstraints();
    ConstraintMaker maker(weak_from_this());
    build(maker);
    std::vector<ConstraintPtr> result;
    for (auto& c : maker.all()) {
        if (mode == 1) {
            auto same = std::find_if(constraints_.begin(), constraints_.end(),
                                     [&](const ConstraintPtr& e) { return e->sameRelation(*c); });
            // Only the constant is taken over and the installed object is returned, so handles
            // kept by callers stay current. The search also covers constraints appended earlier in
            // this same call.
            if (same != constraints_.end()) {
                (*same)->constant_ = c->constant_;
                result.push_back(*same);
                continue;
            }
        }
        c->installed_ = true;
        constraints_.push_back(c);
        result.push_back(c);
    }
    translatesAutoresizing_ = false;
    // Places the view at once; the superview's pass below then also settles siblings that depend
    // on it.
    resolveConstraints(*this);
    if (auto s = superview()) s->setNeedsLayout();
    return result;
}

std::vector<ConstraintPtr> View::makeConstraints(const std::function<void(ConstraintMaker&)>& build) {
    return install(build, 0);
}

std::vector<ConstraintPtr> View::updateConstraints(const std::function<void(ConstraintMaker&)>& build) {
    return install(build, 1);
}

std::vector<ConstraintPtr> View::remakeConstraints(const std::function<void(ConstraintMaker&)>& build) {
    return install(build, 2);
}

// Handles held elsewhere survive but report themselves as not installed. The frame stays as it is
// and no layout is requested here.
void View::removeAllConstraints() {
    for (auto& c : constraints_) c->installed_ = false;
    constraints_.clear();
}

}  // namespace ui
