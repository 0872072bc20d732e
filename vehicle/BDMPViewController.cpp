/*
 * Plans a driving route either to a place picked from search suggestions or along points sent by
 * the call centre. Typed text goes out over HTTP, the reply fills modelArray and the table, a
 * tapped row sets destination, and begin asks for a preference that alertView plans with. The
 * other way starts when a phone call ends: a notification leads to getCoonate, which sends a
 * request on the shared socket, and getData passes the points to beginWithPoints. Call events come
 * in on the telephony thread, so socket and planning work is queued to the main loop.
 */
#include "vehicle/BDMPViewController.h"

#include "connection/DeploymentKeys.h"
#include "connection/JournalEvents.h"
#include "connection/PlainFrame.h"
#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "connection/defaultSocket.h"
#include "connection/scoketDelegate.h"
#include "connection/writeJournal.h"
#include "foundation/Bundle.h"
#include "foundation/Deployment.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "foundation/UserDefaults.h"
#include "net/HttpClient.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "ui/WebView.h"
#include "vehicle/CallCentreRoute.h"
#include "vehicle/PlaceSuggestions.h"
#include "vehicle/Positions.h"
#include "vehicle/RouteScene.h"
#include "widgets/Alerts.h"

namespace {
constexpr const char* kNoRoute = "获取坐标失败";
constexpr const char* kNotLoggedIn = "您还没有登录";
constexpr const char* kPleaseLogIn = "请先登录";

// The profile's "userId"; nothing without a profile or the key.
std::optional<std::string> profileUserId() {
    const auto profile = ProfileFile::read();
    if (!profile) return std::nullopt;
    const fnd::Value& userId = fnd::member(*profile, "userId");
    // A null userId counts as no id, so callers get nothing instead of text made from null.
    if (userId.is_null()) return std::nullopt;
    return fnd::textOf(userId);
}
}  // namespace

// Tied to the page's last release, which is why the disconnect handler takes care over the thread
// that release happens on.
BDMPViewController::~BDMPViewController() {
    routeplanning::restartNavigationServices();
}

std::shared_ptr<routeplanning::RoutePlanningPage> BDMPViewController::planningSelf() {
    return self<BDMPViewController>();
}

void BDMPViewController::viewDidLoad() {
    setbackbutton();
    callCenterCallBack();
    // Kept as a weak reference: the sending code locks it and sends nothing once the shared socket
    // is gone.
    defaultSocket = ::defaultSocket::defauletSocket();
    std::weak_ptr<BDMPViewController> weak = self<BDMPViewController>();
    // Posted on the telephony thread: getCoonate builds the frame there; the page's last
    // release never happens on that thread (so no dispatchMainForPage: the work is not on main).
    disconnected_ = fnd::notifications().addObserver(kDisconnected, [weak](const fnd::Notification& n) {
        auto page = weak.lock();
        if (!page) return;
        page->getCoonate(n);
        // Hands this thread's reference to the main loop in an empty block. If every other owner
        // has let go meanwhile, the page is destroyed when that block is released there.
        fnd::dispatchMain([page = std::move(page)] {});
    });
    anns.clear();

    auto me = self<BDMPViewController>();
    trafficButton = routescene::trafficSwitch(*view(), kTrafficOff);
    trafficButton->addTarget(
        me, "left:", [](BDMPViewController& p, ui::Control& c) { p.left(static_cast<ui::Button&>(c)); },
        ui::ControlEvent::TouchUpInside);

    setEdgesForExtendedLayout(ui::RectEdge::None);

    search = routescene::searchField(kPlaceholder);
    search->setDelegate(std::static_pointer_cast<ui::SearchBarDelegate>(me));
    navigationItem().titleView = search;
    auto table = routescene::suggestionList(*view(), std::static_pointer_cast<ui::TableViewDataSource>(me),
                                            std::static_pointer_cast<ui::TableViewDelegate>(me));
    // The field is weak, so set-up goes on with the local pointer and later uses lock the field
    // first.
    myTableView = table;

    startLocationService();

    // Made after the button and the table because both are passed in as the views to stay above
    // the map.
    mapView = routescene::mapUnder(*view(), {trafficButton, table});
    table->registerClass<ui::TableViewCell>(kCellId);
    addBottomButton();
}

void BDMPViewController::addBottomButton() {
    // The bar's buttons start the page's two ways to a route: right dials the hotline, begin plans
    // to the chosen place.
    auto bar = routescene::bottomBar(*view(), kBottomHeight, kCallTitle, kStartTitle);
    bottomView = bar.view;
    bar.call->addTarget(
        self<BDMPViewController>(), "right", [](BDMPViewController& p, ui::Control&) { p.right(); },
        ui::ControlEvent::TouchUpInside);
    bar.start->addTarget(
        self<BDMPViewController>(), "begin", [](BDMPViewController& p, ui::Control&) { p.begin(); },
        ui::ControlEvent::TouchUpInside);
}

