#pragma once
// Scroll views. The content offset is the bounds origin, so subviews placed in content
// coordinates move with it. Nothing moves by itself: the driver (ui/DriverTables.h) drags,
// swipes, zooms and pulls as a finger would and the receiver hears the same callbacks, in the
// same order, as on the phone.

#include <memory>
#include <vector>

#include "ui/View.h"

namespace ui {

class ScrollView;

// The receiver. Every operation is optional.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    // The view that zooming scales; none: the scroll view does not zoom.
    virtual ViewPtr viewForZooming(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView&, View* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewDidEndZooming(ScrollView&, View* /*view*/, double /*scale*/) {}
};

class ScrollView : public View {
  public:
    using View::View;
    static std::shared_ptr<ScrollView> create(Rect frame = {}) { return make<ScrollView>(frame); }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ScrollViewDelegate>& d) { delegate_ = d; }

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s);
    Point contentOffset() const { return bounds().origin; }
    // Moves the content and reports did-scroll (also when the offset stays). Animated: the
    // scrolling-animation end follows on the next main-loop turn.
    void setContentOffset(Point p, bool animated = false);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets i) { contentInset_ = i; }
    // The part of the inset that covers bars lying over the scroll view (the page adds it; see
    // Page::automaticallyAdjustsScrollViewInsets). It replaces the part added before, on top of
    // the inset the page set itself; content resting at the top stays at the top.
    void setBarInsets(double top, double bottom);
    EdgeInsets barInsets() const { return barInsets_; }
    // The offsets the content may rest at (insets included).
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // Scrolls the least needed to show the rectangle (content coordinates).
    void scrollRectToVisible(const Rect& r, bool animated);

    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool p) { paging_ = p; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool e) { scrollEnabled_ = e; }
    bool bounces() const { return bounces_; }
    void setBounces(bool b) { bounces_ = b; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool b) { alwaysBounceHorizontal_ = b; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool s) { showsHorizontal_ = s; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool s) { showsVertical_ = s; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool s) { scrollsToTop_ = s; }

    // The page the offset rests on horizontally: offset ÷ width, rounded half away from zero.
    int currentPage() const;

    // ---- zoom ----
    double zoomScale() const { return zoomScale_; }
    // Clamped to minimum..maximum; scales the zoom view and the content size, reports did-zoom.
    // Without a zoom view nothing changes.
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return minZoom_; }
    void setMinimumZoomScale(double s) { minZoom_ = s; }
    double maximumZoomScale() const { return maxZoom_; }
    void setMaximumZoomScale(double s) { maxZoom_ = s; }
    ViewPtr zoomingView();

    // ---- state the driver sets ----
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isTracking() const { return dragging_; }
    void setDragging(bool d) { dragging_ = d; }
    void setDecelerating(bool d) { decelerating_ = d; }

    std::string describeExtra() const override;
    std::string describe() const override;

  protected:
    // Subclasses (tables, collections) place their cells here after the offset or size moved.
    virtual void contentOffsetChanged() {}
    void setContentSizeQuietly(Size s) { contentSize_ = s; }

  private:
    void applyZoom(double scale);

    std::weak_ptr<ScrollViewDelegate> delegate_;
    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets barInsets_;
    bool paging_ = false, scrollEnabled_ = true, bounces_ = true;
    bool alwaysBounceVertical_ = false, alwaysBounceHorizontal_ = false;
    bool showsHorizontal_ = true, showsVertical_ = true, scrollsToTop_ = true;
    bool dragging_ = false, decelerating_ = false;
    double zoomScale_ = 1, minZoom_ = 1, maxZoom_ = 1;
    // The zoom view's size at scale 1.
    std::weak_ptr<View> zoomView_;
    Size zoomBaseSize_;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace ui
