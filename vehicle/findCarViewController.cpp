/*
 * Shows the parked car on a map with its address, its distance from the user and a route to it,
 * next to the user's parking remarks. Each appearance queries the vehicle data; a usable fix
 * becomes carCoor, is looked up as an address and ends as the marker. Location updates run
 * alongside and refresh the distance, and the first heading update with both positions known
 * starts the route search. A latitude of 0 stands for an unknown position throughout, and isBegin
 * keeps the search to one start.
 */
#include "vehicle/findCarViewController.h"

#include <typeinfo>

#include "connection/JournalEvents.h"
#include "connection/Messages.h"
#include "connection/VehicleDataRequest.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "kits/Geo.h"
#include "kits/LocationManager.h"
#include "ui/Animation.h"
#include "ui/Layer.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "vehicle/Base64Text.h"
#include "vehicle/FindCarRules.h"
#include "vehicle/ParkingRemarks.h"
#include "vehicle/Positions.h"
#include "widgets/Alerts.h"

namespace {

constexpr const char* kConnectFailed = "连接服务器失败";
constexpr const char* kConnectFailedMessage = "请检查网络";
constexpr const char* kTimedOut = "获取数据超时";
constexpr const char* kTimedOutMessage = "网络慢,请稍后再试";
constexpr const char* kNoVehicleData = "无法获取车辆数据";
constexpr const char* kNoPosition = "无法获取车辆位置";
constexpr const char* kNoPositionMessage = "请刷新后再试";
constexpr const char* kLocateFailed = "定位失败，请检查网络或者服务是否开启";
constexpr const char* kLocationOff = "定位服务未开启";
constexpr const char* kOk = "确定";
constexpr const char* kCancel = "取消";

const ui::Color kRouteColour = ui::Color::rgb(0.5, 0, 0.5, 1.0);

}  // namespace

// ---- the scene ----

void findCarViewController::loadView() {
    VQPage::loadView();
    auto self = this->self<findCarViewController>();
    const auto& root = view();
    root->setBackgroundColor(ui::Color::whiteColor());

    // The outlets used below are filled by this call, so it has to come before the actions are
    // attached.
    scene_.build(*root);
    if (auto top = scene_.backview.lock()) {
        auto tap = ui::TapGestureRecognizer::create();
        tap->addTarget(
            self, "clickImage:", [](findCarViewController& p, ui::GestureRecognizer& g) { p.clickImage(g); });
        top->addGestureRecognizer(tap);
    }
    if (auto remarks = scene_.remaskButton.lock()) {
        remarks->addTarget(
            self, "remarksInfomation:", [](findCarViewController& p) { p.remarksInfomation(); },
            ui::ControlEvent::TouchUpInside);
    }
    if (auto hide = scene_.hiddenBt.lock()) {
        hide->addTarget(
            self, "hidden:", [](findCarViewController& p) { p.hidden(); }, ui::ControlEvent::TouchUpInside);
    }

    auto item = ui::BarButtonItem::withTitle("刷新");
    item->setName("refresh");
    item->setTarget(self, "refresh:", [](findCarViewController& p, ui::BarButtonItem& b) { p.refresh(b); });
    navigationItem().setRightBarButtonItem(item);
    // Kept so that requestEnded can turn the button on again; refresh has it only as its sender.
    refreshItem = item;
}

void findCarViewController::viewDidLoad() {
    setTitle(kSceneId);
    setHidesBottomBarWhenPushed(true);
    // Latitude 0 means no car position yet, and it holds back the distance and the route until a
    // reply has brought one.
    carCoor = {0, 0};
    auto self = this->self<findCarViewController>();
    auto backItem =
        ui::BarButtonItem::withImage(ui::Image::named(kBackImage), ui::BarButtonItem::Style::Plain);
    backItem->setName("back");
    backItem->setTarget(self, "back", [](findCarViewController& p) { p.back(); });
    navigationItem().setLeftBarButtonItem(backItem);
    if (auto indicator = scene_.myAv.lock()) {
        view()->bringSubviewToFront(indicator);
        indicator->setHidden(true);
    }
    isBegin = false;
    // Creates the service that viewWillAppear then starts, if permission has not been refused.
    startLocationService();
    // viewWillAppear and the later callbacks use the map without a null check, so it must exist by
    // the end of viewDidLoad.
    mapView = kits::MapView::create(view()->bounds());
    mapView->setName("mapView");
    view()->addSubview(mapView);
    typeSeting();
}

