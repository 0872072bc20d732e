/*
 * Declares a map page that acts as its own receiver for the socket, map, location, route and
 * geocode callbacks and for its alert. Panel geometry and the remarks view are delegated to
 * scene_, while the page holds the map kit objects and the car's coordinate. Several entry points
 * are thin forwards: both route results go to drawRoute, and a write timeout goes to readTimeOut.
 * A change in one of those shared methods therefore affects each path that leads to it.
 */
#pragma once
// The find-car page (scene "车辆位置"): where the parked car is on the map, how far the user is
// from it and a walking or driving route there, with the parking remarks recorded on the
// remarks page in a panel that slides up. The car's position is the unit's last report (105/1);
// the route is searched once per page, on the first compass update after the car is known.

#include <memory>

#include "connection/defaultScoketDelegate.h"
#include "kits/MapKit.h"
#include "kits/MapView.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Gestures.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "vehicle/Base64Text.h"
#include "vehicle/FindCarScene.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class findCarViewController : public VQPage,
                              public defaultScoketDelegate,
                              public kits::MapViewReceiver,
                              public kits::LocationServiceReceiver,
                              public kits::RouteSearchReceiver,
                              public kits::GeoCodeSearchReceiver,
                              public ui::AlertViewDelegate {
  public:
    static constexpr const char* kSceneId = "车辆位置";
    static constexpr const char* kRemarksSegue = "FIND_CAR";
    static constexpr const char* kPinReuseId = "myAnnotation";
    static constexpr const char* kPinImage = "Ellipse-4.png";
    static constexpr const char* kBackImage = "返回通用.png";
    static constexpr const char* kNoAddress = "无法获取地名";
    static constexpr const char* kClearQuestion = "是否清除备注信息";
    static constexpr int kClearAlertTag = 1000;
    static constexpr double kMarkerSpan = 0.05;
    static constexpr double kUserSpan = 0.3;
    // Taken from the scene instead of being written out again, so the page and its scene cannot
    // disagree on the distance.
    static constexpr double kPanelSlide = FindCarScene::kPanelSlide;
    static constexpr double kRouteWidth = 3.0;

    // The scene's views and their outlets (vehicle/FindCarScene).
    FindCarScene& views() { return scene_; }
    // Both overloads return a reference into scene_, so it must not be kept longer than the page
    // itself.
    const FindCarScene& views() const { return scene_; }
    // Weak, so this member does not keep the button alive; lock it and check the result before
    // use.
    std::weak_ptr<ui::BarButtonItem> refreshItem;

    // State.
    std::shared_ptr<kits::MapView> mapView;
    // The page shares ownership of this and the two search objects below, and each pointer is null
    // until something is assigned to it.
    std::shared_ptr<kits::LocationService> locationService;
    std::shared_ptr<kits::GeoCodeSearch> searcher;
    std::shared_ptr<kits::RouteSearch> routesearch;
    // Holds a default coordinate until a position is stored, so a reader has to know that the car
    // has been located before using it.
    kits::Coordinate carCoor;
    bool isBegin = false;
    ui::ViewPtr proxyView;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The parked position is worked out from the view's height, so it is set again on each layout
    // pass and not just once at loading.
    void viewDidLayoutSubviews() override { scene_.parkPanel(view()->bounds().height()); }

    // Scene actions.
    void refresh(ui::BarButtonItem& sender);
    void remarksInfomation();
    // An action, not a query: it slides the panel to the parked centre computed from the current
    // view height, the same height that layout passes to parkPanel.
    void hidden() { scene_.slidePanel(scene_.parkedCentreY(view()->bounds().height())); }
    void clickImage(ui::GestureRecognizer& sender);
    void back();
    void backTolast() override;

    // Socket outcomes.
    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override;
    // Handled exactly as a read timeout, so whatever readTimeOut does must suit both cases.
    void writeTimeOut() override { readTimeOut(); }

    // Map kit callbacks.
    void didUpdateUserLocation(const kits::UserLocation& location) override;
    void didUpdateUserHeading(const kits::UserLocation& location) override;
    void didFailToLocateUser(const kits::KitError& error) override;
    // The search object is ignored, so the callback itself is what identifies the kind of route:
    // true tells drawRoute it was walking. The error code is passed on unchecked, which leaves
    // failed searches to drawRoute.
    void onGetWalkingRouteResult(kits::RouteSearch&, const kits::RouteResult& result,
                                 int errorCode) override {
        drawRoute(result, errorCode, true);
    }
    // Same path as the walking result, with false marking a driving route.
    void onGetDrivingRouteResult(kits::RouteSearch&, const kits::RouteResult& result,
                                 int errorCode) override {
        drawRoute(result, errorCode, false);
    }
    void onGetReverseGeoCodeResult(kits::GeoCodeSearch&, const kits::ReverseGeoCodeResult& result,
                                   int errorCode) override;
    std::shared_ptr<kits::OverlayView> viewForOverlay(kits::MapView&,
                                                      const kits::OverlayPtr& overlay) override;
    std::shared_ptr<kits::AnnotationView> viewForAnnotation(kits::MapView&,
                                                            const kits::AnnotationPtr& annotation) override;

    void alertView(ui::AlertView& alertView, int buttonIndex) override;

    // Steps of its own.
    void getDcmState();
    void reloadDCMWithData(const fnd::Bytes& body);
    // Accepts and returns an optional, so missing text can be told apart from empty text and
    // callers must check the result before reading it.
    static std::optional<std::string> textFromBase64String(const std::optional<std::string>& text) {
        return base64text::textFromBase64String(text);
    }
    static std::optional<fnd::Bytes> dataWithBase64EncodedString(const std::string& text) {
        return base64text::dataWithBase64EncodedString(text);
    }
    void sendLocation();
    void begin();
    void routeSearch();
    void getImage() { scene_.showRemarks(); }
    // Dereferences the page's view, so that view has to exist before this is called.
    void typeSeting() { scene_.typeSeting(*view()); }
    void startLocationService();
    void end();

  private:
    void placeMarker(const std::string& title);
    void showDistanceTo(kits::Coordinate user);
    void drawRoute(const kits::RouteResult& result, int errorCode, bool walking);
    void requestEnded();
    // The message is optional, so an alert can be queued with a title alone.
    void queueAlert(std::string title, std::optional<std::string> message);

    // Held by value, so the outlets live and die with the page.
    FindCarScene scene_;
};
