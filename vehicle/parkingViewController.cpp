/*
 * Runs a chain of callbacks from the user's position to a planned route. The first usable fix
 * starts two separate place searches, and each result is matched to its search by object identity
 * to choose the kind of pin. Selecting a pin only stores its location in destination; begin()
 * checks that value and asks for a preference, and the alert's answer starts the planning. The map
 * is held weakly, so each step locks it and copes with its absence.
 */
#include "vehicle/parkingViewController.h"

#include <typeinfo>

#include "connection/BodySummary.h"
#include "connection/JournalEvents.h"
#include "connection/writeJournal.h"
#include "foundation/Format.h"
#include "foundation/Log.h"
#include "ui/NavigationStack.h"
#include "vehicle/MyBMKAnnotation.h"
#include "vehicle/Positions.h"

// Runs whenever the page is destroyed, whether or not guidance was ever started.
parkingViewController::~parkingViewController() {
    routeplanning::restartNavigationServices();
}

// Hands out a shared pointer to this page typed as the planning base, so its holder keeps the page
// alive.
std::shared_ptr<routeplanning::RoutePlanningPage> parkingViewController::planningSelf() {
    return self<parkingViewController>();
}

void parkingViewController::viewDidLoad() {
    setTitle(kSceneId);
    setbackbutton();
    // Locating starts before the map exists, which is why the location callbacks check the map
    // pointer before using it.
    startLocationService();
    auto map = kits::MapView::create(view()->bounds());
    map->setName("mapView");
    // The view must take the map before this method ends, because the member assigned below is
    // weak and the local pointer goes away.
    view()->addSubview(map);
    mapView = map;
    auto start = ui::BarButtonItem::withTitle(kStartTitle);
    start->setName("begin");
    start->setTarget(self<parkingViewController>(), "begin", [](parkingViewController& p) { p.begin(); });
    // The flexible spaces on both sides keep the start button centred.
    setToolbarItems({ui::BarButtonItem::flexibleSpace(), start, ui::BarButtonItem::flexibleSpace()});
    if (auto stack = navigationController()) stack->setToolbarHidden(false, true);
}

void parkingViewController::startLocationService() {
    routeplanning::startLocating(locationService, std::static_pointer_cast<kits::LocationServiceReceiver>(
                                                      self<parkingViewController>()));
}

void parkingViewController::viewWillAppear(bool) {
    if (auto map = mapView.lock()) {
        map->viewWillAppear();
        // Attached on each appearance to match the detach in viewWillDisappear, so the map reports
        // to the page again after a return.
        map->setReceiver(std::static_pointer_cast<kits::MapViewReceiver>(self<parkingViewController>()));
    }
}

void parkingViewController::viewWillDisappear(bool) {
    auto map = mapView.lock();
    // Receivers are cleared before the services are stopped, so late callbacks no longer reach a
    // page that is leaving.
    if (map) map->setReceiver({});
    if (locationService) {
        locationService->setReceiver({});
        locationService->stopUserLocationService();
    }
    // Both searches are null until a usable fix has started them, hence the checks.
    if (bmkpoisearch) bmkpoisearch->setReceiver({});
    if (bmkpoisearchOil) bmkpoisearchOil->setReceiver({});
    if (map) map->viewWillDisappear();
}

