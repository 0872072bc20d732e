/*
 * Shows a map as a plain street grid with pins, lines and the user's dot, and records the page's
 * calls in `calls`. Changing the region or the user's position marks the view for layout;
 * layoutSubviews then turns coordinates into points with place and has the lines redrawn. Adding a
 * pin or an overlay makes its entry at once, but its view is asked of the receiver later on the
 * main loop, so an entry may have no view for a while. Receiver callbacks can change the map, so
 * entries are looked up again after the receiver supplies a view.
 */
#include "kits/MapView.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "ui/Text.h"

namespace kits {

using fnd::Value;

fnd::Value toValue(const CoordinateRegion& r) {
    return Value::array({r.center.latitude, r.center.longitude, r.span.latitudeDelta, r.span.longitudeDelta});
}

namespace {
// typeid on a reference gives the object's real class, so a page's own annotation subclass shows
// in the record; the text of the name depends on the compiler.
fnd::Value describeAnnotation(const PointAnnotation& a) {
    return Value::array({typeid(a).name(), toValue(a.coordinate), a.title, a.subtitle});
}
}  // namespace

// ---- annotation views ----

AnnotationView::AnnotationView(AnnotationPtr annotation, std::string reuseIdentifier)
    : ui::View(ui::Rect(0, 0, 32, 32)),
      annotation_(std::move(annotation)),
      reuseIdentifier_(std::move(reuseIdentifier)) {}

void AnnotationView::setImage(ui::ImagePtr image) {
    image_ = std::move(image);
    setNeedsDisplay();
    if (image_) {
        // The view takes the image's size but keeps its origin; the map's next layout moves it so
        // that its foot is on the coordinate again. Clearing the image leaves the size as it was.
        auto f = frame();
        setFrame({f.origin, image_->size()});
    }
}

void AnnotationView::drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) {
    if (image_) ctx.drawImage(image_, rect);
}

void AnnotationView::setSelected(bool s) {
    selected_ = s;
    // Raises the selected view above its neighbours, so that they do not cover its title bubble.
    layer()->setZPosition(s ? 1 : 0);
    setNeedsDisplay();
}

ui::Color PinAnnotationView::headColor(int pinColor) {
    switch (pinColor) {
        case Green:
            return ui::Color::rgb255(52, 199, 89);
        case Purple:
            return ui::Color::rgb255(175, 82, 222);
        // Red, and also any number that is not one of the pin colours.
        default:
            return ui::Color::rgb255(235, 64, 52);
    }
}

void PinAnnotationView::drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) {
    if (image())
        AnnotationView::drawRect(ctx, rect);
    else
        drawStandardLook(ctx);
    // Whatever the look, a selected pin shows its title.
    drawCallout(ctx);
}

void PinAnnotationView::drawStandardLook(ui::GraphicsContext& ctx) const {
    auto b = bounds();
    // The user's dot is three circles on one centre: a pale halo 30 points wide, a white ring of
    // 18 and a blue core of 13. In the default 32-point view the halo leaves one point free on
    // each side.
    if (dynamic_cast<const UserLocationAnnotation*>(annotation().get())) {
        ui::Point c = b.center();
        ctx.setFillColor(ui::Color::rgb255(0, 122, 255).withAlpha(0.15));
        ctx.fillPath(ui::Path::ellipse({c.x - 15, c.y - 15, 30, 30}));
        // Saving and restoring the state keeps the shadow on the white ring alone; the core is
        // drawn without one.
        ctx.save();
        ctx.setShadow({0, 1}, 2, ui::Color::blackColor().withAlpha(0.3));
        ctx.setFillColor(ui::Color::whiteColor());
        ctx.fillPath(ui::Path::ellipse({c.x - 9, c.y - 9, 18, 18}));
        ctx.restore();
        ctx.setFillColor(ui::Color::rgb255(0, 122, 255));
        ctx.fillPath(ui::Path::ellipse({c.x - 6.5, c.y - 6.5, 13, 13}));
        return;
    }
    // The needle from under the head down to the foot, the head, and a light spot on the head.
    double mid = b.midX(), r = 7;
    // In the default 32 by 32 view the needle runs from y 14 down to the bottom edge at 32, which
    // is where layoutSubviews puts the coordinate. The head covers y 1 to 15 and so overlaps the
    // needle's top by one point. The needle is drawn first so that the head lies over it.
    ctx.setFillColor(ui::Color::rgb255(120, 120, 128));
    ctx.fillRect({mid - 1, b.y() + 2 * r, 2, b.height() - 2 * r});
    ctx.save();
    ctx.setShadow({0, 1}, 2, ui::Color::blackColor().withAlpha(0.3));
    ctx.setFillColor(headColor(pinColor_));
    ctx.fillPath(ui::Path::ellipse({mid - r, b.y() + 1, 2 * r, 2 * r}));
    ctx.restore();
    ctx.setFillColor(ui::Color::whiteColor().withAlpha(0.6));
    ctx.fillPath(ui::Path::ellipse({mid - r / 2 - 1, b.y() + 1 + r / 2 - 1, r / 1.5, r / 1.5}));
}