void findCarViewController::startLocationService() {
    const auto status = kits::LocationManager::authorizationStatus();
    // On refusal locationService stays null, which is why its users check it. The map and the
    // car's marker still work without it.
    if (status == kits::LocationAuthorization::Restricted || status == kits::LocationAuthorization::Denied) {
        widgets::showAlert(std::string(kLocationOff), std::nullopt);
        return;
    }
    // Only asks for permission; the positions come from the map kit's service.
    kits::LocationManager manager;
    manager.requestAlwaysAuthorization();
    manager.requestWhenInUseAuthorization();
    manager.setDesiredAccuracy(kits::LocationManager::kAccuracyBest);
    manager.setDistanceFilter(1);
    if (!locationService) locationService = kits::LocationService::make();
}

void findCarViewController::viewWillAppear(bool) {
    auto self = this->self<findCarViewController>();
    mapView->viewWillAppear();
    mapView->setReceiver(std::static_pointer_cast<kits::MapViewReceiver>(self));
    if (locationService) {
        // The receiver is set before the service starts, so that the first update is not missed.
        // viewWillDisappear takes it away again, hence the renewal at each appearance.
        locationService->setReceiver(std::static_pointer_cast<kits::LocationServiceReceiver>(self));
        locationService->startUserLocationService();
    }
    if (auto floor = scene_.remaskLabel.lock())
        floor->setText(fnd::defaults().stringForKey(parkingremarks::kParking));
    if (parkingremarks::exist()) getImage();
    // Asks again at each appearance, so returning from another page also refreshes the car's
    // position. Unlike refresh, this leaves the button and the indicator alone.
    getDcmState();
}

void findCarViewController::viewDidAppear(bool) {
    const kits::Coordinate user = positions::userFix(locationService);
    mapView->setRegion({user, {kUserSpan, kUserSpan}}, true);
    // The location layer is off while the tracking mode changes, and comes back already following
    // the user.
    mapView->setShowsUserLocation(false);
    mapView->setUserTrackingMode(kits::MapView::TrackingFollow);
    mapView->setShowsUserLocation(true);
}

void findCarViewController::viewWillDisappear(bool) {
    mapView->viewWillDisappear();
    if (locationService) locationService->stopUserLocationService();
    // With the receivers gone, a late result cannot reach a page that is leaving. sendLocation and
    // routeSearch set theirs again before each request, and viewWillAppear restores those of the
    // map and the location service.
    if (routesearch) routesearch->setReceiver({});
    if (searcher) searcher->setReceiver({});
    mapView->setReceiver({});
    if (locationService) locationService->setReceiver({});
}

// ---- the car's position ----

void findCarViewController::getDcmState() {
    // The reply comes back to this page as getData, error or readTimeOut, and each of them
    // finishes with requestEnded.
    defaultSocket::defaultsocket().requestWithMessageType(
        msg::queryVehicleData, 0, vehicledata::queryVehicleDataParameters(), self<findCarViewController>());
}

void findCarViewController::refresh(ui::BarButtonItem& sender) {
    writeJournal::writeJournalWithFirstNo(journal::kFindCarRefresh, "");
    // Stays off until requestEnded, so presses cannot pile up requests.
    sender.setEnabled(false);
    if (auto indicator = scene_.myAv.lock()) indicator->startAnimating();
    getDcmState();
}

// Also runs after the query made by viewWillAppear, where the indicator was not started and the
// button may already be on; both calls then change nothing.
void findCarViewController::requestEnded() {
    if (auto indicator = scene_.myAv.lock()) indicator->stopAnimating();
    if (auto item = refreshItem.lock()) item->setEnabled(true);
}

void findCarViewController::queueAlert(std::string title, std::optional<std::string> message) {
    // Not tied to the page: the alert still tells of the failure after the page has closed.
    fnd::dispatchMain(
        [title = std::move(title), message = std::move(message)] { widgets::showAlert(title, message); });
}

void findCarViewController::getData(const fnd::Bytes& body, long, long, long) {
    // The body is checked here and decoded again in reloadDCMWithData, so a reply with no readable
    // fix gives the "no data" alert, while one with latitude 0 gives the "no position" alert.
    if (findcar::carFixOf(body))
        reloadDCMWithData(body);
    else
        queueAlert(kNoVehicleData, std::nullopt);
    requestEnded();
}

void findCarViewController::error(const net::SocketError&) {
    fnd::log("DCM连接错误");
    queueAlert(kConnectFailed, kConnectFailedMessage);
    requestEnded();
}

void findCarViewController::readTimeOut() {
    fnd::log("DCM请求数据超时");
    queueAlert(kTimedOut, kTimedOutMessage);
    requestEnded();
}

