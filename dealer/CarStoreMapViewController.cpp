/*
 * Shows a single dealer's position as a pin on a map that fills the page. The pushing page sets
 * the coordinates, name and address first, because viewWillAppear copies them into a fresh
 * annotation. The page is the map's receiver while it is showing and supplies the pin through
 * viewForAnnotation.
 */
#include "dealer/CarStoreMapViewController.h"

#include "ui/Rasterizer.h"
#include "ui/Screen.h"

void CarStoreMapViewController::viewDidLoad() {
    setTitle(kTitle);
    setbackbutton();
}

void CarStoreMapViewController::viewWillAppear(bool) {
    const ui::Rect bounds = view()->bounds();
    // A second appearance without a disappearance between would otherwise leave two maps stacked
    // in the view.
    if (mapView_) mapView_->removeFromSuperview();
    mapView_ = kits::MapView::create({0, 0, bounds.width(), bounds.height()});
    mapView_->setName("mapView");
    auto self = this->self<CarStoreMapViewController>();
    mapView_->setReceiver(std::static_pointer_cast<kits::MapViewReceiver>(self));
    view()->addSubview(mapView_);

    const kits::Coordinate place{latitude, longitude};
    annotation_ = kits::PointAnnotation::make();
    annotation_->coordinate = place;
    annotation_->title = name;
    annotation_->subtitle = address;
    mapView_->addAnnotation(annotation_);
    mapView_->setCenterCoordinate(place, false);
    mapView_->setZoomLevel(kZoomLevel);
}

void CarStoreMapViewController::viewWillDisappear(bool) {
    if (!mapView_) return;
    // The receiver is cleared first, so the map being taken down has no page left to call.
    mapView_->setReceiver({});
    mapView_->removeFromSuperview();
    mapView_.reset();
}

std::shared_ptr<kits::AnnotationView> CarStoreMapViewController::viewForAnnotation(
    kits::MapView&, const kits::AnnotationPtr& annotation) {
    if (!pin_) {
        pin_ = ui::make<kits::PinAnnotationView>(annotation, kPinReuseId);
        pin_->setAnimatesDrop(true);
        pin_->setDraggable(false);
    }
    pin_->setImage(ui::Image::named(kPinImage));
    return pin_;
}

ui::ImagePtr CarStoreMapViewController::getImageFromView(const ui::ViewPtr& view) {
    return ui::snapshot(view, ui::screen::scale());
}