void PinAnnotationView::drawCallout(ui::GraphicsContext& ctx) const {
    const auto& a = annotation();
    // A title shows only on a selected view that allows a callout and whose annotation has a title
    // that is not empty.
    if (!isSelected() || !canShowCallout() || !a || a->title.empty()) return;
    // The title's bubble over the pin, its tail pointing down at it.
    auto b = bounds();
    double mid = b.midX();
    const ui::Font font = ui::Font::system(15);
    // Twelve points of padding on each side: a title 100 points wide gives a bubble of 124. The
    // bubble lies outside the view's own bounds, from 40 to 8 points above its top, and the tail
    // fills the last 8.
    double w = ui::text::width(a->title, font) + 24, h = 32;
    ui::Rect bubble{mid - w / 2, b.y() - h - 8, w, h};
    ctx.save();
    ctx.setShadow({0, 2}, 4, ui::Color::blackColor().withAlpha(0.25));
    ctx.setFillColor(ui::Color::whiteColor());
    ctx.fillPath(ui::Path::roundedRect(bubble, 8));
    // Drawn under the same shadow and colour as the bubble, so the two read as one shape.
    ctx.fillPath(ui::Path()
                     .moveTo({mid - 8, bubble.maxY()})
                     .lineTo({mid, bubble.maxY() + 8})
                     .lineTo({mid + 8, bubble.maxY()})
                     .close());
    ctx.restore();
    ctx.drawText(a->title,
                 {bubble.x() + 12, bubble.y() + (h - ui::text::lineHeight(font)) / 2, w - 24,
                  ui::text::lineHeight(font)},
                 font, ui::Color::blackColor(), ui::LineBreak::TruncateTail, ui::TextAlignment::Center, 1);
}

