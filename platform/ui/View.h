#pragma once
// Views: shared objects made through factories, with weak back-references to their superview.
// Geometry is in points; a view's frame is in its superview's coordinates, its bounds in its
// own. Layout and display run as passes at the end of each main-loop turn (or on demand):
// layoutSubviews places subviews (constraints first), drawRect records a display list.
// Main thread only (asserted in debug builds).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Drawing.h"
#include "ui/Geometry.h"
#include "ui/Layer.h"
#include "ui/SharedSelf.h"

namespace ui {

class View;
class Constraint;
class ConstraintMaker;
class GestureRecognizer;
using ViewPtr = std::shared_ptr<View>;
using ConstraintPtr = std::shared_ptr<Constraint>;
using GestureRecognizerPtr = std::shared_ptr<GestureRecognizer>;

// Aborts in debug builds when called off the main thread.
void assertMainThread();

namespace Autoresizing {
enum : unsigned {
    None = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};
}

enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Redraw, Center, Top, Bottom, Left, Right };

// Makes a view (or any subclass) and runs its setUp hook once it is shared. Every view is made
// this way; a subclass builds its subviews in setUp, where shared_from_this works.
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
    auto v = std::make_shared<T>(std::forward<Args>(args)...);
    v->bindLayer();
    v->setUp();
    return v;
}

class View : public SharedSelf<View> {
  public:
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    static ViewPtr create(Rect frame = {}) { return make<View>(frame); }

    // ---- hooks the app's classes override ----
    // Runs once after creation, when shared_from_this is usable. Call the base first.
    virtual void setUp();
    // Places subviews; the base applies the constraints of the direct subviews.
    virtual void layoutSubviews();
    // Records the view's own drawing; the base draws nothing.
    virtual void drawRect(GraphicsContext& ctx, const Rect& rect);
    virtual void awakeFromNib() {}
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void didAddSubview(View& /*subview*/) {}
    virtual void willRemoveSubview(View& /*subview*/) {}
    // The natural size of the content; a negative dimension means none.
    virtual Size intrinsicContentSize() const { return {-1, -1}; }
    virtual Size sizeThatFits(Size size) const;
    // The text a view shows (labels, button titles), for look-ups and tree dumps.
    virtual std::string displayText() const { return {}; }
    // Extra facts for the tree dump.
    virtual std::string describeExtra() const { return {}; }
    // What a person sees of the view, in words, for the app host's screen report: its text and
    // its states ("on", "segment 1", a map's pins, a chart's bars, a web page's address). A new
    // kind of view says here what it shows. The base gives its display text in quotes.
    virtual std::string describe() const;
    // Parts inside the view a finger taps by their words (a chart's bars, a map's pins), and
    // the tap on one (false when there is no such part). The base has none.
    virtual std::vector<std::string> tapParts() const { return {}; }
    virtual bool tapPart(const std::string& /*part*/) { return false; }
    // Gives up the keyboard; true when the view was editing. The base edits nothing.
    virtual bool resignFirstResponder() { return false; }
    virtual bool isFirstResponder() const { return false; }
    // Windows (next toolkit part) answer true; conversions stop at the first window.
    virtual bool isWindow() const { return false; }
    // The class name as tests see it ("ui::Label", "MyButton").
    std::string className() const;

    // ---- geometry ----
    Rect frame() const { return frame_; }
    void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point center() const { return frame_.center(); }
    void setCenter(Point c);
    void sizeToFit();
    // Between this view's coordinates and another view's (nullptr: the window, or the root).
    Point convertPoint(Point p, const View* to) const;
    Rect convertRect(const Rect& r, const View* to) const;
    Point convertPointFrom(Point p, const View* from) const;
    Rect convertRectFrom(const Rect& r, const View* from) const;
    Rect frameInWindow() const { return convertRect(bounds_, nullptr); }

    // ---- hierarchy ----
    ViewPtr superview() const { return superview_.lock(); }
    const std::vector<ViewPtr>& subviews() const { return subviews_; }
    // The subviews back to front as a phone stacks them: by their layers' z position, then in
    // subview order. Drawing, touches and the screen report all read this order.
    std::vector<ViewPtr> subviewsByDepth() const;
    void addSubview(const ViewPtr& view);
    void insertSubview(const ViewPtr& view, size_t index);
    void insertSubviewAbove(const ViewPtr& view, const ViewPtr& sibling);
    void insertSubviewBelow(const ViewPtr& view, const ViewPtr& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const ViewPtr& view);
    void sendSubviewToBack(const ViewPtr& view);
    bool isDescendantOf(const View* ancestor) const;
    // The first window above (or this view), else the top of the tree.
    ViewPtr window() const;
    ViewPtr rootView() const;

