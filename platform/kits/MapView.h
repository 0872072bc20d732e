#pragma once
// The map view and what lies on it: point annotations with their annotation (pin) views, and
// overlays (polylines) with their overlay views. The map records every call made on it; the
// page's receiver is asked for the view of each annotation and overlay on the next main-loop
// turn after it is added, and the view it returns (or the kit's default view) is kept per
// annotation so tests can read it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/Geo.h"
#include "kits/MapKit.h"
#include "kits/Recorder.h"
#include "ui/Image.h"
#include "ui/View.h"

namespace kits {

// A pin's place and texts. Pages may subclass it; they tell their own class apart by its exact
// type (typeid).
class PointAnnotation : public std::enable_shared_from_this<PointAnnotation> {
  public:
    virtual ~PointAnnotation() = default;
    static std::shared_ptr<PointAnnotation> make() { return std::make_shared<PointAnnotation>(); }
    Coordinate coordinate;
    std::string title, subtitle;
};

// The user's own position as the map shows it (not one of annotations()).
class UserLocationAnnotation : public PointAnnotation {};

using AnnotationPtr = std::shared_ptr<PointAnnotation>;

class AnnotationView : public ui::View {
  public:
    explicit AnnotationView(AnnotationPtr annotation = nullptr, std::string reuseIdentifier = {});
    const AnnotationPtr& annotation() const { return annotation_; }
    void setAnnotation(AnnotationPtr a) { annotation_ = std::move(a); }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const ui::ImagePtr& image() const { return image_; }
    void setImage(ui::ImagePtr image);
    bool isDraggable() const { return draggable_; }
    void setDraggable(bool d) { draggable_ = d; }
    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool c) { canShowCallout_ = c; }
    bool isSelected() const { return selected_; }
    // A selected view stands above the other pins, as on a phone.
    void setSelected(bool s);
    std::string describeExtra() const override;
    std::string describe() const override;
    // The pin's picture over its whole frame.
    void drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) override;

  private:
    AnnotationPtr annotation_;
    std::string reuseIdentifier_;
    ui::ImagePtr image_;
    bool draggable_ = false;
    bool canShowCallout_ = true;
    bool selected_ = false;
};

class PinAnnotationView : public AnnotationView {
  public:
    enum : int { Red = 0, Green = 1, Purple = 2 };
    using AnnotationView::AnnotationView;
    int pinColor() const { return pinColor_; }
    void setPinColor(int c) {
        pinColor_ = c;
        setNeedsDisplay();
    }
    bool animatesDrop() const { return animatesDrop_; }
    void setAnimatesDrop(bool a) { animatesDrop_ = a; }
    std::string describeExtra() const override;
    // Its image, or without one the user's position as a blue dot and any other place as the
    // standard pin in its colour (a head on a needle whose foot is the place); either way with
    // its title in a bubble above while selected.
    void drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) override;
    // The head's colour of each pin colour.
    static ui::Color headColor(int pinColor);

  private:
    void drawStandardLook(ui::GraphicsContext& ctx) const;
    void drawCallout(ui::GraphicsContext& ctx) const;

    int pinColor_ = Red;
    bool animatesDrop_ = false;
};

class Overlay : public std::enable_shared_from_this<Overlay> {
  public:
    virtual ~Overlay() = default;
};
using OverlayPtr = std::shared_ptr<Overlay>;

class Polyline : public Overlay {
  public:
    static std::shared_ptr<Polyline> make(std::vector<Coordinate> points);
    const std::vector<Coordinate>& points() const { return points_; }

  private:
    std::vector<Coordinate> points_;
};

class OverlayView : public ui::View {
  public:
    explicit OverlayView(OverlayPtr overlay = nullptr) : overlay_(std::move(overlay)) {}
    const OverlayPtr& overlay() const { return overlay_; }

  private:
    OverlayPtr overlay_;
};

class PolylineView : public OverlayView {
  public:
    using OverlayView::OverlayView;
    std::optional<ui::Color> strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<ui::Color> c) { strokeColor_ = c; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; }
    std::string describeExtra() const override;
    std::string describe() const override;
    // The line through the map's points for the polyline's coordinates, in its colour and width.
    void drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) override;

  private:
    std::optional<ui::Color> strokeColor_;
    double lineWidth_ = 1;
};

class MapView;
class MapViewReceiver {
  public:
    virtual ~MapViewReceiver() = default;
    // Nothing: the kit's own view.
    virtual std::shared_ptr<AnnotationView> viewForAnnotation(MapView&, const AnnotationPtr&) {
        return nullptr;
    }
    virtual std::shared_ptr<OverlayView> viewForOverlay(MapView&, const OverlayPtr&) { return nullptr; }
    virtual void didSelectAnnotationView(MapView&, AnnotationView&) {}
    virtual void didDeselectAnnotationView(MapView&, AnnotationView&) {}
    virtual void annotationViewForBubbleTapped(MapView&, AnnotationView&) {}
};