void PolylineView::drawRect(ui::GraphicsContext& ctx, const ui::Rect&) {
    auto line = std::dynamic_pointer_cast<Polyline>(overlay());
    auto map = std::dynamic_pointer_cast<MapView>(superview());
    // A line needs its map to convert coordinates, so nothing is drawn unless the direct parent is
    // a map view; one point alone makes no line.
    if (!line || !map || line->points().size() < 2) return;
    ui::Path path;
    for (size_t i = 0; i < line->points().size(); ++i) {
        // The overlay covers the map's bounds, so the map's points are the overlay's.
        auto p = map->pointForCoordinate(line->points()[i]);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    ctx.setStrokeColor(strokeColor_.value_or(ui::Color::rgb255(0, 122, 255).withAlpha(0.7)));
    // A width of zero or less falls back to one point, so the line stays visible.
    ctx.setLineWidth(lineWidth_ > 0 ? lineWidth_ : 1);
    ctx.strokePath(path);
}

std::string AnnotationView::describeExtra() const {
    std::string s = "reuse=" + reuseIdentifier_;
    if (image_) s += " image=" + image_->describe();
    if (draggable_) s += " draggable";
    if (selected_) s += " selected";
    return s;
}

std::string PinAnnotationView::describeExtra() const {
    return AnnotationView::describeExtra() + " pin=" + std::to_string(pinColor_) +
           (animatesDrop_ ? " drop" : "");
}

std::shared_ptr<Polyline> Polyline::make(std::vector<Coordinate> points) {
    auto p = std::make_shared<Polyline>();
    p->points_ = std::move(points);
    return p;
}

std::string PolylineView::describeExtra() const {
    return "line=" + std::to_string(lineWidth_) + (strokeColor_ ? " stroke=" + strokeColor_->describe() : "");
}

// ---- map view ----

MapView::MapView(ui::Rect frame) : ui::View(frame) {
    // One degree each way until the page sets a region or a zoom level.
    region_.span = {1, 1};
    calls.add("create", Value::array({frame.x(), frame.y(), frame.width(), frame.height()}));
}

void MapView::viewWillAppear() {
    calls.add("viewWillAppear");
}
void MapView::viewWillDisappear() {
    calls.add("viewWillDisappear");
}

void MapView::setReceiver(std::weak_ptr<MapViewReceiver> receiver) {
    receiver_ = std::move(receiver);
    // Records whether the receiver was alive at this moment, not who it was.
    calls.add("setReceiver", Value::array({!receiver_.expired()}));
}

// Following means: every fix becomes the centre until the map is placed otherwise. A region or
// centre the page sets while following ends it, as a finger's pan does on a phone, so what the
// page chose to show (a car far from the user) stands through later fixes; a zoom keeps
// following, and turning following on again resumes it.
void MapView::setRegion(const CoordinateRegion& region, bool animated) {
    calls.add("setRegion", Value::array({toValue(region), animated}));
    region_ = region;
    trackingMode_ = TrackingNone;
    // Pins and lines move only in layoutSubviews, so each change of the region has to ask for a
    // layout.
    setNeedsLayout();
}

void MapView::setCenterCoordinate(Coordinate c, bool animated) {
    calls.add("setCenterCoordinate", Value::array({toValue(c), animated}));
    region_.center = c;
    trackingMode_ = TrackingNone;
    setNeedsLayout();
}

void MapView::setZoomLevel(double z) {
    calls.add("setZoomLevel", Value::array({z}));
    // The level is stored as given; only the span uses the limited value. Level 10 shows 360 /
    // 1024, about 0.35 degrees, and level 1 is treated as 3 and shows 45 degrees. The same number
    // of degrees is used for both axes.
    zoomLevel_ = z;
    // Each level halves the degrees shown.
    double span = 360.0 / std::pow(2.0, std::clamp(z, 3.0, 21.0));
    region_.span = {span, span};
    setNeedsLayout();
}

void MapView::setShowsUserLocation(bool s) {
    calls.add("setShowsUserLocation", Value::array({s}));
    bool was = showsUserLocation_;
    showsUserLocation_ = s;
    // Only a real change acts, so setting the flag twice does not make a second dot. The dot has
    // an entry in shown_ but is not in annotations_, so it is not counted among the pins.
    if (s && !was) {
        userAnnotation_ = std::make_shared<UserLocationAnnotation>();
        userAnnotation_->coordinate = userLocation_.coordinate;
        userAnnotation_->title = "我的位置";
        requestView(userAnnotation_);
    } else if (!s && was && userAnnotation_) {
        // The view is taken off first, because the entry erased next is the map's link to it.
        if (auto* shown = shownFor(userAnnotation_.get()); shown && shown->view)
            shown->view->removeFromSuperview();
        std::erase_if(shown_, [this](const Shown& x) { return x.annotation == userAnnotation_; });
        userAnnotation_.reset();
    }
}

void MapView::setUserTrackingMode(int mode) {
    calls.add("setUserTrackingMode", Value::array({mode}));
    // Turning following on does not move the map by itself; the next location update does.
    trackingMode_ = mode;
}

void MapView::updateLocationData(const UserLocation& location) {
    calls.add("updateLocationData", Value::array({toValue(location.coordinate), location.heading}));
    userLocation_ = location;
    if (userAnnotation_) userAnnotation_->coordinate = location.coordinate;
    // A location service holds (0, 0) before its first fix; following that would throw the map far
    // away from the user.
    if (trackingMode_ != TrackingNone &&
        (location.coordinate.latitude != 0 || location.coordinate.longitude != 0))
        region_.center = location.coordinate;
    // Needed even when the map does not follow, because the user's dot has moved.
    setNeedsLayout();
}

void MapView::setTrafficEnabled(bool e) {
    calls.add("setTrafficEnabled", Value::array({e}));
    traffic_ = e;
}

void MapView::addAnnotation(const AnnotationPtr& a) {
    if (!a) return;
    calls.add("addAnnotation", Value::array({describeAnnotation(*a)}));
    // Adding the same object again is recorded but does not make a second pin.
    if (std::find(annotations_.begin(), annotations_.end(), a) != annotations_.end()) return;
    annotations_.push_back(a);
    requestView(a);
}

void MapView::addAnnotations(const std::vector<AnnotationPtr>& list) {
    for (const auto& a : list) addAnnotation(a);
}

void MapView::removeAnnotation(const AnnotationPtr& a) {
    if (!a) return;
    calls.add("removeAnnotation", Value::array({describeAnnotation(*a)}));
    std::erase(annotations_, a);
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (it->annotation == a) {
            // A view the page hands out for several pins stays while another pin uses it.
            auto view = it->view;
            // The entry goes first, so that the search below sees only the pins that remain.
            it = shown_.erase(it);
            bool stillUsed =
                std::any_of(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.view == view; });
            if (view && !stillUsed) view->removeFromSuperview();
        } else {
            ++it;
        }
    }
}