void BDMPViewController::viewWillAppear(bool) {
    mapView->viewWillAppear();
    // Set on each appearance because viewWillDisappear clears it; the two calls have to stay
    // paired.
    mapView->setReceiver(std::static_pointer_cast<kits::MapViewReceiver>(self<BDMPViewController>()));
    ::defaultSocket::defauletSocketDelegate()->delegate =
        std::static_pointer_cast<defaultScoketDelegate>(self<BDMPViewController>());
}

void BDMPViewController::viewDidAppear(bool) {
    // Each appearance puts the map back on the user's position with tracking on, even if it was
    // last centred on a chosen place.
    mapView->setCenterCoordinate(userPosition(), true);
    mapView->setZoomLevel(kZoomLevel);
    mapView->setUserTrackingMode(kits::MapView::TrackingFollow);
    mapView->setShowsUserLocation(true);
}

void BDMPViewController::viewWillDisappear(bool) {
    mapView->setReceiver({});
    if (locationService) {
        // The receiver is cleared before the stop, so location callbacks no longer reach a page
        // that is leaving the screen.
        locationService->setReceiver({});
        locationService->stopUserLocationService();
    }
    mapView->viewWillDisappear();
}

void BDMPViewController::backTolast() {
    writeJournal::writeJournalWithFirstNo(journal::kRouteBack, "");
    if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void BDMPViewController::left(ui::Button& button) {
    const auto current = button.currentImage();
    // The button's picture serves as the traffic state and is compared by name. With the
    // kTrafficOn picture showing, a press sets the kTrafficOff picture and turns the traffic layer
    // off; a button without a picture counts as off.
    const bool on = current && current->name() == ui::Image::named(kTrafficOn)->name();
    button.setImage(ui::Image::named(on ? kTrafficOff : kTrafficOn));
    mapView->setTrafficEnabled(!on);
}

// ---- search and suggestions ----

void BDMPViewController::showResults(bool searching) {
    // The suggestion list and the bottom bar take turns: one is hidden whenever the other is
    // shown.
    if (auto table = myTableView.lock()) table->setHidden(!searching);
    bottomView->setHidden(searching);
}

bool BDMPViewController::searchBarShouldBeginEditing(ui::SearchBar& bar) {
    bar.setShowsCancelButton(true, true);
    bar.cancelButton()->setTitle("取消");
    // The list opens with whatever modelArray still holds from the last search, before anything
    // new is typed.
    showResults(true);
    return true;
}

void BDMPViewController::searchBar(ui::SearchBar&, const std::string& searchText) {
    // Every change of the text sends its own request, with no delay in between: typing three
    // letters one by one sends three.
    _loadData(searchText);
}

void BDMPViewController::searchBarTextDidEndEditing(ui::SearchBar&) {
    writeJournal::writeJournalWithFirstNo(journal::kRouteSearchEnded, "");
}

void BDMPViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
    bar.resignFirstResponder();
}

void BDMPViewController::_loadData(const std::string& text) {
    const std::string address =
        placesuggestions::requestAddress(fnd::setting(deployment::kPlaceSuggestionAddress), text,
                                         fnd::setting(deployment::kPlaceSuggestionAccessKey));
    // A request can outlast the page. The weak pointer lets the page go while one is pending, and
    // a reply that comes later is dropped.
    std::weak_ptr<BDMPViewController> weak = self<BDMPViewController>();
    // Every reply is shown as it comes, so a late one for an older text may replace a newer.
    net::getAsync(address, net::kDefaultTimeout, [weak](net::HttpTask&, const net::HttpResponse& response) {
        auto page = weak.lock();
        if (!page) return;
        // The address carries the access key: failures are logged without it.
        if (!response.ok || response.status >= 400) {
            // A request that got no answer logs its error text; one that was answered with a
            // failure logs the status, such as 503.
            fnd::log("地点检索失败 " + (response.ok ? std::to_string(response.status) : response.error));
            return;
        }
        auto reply = placesuggestions::readReply(response.body);
        switch (reply.kind) {
            case placesuggestions::Reply::Kind::Unreadable:
                fnd::log("地点检索失败 回复不是JSON");
                break;
            case placesuggestions::Reply::Kind::NoResults:
                // Hides the list but leaves modelArray as it was, so the earlier places show again
                // when the field is next edited.
                page->showResults(false);
                break;
            case placesuggestions::Reply::Kind::Places:
                page->_analysisData(std::move(reply.places));
                break;
        }
    });
}

