/*
 * Shows the car's last reported position as a pin with its address on a map. Loading the page or
 * pressing the refresh button starts a query; its answer is converted to map coordinates and kept
 * in carLocation, then sent to a reverse address lookup. The pin is drawn only when that lookup
 * returns, so data passes through two asynchronous steps. The query callbacks re-enable the button
 * and stop the indicator through ready(). Leaving the page ends both steps.
 */
#include "vehicle/carAddressViewController.h"

#include "connection/clearLoginState.h"
#include "foundation/Log.h"
#include "kits/Geo.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "vehicle/Base64Text.h"
#include "vehicle/FindCarRules.h"
#include "widgets/Alerts.h"

void carAddressViewController::loadView() {
    VQPage::loadView();
    auto indicator = ui::ActivityIndicator::create(ui::ActivityIndicator::Style::Gray);
    indicator->setName("myAV");
    const auto bounds = view()->bounds();
    // Half the indicator's 20 points is taken off each centre coordinate: on a view 320 wide, x is
    // 160 - 10 = 150.
    indicator->setFrame({bounds.width() / 2 - 10, bounds.height() / 2 - 10, 20, 20});
    indicator->setHidesWhenStopped(true);
    view()->addSubview(indicator);
    myAV = indicator;
    auto item = ui::BarButtonItem::withTitle("刷新");
    item->setName("refresh");
    item->setTarget(self<carAddressViewController>(),
                    "refresh:", [](carAddressViewController& p, ui::BarButtonItem& b) { p.refresh(b); });
    navigationItem().setRightBarButtonItem(item);
}

void carAddressViewController::viewDidLoad() {
    // The query starts before the map exists. The lookup callback therefore checks mapView before
    // drawing.
    getDcmState();
    auto map = kits::MapView::create(view()->bounds());
    map->setName("mapView");
    view()->addSubview(map);
    mapView = map;
    if (auto indicator = myAV.lock()) {
        // The map was added after the indicator and fills the page, so without this step it would
        // cover the indicator.
        view()->bringSubviewToFront(indicator);
        indicator->setHidden(true);
    }
}

void carAddressViewController::viewWillDisappear(bool animated) {
    VQPage::viewWillDisappear(animated);
    if (mysocket) mysocket->disconnect();
    // Clearing the receiver keeps a late address result from reaching a page that has gone.
    // sendLocation sets it again when a new lookup starts.
    if (searcher) searcher->setReceiver({});
}

void carAddressViewController::refresh(ui::BarButtonItem& sender) {
    // The button stays disabled until ready() runs, so a second press cannot start another query
    // meanwhile. Every way a query can end must therefore lead to ready().
    sender.setEnabled(false);
    if (auto indicator = myAV.lock()) indicator->startAnimating();
    getDcmState();
}

void carAddressViewController::getDcmState() {
    startQuery(self<carAddressViewController>());
}

void carAddressViewController::queryAnswered(const fnd::Bytes& body) {
    const auto reply = fnd::parseJson(body);
    if (reply && fnd::stringMember(*reply, "errCode") == "0") {
        reloadDCMWithData(body);
        return;
    }
    widgets::queueAlert(reply ? fnd::stringMember(*reply, "errDesc") : std::string(), std::nullopt);
}

bool carAddressViewController::querySessionEnded() {
    // The page is passed as the alert's delegate, so the logout waits in alertView until the user
    // has answered.
    widgets::showAlert("您的帐号在别处登陆", "请重新登录并尽快修改密码",
                       std::static_pointer_cast<ui::AlertViewDelegate>(self<carAddressViewController>()));
    return true;
}

// Shared by the handled, failed and timed-out paths. The address lookup does not call it, so a
// failed lookup cannot keep the button disabled.
void carAddressViewController::ready() {
    if (auto indicator = myAV.lock()) indicator->stopAnimating();
    if (auto item = navigationItem().rightBarButtonItem()) item->setEnabled(true);
}

void carAddressViewController::queryChunkHandled() {
    ready();
}

void carAddressViewController::queryFailed() {
    widgets::queueAlert("连接服务器失败", "请检查网络");
    ready();
}

void carAddressViewController::queryTimedOut() {
    widgets::queueAlert("获取数据超时", "网络慢,请稍后再试");
    ready();
}

void carAddressViewController::reloadDCMWithData(const fnd::Bytes& body) {
    // A reply without a position still converts 0, 0 and looks up its address.
    const auto fix = findcar::carFixOf(body).value_or(findcar::CarFix{});
    // The car reports GPS coordinates, which differ from the map's own system. carLocation holds
    // the converted value, used for the lookup, the pin and the visible region alike.
    carLocation = findcar::mapCoordinateOf(kits::gpsToMapCoordinate({fix.lat, fix.lng}, 0));
    sendLocation();
}

std::optional<std::string> carAddressViewController::textFromBase64String(
    const std::optional<std::string>& text) {
    return base64text::textFromBase64String(text);
}

std::optional<fnd::Bytes> carAddressViewController::dataWithBase64EncodedString(const std::string& text) {
    return base64text::dataWithBase64EncodedString(text);
}

void carAddressViewController::sendLocation() {
    // The searcher is created on first use and then reused. Its receiver is set on every call
    // because viewWillDisappear clears it.
    if (!searcher) searcher = kits::GeoCodeSearch::make();
    searcher->setReceiver(
        std::static_pointer_cast<kits::GeoCodeSearchReceiver>(self<carAddressViewController>()));
    // The returned flag tells only whether the lookup was sent. The address itself arrives in
    // onGetReverseGeoCodeResult.
    fnd::log(searcher->reverseGeoCode(carLocation) ? "反geo检索发送成功" : "反geo检索发送失败");
}

void carAddressViewController::onGetReverseGeoCodeResult(kits::GeoCodeSearch&,
                                                         const kits::ReverseGeoCodeResult& result,
                                                         int errorCode) {
    auto map = mapView.lock();
    // On a failed lookup the function returns before touching the map, so a pin from an earlier
    // query stays.
    if (errorCode != 0 || !map) {
        fnd::log("抱歉，未找到结果");
        return;
    }
    // Old pins go first, so a refresh leaves one pin and not a trail of earlier positions.
    map->removeAnnotations(map->annotations());
    auto pin = kits::PointAnnotation::make();
    pin->coordinate = carLocation;
    pin->title = result.address;
    map->addAnnotation(pin);
    map->setRegion({carLocation, {kSpan, kSpan}}, true);
    // The pin can be selected only once it is on the map. Selecting it opens the bubble with the
    // address.
    map->selectAnnotation(pin, true);
}

// Answers the alert of querySessionEnded, the only one here given this page as delegate. The
// button index is ignored: any answer clears the login and returns to the root page.
void carAddressViewController::alertView(ui::AlertView&, int) {
    clearLoginState();
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}