void MapView::removeAnnotations(const std::vector<AnnotationPtr>& list) {
    // A copy: the list may be annotations() itself.
    auto copy = list;
    for (const auto& a : copy) removeAnnotation(a);
}

// Makes the entry now and asks for the view on the main loop. The page can therefore select or
// remove the annotation before its view exists. If the annotation or the map is gone when the
// block runs, nothing is shown.
void MapView::requestView(const AnnotationPtr& a) {
    std::weak_ptr<MapView> self = this->self<MapView>();
    std::weak_ptr<PointAnnotation> weakA = a;
    shown_.push_back({a, nullptr, false, false});
    fnd::dispatchMain([self, weakA] {
        auto map = self.lock();
        auto a = weakA.lock();
        if (!map || !a) return;
        // A pointer into the shown_ vector: an add or a remove during the receiver's callback can
        // leave it dangling, so it must not be used after that call without a new lookup.
        auto* shown = map->shownFor(a.get());
        // An annotation removed and added again before the loop runs has two requests queued but
        // one entry; the second request finds the view already there and stops.
        if (!shown || shown->view) return;
        std::shared_ptr<AnnotationView> view;
        if (auto r = map->receiver()) view = r->viewForAnnotation(*map, a);
        // The receiver may have changed the map; look again.
        shown = map->shownFor(a.get());
        if (!shown) return;
        // Must be noted before the standard pin is made, since after that the view is never null
        // and the page's own views could not be told apart.
        shown->fromPage = view != nullptr;
        if (!view) {
            auto pin = ui::make<PinAnnotationView>(
                a, typeid(*a) == typeid(UserLocationAnnotation) ? "userLocation" : "");
            view = pin;
        }
        // Only fills in a missing annotation; a view that already has one keeps it, as may happen
        // when the page gives the same view for several pins.
        if (!view->annotation()) view->setAnnotation(a);
        shown->view = view;
        // Carries over a selection made while the entry had no view.
        view->setSelected(shown->selected);
        map->addSubview(view);
        map->setNeedsLayout();
    });
}

// Unlike a pin, an overlay has no standard look: if the receiver gives no view, the overlay stays
// in the list but nothing is drawn for it.
void MapView::requestOverlayView(const OverlayPtr& o) {
    std::weak_ptr<MapView> self = this->self<MapView>();
    std::weak_ptr<Overlay> weakO = o;
    fnd::dispatchMain([self, weakO] {
        auto map = self.lock();
        auto o = weakO.lock();
        if (!map || !o) return;
        auto it = std::find_if(map->shownOverlays_.begin(), map->shownOverlays_.end(),
                               [&](const ShownOverlay& s) { return s.overlay == o; });
        if (it == map->shownOverlays_.end() || it->view) return;
        std::shared_ptr<OverlayView> view;
        if (auto r = map->receiver()) view = r->viewForOverlay(*map, o);
        // Searched again because the callback may have added or removed overlays, which can make
        // the earlier iterator invalid.
        it = std::find_if(map->shownOverlays_.begin(), map->shownOverlays_.end(),
                          [&](const ShownOverlay& s) { return s.overlay == o; });
        if (!view || it == map->shownOverlays_.end()) return;
        it->view = view;
        view->setFrame(map->bounds());
        // At the bottom of the subviews, so that lines lie beneath the pins; an overlay whose view
        // comes later goes beneath the earlier ones.
        map->insertSubview(view, 0);
    });
}