    // ---- look-ups ----
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view or the first descendant (depth first, in subview order) with the tag.
    ViewPtr viewWithTag(int tag);
    // The outlet name a page registered this view under.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    ViewPtr findByName(const std::string& name);
    ViewPtr findByText(const std::string& text);
    std::vector<ViewPtr> findAll(const std::function<bool(const View&)>& pred);
    template <class T>
    std::shared_ptr<T> findByName(const std::string& name) {
        return std::dynamic_pointer_cast<T>(findByName(name));
    }

    // ---- state ----
    bool isHidden() const { return hidden_; }
    void setHidden(bool h);
    double alpha() const { return alpha_; }
    void setAlpha(double a);
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> c);
    bool isUserInteractionEnabled() const { return userInteraction_; }
    void setUserInteractionEnabled(bool e) { userInteraction_ = e; }
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool c) { layer_->setMasksToBounds(c); }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned m) { autoresizingMask_ = m; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool a) { autoresizesSubviews_ = a; }
    // Off once constraints are installed: the view is then placed only by them.
    bool translatesAutoresizingMask() const { return translatesAutoresizing_; }
    void setTranslatesAutoresizingMask(bool t) { translatesAutoresizing_ = t; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode m);
    std::optional<Color> tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> c);
    // Visible: not hidden, not transparent, and so are all its superviews.
    bool isVisible() const;
    const LayerPtr& layer() const { return layer_; }

    // ---- layout and display ----
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Runs the pending layout of this view (from the topmost superview that needs it) and of
    // its subtree now.
    void layoutIfNeeded();
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    // Draws this view and its subtree where marked.
    void displayIfNeeded();
    // What the last drawRect recorded, and how many times the view was drawn.
    const DisplayList& displayList() const { return displayList_; }
    int drawCount() const { return drawCount_; }
    // Ends editing in the subtree; true when some view gave up the keyboard.
    bool endEditing(bool force);

    // ---- constraints (see Constraints.h) ----
    std::vector<ConstraintPtr> makeConstraints(const std::function<void(ConstraintMaker&)>& build);
    std::vector<ConstraintPtr> updateConstraints(const std::function<void(ConstraintMaker&)>& build);
    std::vector<ConstraintPtr> remakeConstraints(const std::function<void(ConstraintMaker&)>& build);
    const std::vector<ConstraintPtr>& constraints() const { return constraints_; }
    void removeAllConstraints();

    // ---- gestures ----
    void addGestureRecognizer(const GestureRecognizerPtr& g);
    void removeGestureRecognizer(const GestureRecognizerPtr& g);
    const std::vector<GestureRecognizerPtr>& gestureRecognizers() const { return gestures_; }

    // ---- touches ----
    bool pointInside(Point p) const;
    // The deepest visible, interactive view under the point (this view's coordinates).
    ViewPtr hitTest(Point p);

    // Internal: ties the layer to its view; make() calls it before setUp.
    void bindLayer();

    // ---- tests and the host ----
    // One line per view, indented by depth: class, name, frame, flags, colours, text.
    std::string dumpTree() const;

  private:
    friend class Constraint;
    friend class ConstraintMaker;
    void dumpInto(std::string& out, int depth) const;
    void layoutSubtree();
    void scheduleView();
    void resizeSubviews(Size oldSize);
    void placeLayer(const ViewPtr& view);
    void detach(View& child);
    std::vector<ConstraintPtr> install(const std::function<void(ConstraintMaker&)>& build, int mode);

    Rect frame_;
    Rect bounds_;
    std::weak_ptr<View> superview_;
    std::vector<ViewPtr> subviews_;
    LayerPtr layer_;
    int tag_ = 0;
    std::string name_;
    bool hidden_ = false;
    double alpha_ = 1;
    std::optional<Color> backgroundColor_;
    std::optional<Color> tintColor_;
    bool userInteraction_ = true;
    unsigned autoresizingMask_ = Autoresizing::None;
    bool autoresizesSubviews_ = true;
    bool translatesAutoresizing_ = true;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    bool needsLayout_ = true;
    bool needsDisplay_ = true;
    DisplayList displayList_;
    int drawCount_ = 0;
    std::vector<ConstraintPtr> constraints_;
    std::vector<GestureRecognizerPtr> gestures_;
};

// For describe() texts: the text in double quotes; a word appended after a blank (nothing for
// an empty word).
std::string quoted(const std::string& text);
void addWord(std::string& out, const std::string& word);

// Runs the pending layout and display passes of every view tree now. The main loop runs them
// at the end of each turn; the host and tests call this before reading.
void runPendingPasses();

}  // namespace ui