void BDMPViewController::_analysisData(std::vector<SearchAddModel> places) {
    // Replaced before the reload, because the table reads its row count and its rows from this
    // list.
    modelArray = std::move(places);
    if (auto table = myTableView.lock()) table->reloadData();
    showResults(true);
}

int BDMPViewController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(modelArray.size());
}

ui::TableViewCellPtr BDMPViewController::cellForRow(ui::TableView& table, const ui::IndexPath& ip) {
    // Here at() throws for a row outside the list. The count comes from the same list, so the two
    // agree as long as each change of modelArray is followed by a reload.
    return routescene::placeRow(table, kRowId, modelArray.at(static_cast<size_t>(ip.row)));
}

void BDMPViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    if (ip.row < 0 || static_cast<size_t>(ip.row) >= modelArray.size()) return;
    // The model is passed as a reference into modelArray, so nothing called from
    // destinationWithModel may replace that list while it runs.
    destinationWithModel(modelArray[static_cast<size_t>(ip.row)]);
    table.deselectRow(ip, true);
}

void BDMPViewController::destinationWithModel(const SearchAddModel& model) {
    search->setShowsCancelButton(false, true);
    search->setText(placesuggestions::chosenText(model));
    // This is the point begin checks and alertView plans to; the pin gets it both as its
    // coordinate and as its location.
    destination = model.coordinate();
    addANN(destination, model.name, model.district, destination);
    mapView->setCenterCoordinate(destination, true);
    // Tracking has to end here, or the map would follow the user away from the chosen place. The
    // user's mark is hidden during the change and shown again after it.
    mapView->setShowsUserLocation(false);
    mapView->setUserTrackingMode(kits::MapView::TrackingNone);
    mapView->setShowsUserLocation(true);
    showResults(false);
    search->resignFirstResponder();
}

void BDMPViewController::addANN(kits::Coordinate coordinate, const std::string& title,
                                const std::string& subTitle, kits::Coordinate location) {
    // Earlier pins leave the map first, so it shows one destination at a time. The copy is needed
    // because the call takes a vector of base annotation pointers.
    mapView->removeAnnotations(std::vector<kits::AnnotationPtr>(anns.begin(), anns.end()));
    auto pin = MyBMKAnnotation::make();
    pin->coordinate = coordinate;
    pin->title = title;
    pin->subtitle = subTitle;
    pin->location = location;
    anns.push_back(pin);
    mapView->addAnnotation(pin);
}

std::shared_ptr<kits::AnnotationView> BDMPViewController::viewForAnnotation(
    kits::MapView&, const kits::AnnotationPtr& annotation) {
    return routescene::pinViewFor(annotation, kPinReuseId);
}

// ---- the user's position ----

void BDMPViewController::startLocationService() {
    routeplanning::startLocating(
        locationService, std::static_pointer_cast<kits::LocationServiceReceiver>(self<BDMPViewController>()));
}

kits::Coordinate BDMPViewController::userPosition() const {
    return positions::userFix(locationService);
}

void BDMPViewController::didUpdateUserLocation(const kits::UserLocation& update) {
    const auto location = positions::orNone(update);
    mapView->updateLocationData(location);
    // A latitude of 0 is read as no fix yet: for (0, 0) the map still gets the update, but the
    // service keeps running until a usable position comes.
    if (location.coordinate.latitude == 0) return;
    routeplanning::showFirstFix(*mapView, location.coordinate);
    // Later routes start from this last known position.
    if (locationService) locationService->stopUserLocationService();
}

void BDMPViewController::didFailToLocateUser(const kits::KitError&) {
    routeplanning::showLocateFailed();
}

void BDMPViewController::didStopLocatingUser() {
    fnd::log("停止定位");
}

// ---- route preference and planning ----

void BDMPViewController::begin() {
    // A default coordinate means no place has been chosen. The user is told so, and neither the
    // journal entry nor the preference question follows.
    if (destination == kits::Coordinate{}) {
        routeplanning::showNoDestination();
        return;
    }
    writeJournal::writeJournalWithFirstNo(journal::kRouteStart, "");
    // Nothing is planned yet: the answer comes back to alertView as a button index.
    routeplanning::showPreferenceAlert(
        std::static_pointer_cast<ui::AlertViewDelegate>(self<BDMPViewController>()));
}

// Also the answer of the not-logged-in alert, whose only button is index 0: nothing is planned.
void BDMPViewController::alertView(ui::AlertView&, int buttonIndex) {
    // Position and destination are read when the user answers, so a fix that arrived while the
    // alert was open is used.
    planWithButton(routeplanning::Planner::RoutePage, buttonIndex, userPosition(), destination);
}