// Null when the annotation is not on the map. The pointer is good only until shown_ next grows or
// shrinks.
MapView::Shown* MapView::shownFor(const PointAnnotation* a) {
    for (auto& s : shown_)
        if (s.annotation.get() == a) return &s;
    return nullptr;
}

const MapView::Shown* MapView::shownFor(const PointAnnotation* a) const {
    for (const auto& s : shown_)
        if (s.annotation.get() == a) return &s;
    return nullptr;
}

void MapView::selectAnnotation(const AnnotationPtr& a, bool animated) {
    if (!a) return;
    calls.add("selectAnnotation", Value::array({describeAnnotation(*a), animated}));
    select(a, false);
}

void MapView::select(const AnnotationPtr& a, bool /*byUser*/) {
    auto* shown = shownFor(a.get());
    if (!shown) return;
    // At most one annotation is selected at a time, so the others are cleared before this one is
    // marked.
    for (auto& s : shown_) {
        if (s.selected && s.annotation != a) {
            s.selected = false;
            if (s.view) s.view->setSelected(false);
        }
    }
    shown->selected = true;
    // The view may not be there yet: the selection is reported once it is.
    std::weak_ptr<MapView> self = this->self<MapView>();
    std::weak_ptr<PointAnnotation> weakA = a;
    // When a pin is added and selected in the same turn, requestView has posted its block before
    // this one, and this block relies on that one having run to find the view.
    fnd::dispatchMain([self, weakA] {
        auto map = self.lock();
        auto a = weakA.lock();
        if (!map || !a) return;
        auto* shown = map->shownFor(a.get());
        // Nothing is reported if the annotation was deselected or removed in the meantime, or if
        // it still has no view.
        if (!shown || !shown->selected || !shown->view) return;
        // A strong reference of its own, so the view outlives the callback even if the receiver
        // removes the annotation there.
        auto view = shown->view;
        view->setSelected(true);
        if (auto r = map->receiver()) r->didSelectAnnotationView(*map, *view);
    });
}

void MapView::deselectAnnotation(const AnnotationPtr& a, bool animated) {
    if (!a) return;
    calls.add("deselectAnnotation", Value::array({describeAnnotation(*a), animated}));
    auto* shown = shownFor(a.get());
    if (!shown || !shown->selected) return;
    // Cleared before the callback, so a receiver that asks for the selected annotations no longer
    // finds this one. Deselection is reported at once, selection later on the main loop.
    shown->selected = false;
    if (auto view = shown->view) {
        view->setSelected(false);
        if (auto r = receiver()) r->didDeselectAnnotationView(*this, *view);
    }
}

std::vector<AnnotationPtr> MapView::selectedAnnotations() const {
    std::vector<AnnotationPtr> out;
    for (const auto& s : shown_)
        if (s.selected) out.push_back(s.annotation);
    return out;
}

void MapView::addOverlay(const OverlayPtr& o) {
    if (!o) return;
    // The points of a line go into the record; any other kind of overlay is recorded with an empty
    // list.
    Value points = Value::array();
    if (auto line = std::dynamic_pointer_cast<Polyline>(o))
        for (const auto& c : line->points()) points.push_back(toValue(c));
    calls.add("addOverlay", Value::array({typeid(*o).name(), points}));
    if (std::find(overlays_.begin(), overlays_.end(), o) != overlays_.end()) return;
    overlays_.push_back(o);
    shownOverlays_.push_back({o, nullptr});
    requestOverlayView(o);
}