void findCarViewController::reloadDCMWithData(const fnd::Bytes& body) {
    // getData has already checked the body; the default fix keeps a direct call with an unreadable
    // one from failing, provided its latitude is 0.
    const auto fix = findcar::carFixOf(body).value_or(findcar::CarFix{});
    // The GPS fix is converted to the map's own coordinates before use. Unconverted, the pin would
    // stand away from the car, and the distance to the user would be off as well.
    const auto mapped = findcar::mapCoordinateOf(kits::gpsToMapCoordinate({fix.lat, fix.lng}, 0));
    fnd::log(fnd::format("lat is :%f", mapped.latitude));
    // Tests the raw latitude, since a converted 0 need not be 0 any more. Returning here leaves
    // carCoor as it was, so an earlier marker stays on the map.
    if (fix.lat == 0.0) {
        queueAlert(kNoPosition, kNoPositionMessage);
        return;
    }
    carCoor = mapped;
    sendLocation();
}

// ---- the marker ----

void findCarViewController::sendLocation() {
    if (!searcher) searcher = kits::GeoCodeSearch::make();
    searcher->setReceiver(
        std::static_pointer_cast<kits::GeoCodeSearchReceiver>(self<findCarViewController>()));
    // The position is known even if the lookup cannot be sent, so the marker is placed at once
    // with the substitute title. Otherwise it waits for onGetReverseGeoCodeResult.
    if (!searcher->reverseGeoCode(carCoor)) {
        placeMarker(kNoAddress);
        fnd::log("反geo检索发送失败");
    } else {
        fnd::log("反geo检索发送成功");
    }
}

void findCarViewController::onGetReverseGeoCodeResult(kits::GeoCodeSearch&,
                                                      const kits::ReverseGeoCodeResult& result,
                                                      int errorCode) {
    // A failed lookup costs only the address; the marker still appears at carCoor.
    if (errorCode != 0) {
        placeMarker(kNoAddress);
        fnd::log("抱歉，未找到结果");
        return;
    }
    fnd::log(fnd::format("city:%@", result.addressDetail.city));
    fnd::log(fnd::format("district:%@", result.addressDetail.district));
    placeMarker(result.address);
}

void findCarViewController::placeMarker(const std::string& title) {
    // A refresh places a new marker, so the old one is removed first; otherwise the car would be
    // shown at each place it had been.
    mapView->removeAnnotations(mapView->annotations());
    auto marker = kits::PointAnnotation::make();
    marker->coordinate = carCoor;
    marker->title = title;
    mapView->addAnnotation(marker);
    mapView->setRegion({carCoor, {kMarkerSpan, kMarkerSpan}}, true);
    // Selecting opens the callout with the address, which works only once the marker is on the
    // map.
    mapView->selectAnnotation(marker, true);
}

// Compares the exact type, so a class derived from PointAnnotation gets no pin here either.
// Returning null leaves the look to the kit.
std::shared_ptr<kits::AnnotationView> findCarViewController::viewForAnnotation(
    kits::MapView&, const kits::AnnotationPtr& annotation) {
    // Only the car's own marker; the user's position keeps the kit's look.
    if (!annotation || typeid(*annotation) != typeid(kits::PointAnnotation)) return nullptr;
    auto pin = ui::make<kits::PinAnnotationView>(annotation, kPinReuseId);
    pin->setImage(ui::Image::named(kPinImage));
    pin->setAnimatesDrop(true);
    return pin;
}

// ---- distance and route ----

void findCarViewController::showDistanceTo(kits::Coordinate user) {
    // The text is finished before the dispatch, so the block does not read carCoor, which a new
    // reply may change.
    const std::string text = findcar::distanceText(findcar::distanceBetween(carCoor, user));
    ui::dispatchMainForPage(*this, [text](findCarViewController& page) {
        if (auto label = page.scene_.distanceLabel.lock()) label->setText(text);
    });
}

void findCarViewController::didUpdateUserLocation(const kits::UserLocation& update) {
    const auto location = positions::orNone(update);
    mapView->updateLocationData(location);
    // Both ends must be known. Before the first vehicle reply carCoor.latitude is 0, and without
    // this test the label would show the distance to the point 0, 0.
    if (carCoor.latitude != 0 && location.coordinate.latitude != 0) showDistanceTo(location.coordinate);
}

void findCarViewController::didUpdateUserHeading(const kits::UserLocation& update) {
    const auto location = positions::orNone(update);
    mapView->updateLocationData(location);
    // Heading updates keep coming as the user turns, so isBegin lets only the first usable one
    // start a search. Only viewDidLoad resets it, so neither a refresh nor a return to the page
    // searches again.
    if (carCoor.latitude != 0 && location.coordinate.latitude != 0 && !isBegin) begin();
}

void findCarViewController::didFailToLocateUser(const kits::KitError&) {
    widgets::showAlert(std::string(kLocateFailed), std::nullopt);
}

void findCarViewController::begin() {
    isBegin = true;
    routeSearch();
}

