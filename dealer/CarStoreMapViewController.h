#pragma once
// "地理位置": one dealer on a full-page map, a pin with its name and address, centred at zoom
// level 13. The map is made each time the page appears and let go when it leaves.

#include <memory>
#include <string>

#include "foundation/Value.h"
#include "kits/MapView.h"
#include "ui/Image.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class CarStoreMapViewController : public VQPage, public kits::MapViewReceiver {
  public:
    static constexpr const char* kTitle = "地理位置";
    static constexpr const char* kPinReuseId = "renameMark";
    static constexpr const char* kPinImage = "carstore_annotation.png";
    static constexpr double kZoomLevel = 13;

    float longitude = 0, latitude = 0;
    std::string name, address;
    std::string phone;                               // kept, not shown
    fnd::Value annotationArr = fnd::Value::array();  // kept, not read

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<kits::AnnotationView> viewForAnnotation(kits::MapView&,
                                                            const kits::AnnotationPtr&) override;
    void annotationViewForBubbleTapped(kits::MapView&, kits::AnnotationView&) override {}

    // The view's present content at the size of its bounds.
    static ui::ImagePtr getImageFromView(const ui::ViewPtr& view);

    const std::shared_ptr<kits::MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<kits::PointAnnotation>& annotation() const { return annotation_; }

  private:
    std::shared_ptr<kits::MapView> mapView_;
    std::shared_ptr<kits::PointAnnotation> annotation_;
    std::shared_ptr<kits::PinAnnotationView> pin_;
};