void MapView::removeOverlay(const OverlayPtr& o) {
    calls.add("removeOverlay");
    // A null overlay is harmless here: addOverlay refuses null, so it matches no entry.
    std::erase(overlays_, o);
    for (auto it = shownOverlays_.begin(); it != shownOverlays_.end();) {
        if (it->overlay == o) {
            if (it->view) it->view->removeFromSuperview();
            it = shownOverlays_.erase(it);
        } else {
            ++it;
        }
    }
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const AnnotationPtr& a) const {
    auto* shown = shownFor(a.get());
    return shown ? shown->view : nullptr;
}

bool MapView::pageGaveView(const AnnotationPtr& a) const {
    auto* shown = shownFor(a.get());
    // Also false while the view has not come yet, so false does not prove that the map made a
    // standard pin.
    return shown && shown->view && shown->fromPage;
}

std::shared_ptr<OverlayView> MapView::viewForOverlay(const OverlayPtr& o) const {
    for (const auto& s : shownOverlays_)
        if (s.overlay == o) return s.view;
    return nullptr;
}

bool MapView::tapAnnotation(const AnnotationPtr& a) {
    auto* shown = shownFor(a.get());
    // A pin without a view cannot be touched. True means that the tap was taken; the receiver
    // hears of the selection later on the main loop.
    if (!shown || !shown->view) return false;
    select(a, true);
    return true;
}

bool MapView::tapBubble(const AnnotationPtr& a) {
    auto* shown = shownFor(a.get());
    // The bubble shows only on a selected pin, so a tap on it is refused otherwise.
    if (!shown || !shown->view || !shown->selected) return false;
    auto view = shown->view;
    std::weak_ptr<MapView> self = this->self<MapView>();
    // Holds the view strongly, so the tap is still reported if the pin is removed before the block
    // runs.
    fnd::dispatchMain([self, view] {
        auto map = self.lock();
        if (!map) return;
        if (auto r = map->receiver()) r->annotationViewForBubbleTapped(*map, *view);
    });
    return true;
}

// Scales the distance from the centre by the span. On a map 320 wide with a span of 0.02, a point
// 0.005 degrees east of the centre lands at 160 + 0.25 * 320 = 240. Latitude is subtracted because
// y grows downwards while latitude grows northwards.
ui::Point MapView::place(Coordinate c) const {
    auto b = bounds();
    // A span of zero or less counts as one degree, which avoids a division by zero.
    double lonSpan = region_.span.longitudeDelta > 0 ? region_.span.longitudeDelta : 1;
    double latSpan = region_.span.latitudeDelta > 0 ? region_.span.latitudeDelta : 1;
    return {b.width() / 2 + (c.longitude - region_.center.longitude) / lonSpan * b.width(),
            b.height() / 2 - (c.latitude - region_.center.latitude) / latSpan * b.height()};
}

void MapView::drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) {
    ctx.setFillColor(ui::Color::rgb255(241, 238, 231));
    ctx.fillRect(rect);
    // Streets every 90 points, main roads every fourth, anchored to the coordinates shown.
    const double step = 90;
    // Lines across one axis at most, whatever the view's size.
    constexpr double kMaxGridLines = 1000;
    auto b = bounds();
    double lonSpan = region_.span.longitudeDelta > 0 ? region_.span.longitudeDelta : 1;
    double latSpan = region_.span.latitudeDelta > 0 ? region_.span.latitudeDelta : 1;
    // The centre's distance from longitude and latitude zero, in points at the present scale. It
    // ties the streets to the ground: when the region moves, they move with it.
    double ox = region_.center.longitude / lonSpan * b.width();
    double oy = -region_.center.latitude / latSpan * b.height();
    for (int axis = 0; axis < 2; ++axis) {
        double length = axis == 0 ? b.width() : b.height(), origin = axis == 0 ? ox : oy;
        // Written this way round so that a length that is no number is skipped too.
        if (!(length > 0)) continue;
        // Counted from the view's edge, so the number of lines follows the view's size whatever
        // the region: far from zero a double no longer tells neighbouring streets apart, and a
        // centre that is no number has no place in the grid at all.
        const double edge = origin - length / 2;
        // How far the view's edge lies past the last street before it. With origin 1000 and length
        // 320 the edge is 840: street 9 is at 810, so phase is 30 and the lines fall at -30, 60,
        // 150, 240 and 330.
        double phase = std::fmod(edge, step);  // exact
        if (!std::isfinite(phase)) phase = 0;
        // fmod keeps the sign of its first argument: an edge of -100 gives -10, which becomes 80,
        // the distance from the street at -180.
        if (phase < 0) phase += step;
        const double first = std::floor(edge / step);
        // Only the remainder by four is kept, since the street number itself may be too large for
        // an int. In the example above it is 9 % 4 = 1, so the main road is i = 3, which is street
        // 12, at 240.
        double firstMod4 = std::isfinite(first) ? std::fmod(first, 4) : 0;
        if (firstMod4 < 0) firstMod4 += 4;
        // The limit is applied before the cast, because converting a double that does not fit into
        // an int is undefined.
        const int lines =
            static_cast<int>(std::min(std::floor((length + step + phase) / step), kMaxGridLines));
        for (int i = 0; i <= lines; ++i) {
            const double at = i * step - phase;
            const bool main = (static_cast<int>(firstMod4) + i) % 4 == 0;
            ctx.setFillColor(main ? ui::Color::rgb255(252, 226, 160) : ui::Color::whiteColor());
            double w = main ? 8 : 5;
            ctx.fillRect(axis == 0 ? ui::Rect{b.x() + at - w / 2, b.y(), w, b.height()}
                                   : ui::Rect{b.x(), b.y() + at - w / 2, b.width(), w});
        }
    }
}

