#pragma once
// The constraint builder and resolver. A view's constraints relate one of its attributes (an
// edge, a centre, its width or height) to an attribute of its superview or of another view:
//     value = other × multiplier + constant
// or to a fixed size. Installing constraints turns the view's autoresizing off, resolves its
// frame at once from the present frames of what it refers to (so sizes read right after are the
// resolved ones), and again in every layout pass of its superview.
//
//     logo->makeConstraints([&](ui::ConstraintMaker& make) {
//         make.top().equalTo(100);               // superview's top + 100
//         make.centerX().equalToSuperview();
//         make.width().height().equalTo(100);    // fixed size
//     });
//     row->makeConstraints([&](ui::ConstraintMaker& make) {
//         make.top().equalTo(ui::bottomOf(logo)).offset(20);
//         make.left().right().equalToSuperview();
//     });

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

enum class Attr { Left, Right, Top, Bottom, CenterX, CenterY, Width, Height };

std::string attrName(Attr a);

// An attribute of a given view, as the other side of a constraint.
struct Anchor {
    std::weak_ptr<View> view;
    Attr attr;
};
Anchor leftOf(const ViewPtr& v);
Anchor rightOf(const ViewPtr& v);
Anchor topOf(const ViewPtr& v);
Anchor bottomOf(const ViewPtr& v);
Anchor centerXOf(const ViewPtr& v);
Anchor centerYOf(const ViewPtr& v);
Anchor widthOf(const ViewPtr& v);
Anchor heightOf(const ViewPtr& v);

class ConstraintMaker {
  public:
    // One statement: the attributes named, then the relation and its modifiers.
    class Item {
      public:
        Item& left() { return add(Attr::Left); }
        Item& right() { return add(Attr::Right); }
        Item& top() { return add(Attr::Top); }
        Item& bottom() { return add(Attr::Bottom); }
        Item& centerX() { return add(Attr::CenterX); }
        Item& centerY() { return add(Attr::CenterY); }
        Item& width() { return add(Attr::Width); }
        Item& height() { return add(Attr::Height); }
        Item& edges() { return left().right().top().bottom(); }
        Item& size() { return width().height(); }
        Item& center() { return centerX().centerY(); }

        // Width or height: a fixed size; an edge or centre: the superview's same one + c.
        Item& equalTo(double c);
        Item& equalTo(Size s);  // width and height
        // The same attribute of that view.
        Item& equalTo(const ViewPtr& v);
        Item& equalTo(const Anchor& a);
        Item& equalToSuperview();
        Item& offset(double c);
        // Inwards: left and top +c, right and bottom −c.
        Item& inset(double c);
        Item& multipliedBy(double m);
        Item& dividedBy(double d) { return multipliedBy(1.0 / d); }
        // The first constraint made by this statement (a handle to change its constant).
        ConstraintPtr constraint() const { return made_.empty() ? nullptr : made_.front(); }
        const std::vector<ConstraintPtr>& constraints() const { return made_; }

      private:
        friend class ConstraintMaker;
        explicit Item(std::weak_ptr<View> view) : view_(std::move(view)) {}
        Item& add(Attr a) {
            attrs_.push_back(a);
            return *this;
        }
        Item& relate(int target, const std::weak_ptr<View>& second, const Attr* secondAttr, double c);
        std::weak_ptr<View> view_;
        std::vector<Attr> attrs_;
        std::vector<ConstraintPtr> made_;
    };

    explicit ConstraintMaker(std::weak_ptr<View> view) : view_(std::move(view)) {}

    Item& left() { return item().left(); }
    Item& right() { return item().right(); }
    Item& top() { return item().top(); }
    Item& bottom() { return item().bottom(); }
    Item& centerX() { return item().centerX(); }
    Item& centerY() { return item().centerY(); }
    Item& width() { return item().width(); }
    Item& height() { return item().height(); }
    Item& edges() { return item().edges(); }
    Item& size() { return item().size(); }
    Item& center() { return item().center(); }

    std::vector<ConstraintPtr> all() const;

  private:
    Item& item() { return items_.emplace_back(Item(view_)); }
    std::weak_ptr<View> view_;
    std::deque<Item> items_;
};

class Constraint : public std::enable_shared_from_this<Constraint> {
  public:
    enum class Target { Constant, Superview, View };

    Constraint(std::weak_ptr<View> first, Attr attr) : first_(std::move(first)), attr_(attr) {}

    ViewPtr firstView() const { return first_.lock(); }
    Attr firstAttr() const { return attr_; }
    Target target() const { return target_; }
    // The other view: the superview (now) or the view named; null for a fixed size.
    ViewPtr secondView() const;
    Attr secondAttr() const { return secondAttr_; }
    double multiplier() const { return multiplier_; }
    double constant() const { return constant_; }
    // Changing the constant lays the view out again on the next pass (or inside an
    // animation block, at the caller's layoutIfNeeded).
    void setConstant(double c);
    bool isInstalled() const { return installed_; }
    void uninstall();
    // "top = logoImageView.bottom + 20", "width = 100", "width = superview.width × 0.5".
    std::string describe() const;
    // Same relation (all but the constant), for update.
    bool sameRelation(const Constraint& o) const;

  private:
    friend class ConstraintMaker;
    friend class ConstraintMaker::Item;
    friend class View;
    friend void applyConstraints(View& superview);
    std::weak_ptr<View> first_;
    Attr attr_;
    Target target_ = Target::Constant;
    std::weak_ptr<View> second_;
    Attr secondAttr_ = Attr::Left;
    double multiplier_ = 1;
    double constant_ = 0;
    bool installed_ = false;
};

// Resolves the frames of the superview's direct subviews that carry constraints (the base
// layoutSubviews calls it).
void applyConstraints(View& superview);
// Resolves one view's frame from its constraints now.
void resolveConstraints(View& view);

}  // namespace ui