void findCarViewController::routeSearch() {
    // Read from the service and not from the update that led here, so the distance and the route
    // start from the same fix.
    const kits::Coordinate user = positions::userFix(locationService);
    const double metres = findcar::distanceBetween(carCoor, user);
    showDistanceTo(user);
    if (!routesearch) routesearch = kits::RouteSearch::make();
    routesearch->setReceiver(
        std::static_pointer_cast<kits::RouteSearchReceiver>(self<findCarViewController>()));
    const kits::PlanNode start{user}, end{carCoor};
    // The distance in metres decides between walking and driving, and only the chosen kind is
    // requested. The booleans tell whether the request was sent; the route itself arrives later.
    if (findcar::routeKindFor(metres) == kits::RouteKind::Walking)
        fnd::log(routesearch->walkingSearch(start, end) ? "步行检索发送成功" : "步行检索发送失败");
    else
        fnd::log(routesearch->drivingSearch(start, end) ? "驾车检索发送成功" : "驾车检索发送失败");
}

// Draws walking and driving results alike; the flag affects only the log. Any error code other
// than 0 leaves the map as it is.
void findCarViewController::drawRoute(const kits::RouteResult& result, int errorCode, bool walking) {
    fnd::log(fnd::format("%d", errorCode));
    if (errorCode == 2) return;
    if (errorCode != 0) {
        fnd::log("抱歉，未找到结果");
        return;
    }
    // Every route in the result is drawn, not just the first. A step becomes one straight line
    // from its entrance to its exit, so a route of three steps adds three overlays, and bends
    // within a step are not followed.
    for (const auto& route : result.routes)
        for (const auto& step : route.steps) {
            if (walking) fnd::log("chenggong");
            mapView->addOverlay(kits::Polyline::make({step.entrance.location, step.exit.location}));
        }
}

std::shared_ptr<kits::OverlayView> findCarViewController::viewForOverlay(kits::MapView&,
                                                                         const kits::OverlayPtr& overlay) {
    // Only polylines are styled here; null is returned for other overlays.
    if (!std::dynamic_pointer_cast<kits::Polyline>(overlay)) return nullptr;
    auto line = ui::make<kits::PolylineView>(overlay);
    line->setStrokeColor(kRouteColour);
    line->setLineWidth(kRouteWidth);
    return line;
}

// ---- the remarks ----

void findCarViewController::remarksInfomation() {
    writeJournal::writeJournalWithFirstNo(journal::kFindCarRemarks, "");
    // With nothing saved, the button leads to the remarks page; otherwise the saved remarks slide
    // into view on this one.
    if (!parkingremarks::exist()) {
        performSegueWithIdentifier(kRemarksSegue);
        return;
    }
    // Taken as a centre y, the value rests the panel on the bottom layout guide. With a view
    // height of 667, a panel of 200 and a guide of 49 it is 667 - 100 - 49 = 518, so the panel
    // spans 418 to 618.
    if (auto panel = scene_.remaskView.lock())
        scene_.slidePanel(view()->bounds().height() - panel->bounds().height() / 2 -
                          bottomLayoutGuideLength());
}

void findCarViewController::clickImage(ui::GestureRecognizer& sender) {
    auto tapped = sender.view();
    auto parent = tapped ? tapped->superview() : nullptr;
    if (!parent) return;
    proxyView = ui::View::create(view()->frame());
    proxyView->setHidden(true);
    proxyView->setAutoresizingMask(tapped->autoresizingMask());
    parent->addSubview(proxyView);
}

// ---- leaving ----

void findCarViewController::back() {
    writeJournal::writeJournalWithFirstNo(journal::kFindCarBack, "");
    // Without remarks there is nothing to ask about, and the page goes back one step. With remarks
    // the alert decides, and both its answers lead to the root page.
    if (!parkingremarks::exist()) {
        if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
        return;
    }
    auto alert = ui::AlertView::create(std::string(kClearQuestion), std::nullopt,
                                       self<findCarViewController>(), kCancel, {kOk});
    alert->setTag(kClearAlertTag);
    alert->show();
}

void findCarViewController::alertView(ui::AlertView& alertView, int buttonIndex) {
    // Alerts without this tag must not clear remarks or leave the page.
    if (alertView.tag() != kClearAlertTag) return;
    if (buttonIndex == 1) {
        end();
    } else if (buttonIndex == 0) {
        // Cancel refuses only the clearing: the page is left all the same and the remarks are kept
        // for the next visit.
        if (auto stack = navigationController()) stack->popToRootViewControllerAnimated(true);
    }
}

void findCarViewController::end() {
    // Cleared before the pop, so the pages shown next no longer find the remarks.
    parkingremarks::clear();
    if (auto stack = navigationController()) stack->popToRootViewControllerAnimated(true);
}

// Goes back one page without the question, so saved remarks stay.
void findCarViewController::backTolast() {
    writeJournal::writeJournalWithFirstNo(journal::kFindCarBack, "");
    if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}