void BDMPViewController::beginWithPoints(const std::vector<kits::Coordinate>& viaPoints, int mode) {
    // The user's position goes first as the start, and the via points follow in the order of the
    // reply. Two via points therefore make three points, the last of them being the end of the
    // route.
    std::vector<kits::Coordinate> points{userPosition()};
    points.insert(points.end(), viaPoints.begin(), viaPoints.end());
    kits::NavigationService::shared().startNaviRoutePlan(
        mode, routeplanning::nodesFor(points),
        std::static_pointer_cast<kits::RoutePlanReceiver>(self<BDMPViewController>()));
}

// ---- the call-centre route ----

void BDMPViewController::right() {
    writeJournal::writeJournalWithFirstNo(journal::kRouteRightButton, "");
    // Login is the key's presence here, whatever its value.
    if (!fnd::defaults().has(session::kLoggedInKey)) {
        widgets::showAlert(std::string(kNotLoggedIn), std::string(kPleaseLogIn),
                           std::static_pointer_cast<ui::AlertViewDelegate>(self<BDMPViewController>()));
        return;
    }
    // The web view has no size because it is there only to open the tel address, which hands the
    // number to the phone. Adding it to the page's view keeps it alive after this method returns.
    auto dialer = ui::WebView::create({0, 0, 0, 0});
    dialer->setName("callWebView");
    view()->addSubview(dialer);
    dialer->loadRequest("tel://" + fnd::setting(deployment::kServiceHotline));
}

void BDMPViewController::callCenterCallBack() {
    // The field keeps the call centre and its handler alive. The handler captures no page: it
    // posts kDisconnected, and the observer set in viewDidLoad finds the page through its weak
    // pointer.
    callCenter = kits::CallCenter::make();
    // Runs on the telephony thread; any call that ends counts, not only the hotline's.
    callCenter->setCallEventHandler([](const kits::CallEvent& event) {
        if (event.state == kits::CallState::Disconnected)
            fnd::notifications().post(kDisconnected);
        else
            fnd::log(std::string("通话状态 ") + kits::callStateName(event.state));
    });
}

void BDMPViewController::getCoonate(const fnd::Notification&) {
    // The body starts from the bundle's template, or from an empty object when there is none; the
    // user id passed along may be absent.
    const fnd::Value body = callcentre::routeRequestBody(fnd::Runtime::current()
                                                             .bundle()
                                                             .plistTemplate(callcentre::kRequestTemplate)
                                                             .value_or(fnd::Value::object()),
                                                         profileUserId());
    fnd::Bytes frame = plainframe::frameFor(msg::queryServiceRoute, body);
    // Only the finished frame crosses to the main loop, where the socket is looked up. The lambda
    // is mutable so that it can move the frame on into send without copying it.
    ui::dispatchMainForPage(*this, [frame = std::move(frame)](BDMPViewController& page) mutable {
        if (auto socket = page.defaultSocket.lock()) plainframe::send(*socket, std::move(frame));
    });
}

// The three numbers are ignored, so the body alone decides the outcome. A failure raises an alert,
// an answer without points ends quietly, and a route goes on to planning.
void BDMPViewController::getData(const fnd::Bytes& body, long, long, long) {
    auto reply = callcentre::readRouteReply(body);
    switch (reply.kind) {
        case callcentre::RouteReply::Kind::Failed:
            widgets::queueAlert(std::string(kNoRoute), std::nullopt);
            break;
        case callcentre::RouteReply::Kind::NoPoints:
            break;
        case callcentre::RouteReply::Kind::Route:
            // The parsed reply is moved into the block, so its points are still there when the
            // block runs after getData has returned.
            ui::dispatchMainForPage(*this, [reply = std::move(reply)](BDMPViewController& page) {
                page.beginWithPoints(reply.viaPoints, reply.routePlanMod);
            });
            break;
    }
}

void BDMPViewController::error(const net::SocketError& error) {
    // A lost connection is only logged, while a reply that reports failure also tells the user.
    fnd::log("客服路线连接失败 " + error.message);
}

void BDMPViewController::sendJournal() {
    // The journal event goes over a socket of the page's own, apart from the shared one that
    // carries route requests. The page is its receiver, and mySocket holds it after this method
    // returns.
    mySocket =
        net::AsyncSocket::create(std::static_pointer_cast<net::SocketReceiver>(self<BDMPViewController>()));
    plainframe::send(*mySocket, plainframe::frameFor(msg::sendJournalEvent,
                                                     callcentre::journalEventBody(profileUserId())));
}