void parkingViewController::backTolast() {
    // Written before the pop, since popping can release the last hold on this page.
    writeJournal::writeJournalWithFirstNo(journal::kParkingBack, "");
    if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

// ---- the user's position and the searches ----

void parkingViewController::didUpdateUserHeading(const kits::UserLocation& location) {
    // Heading changes only refresh the map's user marker data; they start no search.
    if (auto map = mapView.lock()) map->updateLocationData(positions::orNone(location));
}

void parkingViewController::didUpdateUserLocation(const kits::UserLocation& update) {
    const auto location = positions::orNone(update);
    auto map = mapView.lock();
    if (map) map->updateLocationData(location);
    // A latitude of 0 counts as no position. Returning here leaves the service running, so the
    // next update gets another try, while the map has already been given this update.
    if (location.coordinate.latitude == 0) return;
    nearParkingWithLocation(location.coordinate);
    nearOilWithLocation(location.coordinate);
    if (map) routeplanning::showFirstFix(*map, location.coordinate);
    // One fix is enough: the searches run once per page.
    if (locationService) locationService->stopUserLocationService();
}

void parkingViewController::didFailToLocateUser(const kits::KitError&) {
    routeplanning::showLocateFailed();
}

// Makes a new search object for each call and sets the receiver before sending, so the reply has
// somewhere to go. A failed send is only logged and the object is still returned. The caller must
// store it, because onGetPoiResult recognises a reply by comparing addresses with the stored
// pointers.
std::shared_ptr<kits::PoiSearch> parkingViewController::nearBy(kits::Coordinate location,
                                                               const char* keyword) {
    auto search = kits::PoiSearch::make();
    search->setReceiver(std::static_pointer_cast<kits::PoiSearchReceiver>(self<parkingViewController>()));
    kits::NearbySearchOption option;
    option.location = location;
    option.keyword = keyword;
    option.radius = kSearchRadius;
    fnd::log(search->poiSearchNearBy(option) ? "周边检索发送成功" : "周边检索发送失败");
    return search;
}

// Kept apart from the fuel search so that the two replies can be told apart; a second call
// replaces the stored search.
void parkingViewController::nearParkingWithLocation(kits::Coordinate location) {
    bmkpoisearch = nearBy(location, kParkingKeyword);
}

void parkingViewController::nearOilWithLocation(kits::Coordinate location) {
    bmkpoisearchOil = nearBy(location, kOilKeyword);
}

void parkingViewController::onGetPoiResult(kits::PoiSearch& search, const kits::PoiResult& result,
                                           int errorCode) {
    // A failed search adds no pins and is not retried; the other search is unaffected.
    if (errorCode != 0) {
        fnd::log(fnd::format("周边检索失败 %d", errorCode));
        return;
    }
    const bool parking = &search == bmkpoisearch.get();
    const bool oil = &search == bmkpoisearchOil.get();
    // Drops a reply from a search that is no longer stored in either member. An empty result list
    // simply adds nothing.
    if (!parking && !oil) return;
    for (const auto& place : result.poiInfoList) {
        if (parking)
            addANN(place.pt, place.name, place.address, place.pt);
        else
            addOilANN(place.pt, place.name, place.address, place.pt);
    }
}

void parkingViewController::addANN(kits::Coordinate coordinate, const std::string& title,
                                   const std::string& subTitle, kits::Coordinate location) {
    addPin(coordinate, title, subTitle, location, "");
}

void parkingViewController::addOilANN(kits::Coordinate coordinate, const std::string& title,
                                      const std::string& subTitle, kits::Coordinate location) {
    // The identity is what viewForAnnotation later reads to colour the pin green.
    addPin(coordinate, title, subTitle, location, MyBMKAnnotation::kOil);
}

// The coordinate places the pin, while location is what becomes the destination when it is
// selected; onGetPoiResult passes the same point for both. The fields are filled before the pin is
// added, because the map may then ask for its view, which depends on identity. Without a map the
// pin is discarded.
void parkingViewController::addPin(kits::Coordinate coordinate, const std::string& title,
                                   const std::string& subTitle, kits::Coordinate location,
                                   const std::string& identity) {
    auto pin = MyBMKAnnotation::make();
    pin->coordinate = coordinate;
    pin->title = title;
    pin->subtitle = subTitle;
    pin->location = location;
    pin->identity = identity;
    if (auto map = mapView.lock()) map->addAnnotation(pin);
}

std::shared_ptr<kits::AnnotationView> parkingViewController::viewForAnnotation(
    kits::MapView&, const kits::AnnotationPtr& annotation) {
    auto pin = ui::make<kits::PinAnnotationView>(annotation, kPinReuseId);
    // The cast gives null for an annotation of another class, which then gets the red colour like
    // any pin not marked as fuel.
    auto mine = std::dynamic_pointer_cast<MyBMKAnnotation>(annotation);
    pin->setPinColor(mine && mine->identity == MyBMKAnnotation::kOil ? kits::PinAnnotationView::Green
                                                                     : kits::PinAnnotationView::Red);
    pin->setAnimatesDrop(true);
    return pin;
}

void parkingViewController::didSelectAnnotationView(kits::MapView&, kits::AnnotationView& view) {
    const auto& annotation = view.annotation();
    // The null test must come first, as typeid on a dereferenced null pointer throws. The exact
    // class match is what makes the static_cast below valid; selecting anything else leaves the
    // earlier destination in place.
    if (!annotation || typeid(*annotation) != typeid(MyBMKAnnotation)) return;
    destination = static_cast<const MyBMKAnnotation&>(*annotation).location;
}

// ---- guidance ----

void parkingViewController::begin() {
    // A default coordinate means that no pin has been selected yet, so the method ends before the
    // alert and the journal entry.
    if (destination == kits::Coordinate{}) {
        routeplanning::showNoDestination();
        return;
    }
    // Planning does not start here: the choice comes back later through alertView.
    routeplanning::showPreferenceAlert(
        std::static_pointer_cast<ui::AlertViewDelegate>(self<parkingViewController>()));
    writeJournal::writeJournalWithFirstNo(journal::kParkingStart, "");
}

void parkingViewController::alertView(ui::AlertView&, int buttonIndex) {
    // The user's position and the destination are read when the alert is answered, not when the
    // start button was tapped. The button index is passed on as it came, so planWithButton has to
    // deal with each choice.
    const kits::Coordinate user = positions::userFix(locationService);
    planWithButton(routeplanning::Planner::ParkingGuide, buttonIndex, user, destination);
}

void parkingViewController::getData(const fnd::Bytes& body, long, long, long) {
    fnd::log(bodySummary(body));
}
