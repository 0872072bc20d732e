#pragma once
// The parking guide (scene "泊车指引"): the car parks and fuel stations within 5 km of the
// user's first position, as pins on the map; a tapped pin becomes the destination, and
// "开始导航" plans a route there with a chosen preference and opens the navigation kit's
// guidance. The searches run once per page: the location service stops after the first fix.

#include <memory>

#include "connection/defaultScoketDelegate.h"
#include "kits/MapKit.h"
#include "kits/MapView.h"
#include "ui/AlertView.h"
#include "vehicle/RoutePlanning.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class parkingViewController : public VQPage,
                              public defaultScoketDelegate,
                              public kits::LocationServiceReceiver,
                              public kits::MapViewReceiver,
                              public kits::PoiSearchReceiver,
                              public ui::AlertViewDelegate,
                              public routeplanning::RoutePlanningPage {
  public:
    static constexpr const char* kSceneId = "泊车指引";
    static constexpr const char* kStartTitle = "开始导航";
    static constexpr const char* kParkingKeyword = "停车场";
    static constexpr const char* kOilKeyword = "加油站";
    static constexpr int kSearchRadius = 5000;
    static constexpr const char* kPinReuseId = "myAnnotation";

    ~parkingViewController() override;

    // Held by the page's view.
    std::weak_ptr<kits::MapView> mapView;
    std::shared_ptr<kits::LocationService> locationService;
    std::shared_ptr<kits::PoiSearch> bmkpoisearch, bmkpoisearchOil;
    kits::Coordinate destination;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backTolast() override;

    void startLocationService();
    void nearParkingWithLocation(kits::Coordinate location);
    void nearOilWithLocation(kits::Coordinate location);
    void addANN(kits::Coordinate coordinate, const std::string& title, const std::string& subTitle,
                kits::Coordinate location);
    void addOilANN(kits::Coordinate coordinate, const std::string& title, const std::string& subTitle,
                   kits::Coordinate location);
    void begin();

    void didUpdateUserLocation(const kits::UserLocation& location) override;
    void didUpdateUserHeading(const kits::UserLocation& location) override;
    void didFailToLocateUser(const kits::KitError& error) override;
    void onGetPoiResult(kits::PoiSearch& search, const kits::PoiResult& result, int errorCode) override;
    std::shared_ptr<kits::AnnotationView> viewForAnnotation(kits::MapView&,
                                                            const kits::AnnotationPtr& annotation) override;
    void didSelectAnnotationView(kits::MapView&, kits::AnnotationView& view) override;
    void alertView(ui::AlertView& alertView, int buttonIndex) override;

    // The page sends no socket message; a stray reply is only logged.
    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError&) override {}
    void readTimeOut() override {}
    void writeTimeOut() override {}

  protected:
    std::shared_ptr<routeplanning::RoutePlanningPage> planningSelf() override;

  private:
    std::shared_ptr<kits::PoiSearch> nearBy(kits::Coordinate location, const char* keyword);
    void addPin(kits::Coordinate coordinate, const std::string& title, const std::string& subTitle,
                kits::Coordinate location, const std::string& identity);
};