class MapView : public ui::View {
  public:
    enum : int { TrackingNone = 0, TrackingFollow = 1, TrackingFollowWithHeading = 2 };

    explicit MapView(ui::Rect frame = {});
    static std::shared_ptr<MapView> create(ui::Rect frame) { return ui::make<MapView>(frame); }

    CallRecord calls;

    void viewWillAppear();
    void viewWillDisappear();
    void setReceiver(std::weak_ptr<MapViewReceiver> receiver);
    std::shared_ptr<MapViewReceiver> receiver() const { return receiver_.lock(); }

    void setRegion(const CoordinateRegion& region, bool animated);
    const CoordinateRegion& region() const { return region_; }
    void setCenterCoordinate(Coordinate c, bool animated);
    Coordinate centerCoordinate() const { return region_.center; }
    void setZoomLevel(double z);
    double zoomLevel() const { return zoomLevel_; }
    void setShowsUserLocation(bool s);
    bool showsUserLocation() const { return showsUserLocation_; }
    // Following (1 or 2): each fix becomes the centre, until the page sets a region or centre
    // itself, which ends following as a pan does; a zoom does not.
    void setUserTrackingMode(int mode);
    int userTrackingMode() const { return trackingMode_; }
    void updateLocationData(const UserLocation& location);
    const UserLocation& userLocation() const { return userLocation_; }
    void setTrafficEnabled(bool e);
    bool isTrafficEnabled() const { return traffic_; }

    const std::vector<AnnotationPtr>& annotations() const { return annotations_; }
    void addAnnotation(const AnnotationPtr& a);
    void addAnnotations(const std::vector<AnnotationPtr>& list);
    void removeAnnotation(const AnnotationPtr& a);
    void removeAnnotations(const std::vector<AnnotationPtr>& list);
    void selectAnnotation(const AnnotationPtr& a, bool animated);
    void deselectAnnotation(const AnnotationPtr& a, bool animated);
    std::vector<AnnotationPtr> selectedAnnotations() const;

    const std::vector<OverlayPtr>& overlays() const { return overlays_; }
    void addOverlay(const OverlayPtr& o);
    void removeOverlay(const OverlayPtr& o);

    // The view shown for an annotation or overlay (the page's, or the kit's default; nothing
    // until the map asked for it, or when the page gave no overlay view).
    std::shared_ptr<AnnotationView> viewForAnnotation(const AnnotationPtr& a) const;
    // True when the page's receiver gave the annotation's view (false: the kit's default).
    bool pageGaveView(const AnnotationPtr& a) const;
    std::shared_ptr<OverlayView> viewForOverlay(const OverlayPtr& o) const;
    const std::shared_ptr<UserLocationAnnotation>& userLocationAnnotation() const { return userAnnotation_; }

    // ---- the user, as the host or a test plays it ----
    // Taps an annotation's pin: it becomes selected and the receiver hears of it.
    bool tapAnnotation(const AnnotationPtr& a);
    bool tapBubble(const AnnotationPtr& a);

    std::string describeExtra() const override;
    std::string describe() const override;
    // The pins by their titles; a tap selects the pin as a finger would.
    std::vector<std::string> tapParts() const override;
    bool tapPart(const std::string& part) override;
    void layoutSubviews() override;
    // Where a coordinate lies in the map's bounds for the region shown.
    ui::Point pointForCoordinate(Coordinate c) const { return place(c); }
    // No map tiles here: a plain land colour with a grid of streets that moves with the region,
    // so pins and routes stand on something that reads as a map.
    void drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) override;

  private:
    struct Shown {
        AnnotationPtr annotation;
        std::shared_ptr<AnnotationView> view;
        bool fromPage = false;
        bool selected = false;
    };
    struct ShownOverlay {
        OverlayPtr overlay;
        std::shared_ptr<OverlayView> view;
    };
    void requestView(const AnnotationPtr& a);
    void requestOverlayView(const OverlayPtr& o);
    Shown* shownFor(const PointAnnotation* a);
    const Shown* shownFor(const PointAnnotation* a) const;
    void select(const AnnotationPtr& a, bool byUser);
    ui::Point place(Coordinate c) const;

    std::weak_ptr<MapViewReceiver> receiver_;
    CoordinateRegion region_;
    double zoomLevel_ = 3;
    bool showsUserLocation_ = false;
    int trackingMode_ = TrackingNone;
    UserLocation userLocation_;
    bool traffic_ = false;
    std::vector<AnnotationPtr> annotations_;
    std::vector<Shown> shown_;
    std::vector<OverlayPtr> overlays_;
    std::vector<ShownOverlay> shownOverlays_;
    std::shared_ptr<UserLocationAnnotation> userAnnotation_;
};

fnd::Value toValue(const CoordinateRegion& r);

}  // namespace kits
