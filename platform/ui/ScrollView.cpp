/*
 * Keeps a scroll view's offset, insets and zoom in step, with the bounds origin as the only store
 * of the offset. Bar insets and scrollRectToVisible() move the content through setContentOffset(),
 * which lets subclasses place their cells before the delegate hears of it. Zooming resizes the
 * zoom view and the content size together and leaves the offset alone.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"

namespace ui {

void ScrollView::setContentSize(Size s) {
    contentSize_ = s;
    contentOffsetChanged();
}

void ScrollView::setContentOffset(Point p, bool animated) {
    // Holds the view through the delegate call, which may release it.
    auto self = this->self<ScrollView>();
    Rect b = bounds();
    b.origin = p;
    setBounds(b);
    contentOffsetChanged();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
    if (animated && fnd::Runtime::installed()) {
        std::weak_ptr<ScrollView> weak = self;
        fnd::dispatchMain([weak] {
            auto s = weak.lock();
            if (!s) return;
            if (auto d = s->delegate()) d->scrollViewDidEndScrollingAnimation(*s);
        });
    }
}

void ScrollView::setBarInsets(double top, double bottom) {
    if (top == barInsets_.top && bottom == barInsets_.bottom) return;
    // Must be read before the insets change, because they move the minimum offset.
    const bool atTop = contentOffset().y == minimumContentOffset().y;
    // Only the difference is added, so the page's own inset survives: 10 with a bar of 64 gives
    // 74, and a bar of 44 afterwards gives 54.
    contentInset_.top += top - barInsets_.top;
    contentInset_.bottom += bottom - barInsets_.bottom;
    barInsets_.top = top;
    barInsets_.bottom = bottom;
    if (atTop && contentOffset().y != minimumContentOffset().y)
        setContentOffset({contentOffset().x, minimumContentOffset().y});
}

Point ScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maximumContentOffset() const {
    Point min = minimumContentOffset();
    // Never below the minimum: content 300 high in a view of 500 without insets gives 0, not -200.
    return {std::max(min.x, contentSize_.width + contentInset_.right - bounds().width()),
            std::max(min.y, contentSize_.height + contentInset_.bottom - bounds().height())};
}

void ScrollView::scrollRectToVisible(const Rect& r, bool animated) {
    Point off = contentOffset();
    Size view = bounds().size;
    if (r.minX() < off.x)
        off.x = r.minX();
    else if (r.maxX() > off.x + view.width)
        off.x = std::min(r.minX(), r.maxX() - view.width);
    // With offset 0 and height 500, a rectangle from 600 to 650 scrolls to 150. One from 600 to
    // 1200 does not fit, so the smaller value, 600, shows its top.
    if (r.minY() < off.y)
        off.y = r.minY();
    else if (r.maxY() > off.y + view.height)
        off.y = std::min(r.minY(), r.maxY() - view.height);
    Point min = minimumContentOffset(), max = maximumContentOffset();
    off.x = std::clamp(off.x, min.x, max.x);
    off.y = std::clamp(off.y, min.y, max.y);
    if (off == contentOffset()) return;
    setContentOffset(off, animated);
}

int ScrollView::currentPage() const {
    double w = bounds().width();
    if (w <= 0) return 0;
    return static_cast<int>(std::round(contentOffset().x / w));
}

ViewPtr ScrollView::zoomingView() {
    auto d = delegate();
    return d ? d->viewForZooming(*this) : nullptr;
}

void ScrollView::setZoomScale(double scale, bool /*animated*/) {
    // The inner max keeps the clamp's limits in order; if the minimum exceeds the maximum, the
    // minimum wins.
    applyZoom(std::clamp(scale, minZoom_, std::max(minZoom_, maxZoom_)));
}

void ScrollView::applyZoom(double scale) {
    auto view = zoomingView();
    if (!view) return;
    if (zoomView_.lock() != view) {
        zoomView_ = view;
        // A new zoom view's frame is taken to be at the current scale: 600 wide at scale 2 gives a
        // base of 300, so scale 3 makes it 900. Scaling from the base keeps repeated zooms from
        // compounding.
        zoomBaseSize_ = {view->frame().width() / zoomScale_, view->frame().height() / zoomScale_};
    }
    zoomScale_ = scale;
    Size size{zoomBaseSize_.width * scale, zoomBaseSize_.height * scale};
    view->setFrame({view->frame().origin, size});
    setContentSize(size);
    if (auto d = delegate()) d->scrollViewDidZoom(*this);
}

std::string ScrollView::describeExtra() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "content %gx%g offset %g,%g%s zoom %g", contentSize_.width,
                  contentSize_.height, contentOffset().x, contentOffset().y, paging_ ? " paging" : "",
                  zoomScale_);
    return buf;
}

std::string ScrollView::describe() const {
    Point o = contentOffset();
    if (isPagingEnabled() && bounds().width() > 0)
        return "page " + std::to_string(static_cast<int>(std::lround(o.x / bounds().width())));
    if (o.y != 0) return "offset " + std::to_string(static_cast<int>(std::lround(o.y)));
    return {};
}

}  // namespace ui