void MapView::layoutSubviews() {
    ui::View::layoutSubviews();
    // The grid depends on the region, so it must be redrawn even when the view's own size is
    // unchanged.
    setNeedsDisplay();
    for (const auto& s : shown_) {
        if (!s.view) continue;
        auto p = place(s.annotation->coordinate);
        // The pin's foot stands on its point; the user's dot is centred on it.
        auto size = s.view->frame().size;
        // For a 32 by 32 view whose point is (160, 200), a pin gets its origin at (144, 168), so
        // its bottom edge is at 200; the dot gets (144, 184).
        bool dot = s.annotation == userAnnotation_;
        s.view->setFrame(
            {p.x - size.width / 2, dot ? p.y - size.height / 2 : p.y - size.height, size.width, size.height});
    }
    for (const auto& s : shownOverlays_)
        if (s.view) {
            s.view->setFrame(bounds());
            // The frame is often the same as before, but the line's points come from the region,
            // so it has to be drawn again.
            s.view->setNeedsDisplay();
        }
}

std::string MapView::describeExtra() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "centre=%.6f,%.6f span=%.4f zoom=%g tracking=%d", region_.center.latitude,
                  region_.center.longitude, region_.span.latitudeDelta, zoomLevel_, trackingMode_);
    std::string s = buf;
    if (showsUserLocation_) s += " user";
    if (traffic_) s += " traffic";
    // The user's dot is not in this count; the word "user" above stands for it.
    s += " pins=" + std::to_string(annotations_.size()) + " overlays=" + std::to_string(overlays_.size());
    return s;
}

std::string AnnotationView::describe() const {
    std::string out = annotation_ ? ui::quoted(annotation_->title) : std::string();
    if (selected_) ui::addWord(out, "selected");
    return out;
}

std::string PolylineView::describe() const {
    auto line = std::dynamic_pointer_cast<Polyline>(overlay());
    return "line of " + std::to_string(line ? line->points().size() : 0) + " points";
}

std::string MapView::describe() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "centre %.6f,%.6f", region_.center.latitude, region_.center.longitude);
    std::string out = buf;
    out += " pins " + std::to_string(annotations_.size()) + " lines " + std::to_string(overlays_.size());
    if (showsUserLocation_) out += " user";
    return out;
}

// Lists titles that can be tapped now: pins without a view or a title are left out, while the
// user's dot is included once its view is there.
std::vector<std::string> MapView::tapParts() const {
    std::vector<std::string> out;
    for (const auto& s : shown_)
        if (s.view && !s.annotation->title.empty()) out.push_back(s.annotation->title);
    return out;
}

// Titles need not be unique; among pins with the same title, the one added first that has a view
// is tapped.
bool MapView::tapPart(const std::string& part) {
    for (const auto& s : shown_)
        if (s.view && s.annotation->title == part) return tapAnnotation(s.annotation);
    return false;
}

}  // namespace kits
