/*
 * Turns location fixes, city choices, searches and brand choices into changes of `lists`, and
 * redraws the dealer table from lists.tableArr. The first load starts before any view exists, so
 * the helpers for table, spinner and heading test their pointers, and viewDidLoad catches up with
 * a load that has already ended. With location services on, the path runs from the first fix
 * through reverse geocoding to the city's dealers; a location failure falls back to the whole
 * list. Row buttons carry their data as recognizer payloads, set in cellForRow and read back in
 * the click handlers.
 */
#include "dealer/CarStoreQueryViewController.h"

#include "connection/writeJournal.h"
#include "dealer/CarStoreMapViewController.h"
#include "dealer/CarStoreQueryLists.h"
#include "dealer/CarStoreQueryScene.h"
#include "dealer/DealerList.h"
#include "dealer/DealerViews.h"
#include "dealer/VQ4SShopCell.h"
#include "foundation/Clock.h"
#include "foundation/Device.h"
#include "foundation/Notifications.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "ui/Color.h"
#include "ui/Gestures.h"
#include "ui/NavigationStack.h"
#include "widgets/Alerts.h"
#include "widgets/PhoneDial.h"

namespace {

using Query = CarStoreQueryViewController;
using Outcome = DealerListLoader::Outcome;
namespace dl = dealerlist;

constexpr const char* kBackdropImage = "carstore5.png";
constexpr const char* kCommonStoreKey = "common_used_store";

void journal(const char* code) {
    writeJournal::writeJournalWithFirstNo(code, "");
}

void dial(const std::string& field) {
    // A field without a number opens nothing.
    (void)phonedial::dial(field);
}

}  // namespace

// The set-up registers the page as a receiver through self(), which needs a shared_ptr that
// already owns the page, so it runs after make_shared and not in a constructor.
std::shared_ptr<Query> Query::create() {
    auto page = std::make_shared<Query>();
    page->setUpLists();
    return page;
}

void Query::setUpLists() {
    lists = DealerListLoader();
    setHidesBottomBarWhenPushed(true);
    // The located path gets its answers later through the receiver methods; the whole-list path
    // has ended when the call returns.
    if (kits::LocationManager::locationServicesEnabled()) {
        startLocationService();
    } else {
        requestAllStore();
    }
}

void Query::viewDidLoad() {
    setTitle(dl::kTitle);
    setHidesBottomBarWhenPushed(true);
    journal(dl::kJournalPage);
    navigationItem().backBarButtonItem = ui::BarButtonItem::withTitle("");

    dealerviews::addBackdrop(view(), kBackdropImage);
    const auto page = self<CarStoreQueryViewController>();
    search = queryscene::searchStrip(view(), page);
    cityButton = queryscene::cityButton(view());
    cityButton->addTarget(
        page, "moveToCityChoose", [](Query& p, ui::Control&) { p.moveToCityChoose(); },
        ui::ControlEvent::TouchUpInside);
    cityNameLabel = queryscene::headingLabel(view());
    table = queryscene::dealerTable(view(), page, page);

    indicator_ = dealerviews::addSpinner(view());
    // A whole list loaded while the page was made has ended already.
    if (!loading_) indicator_->stopAnimating();
    setbackbutton();
}

// The bar item is rebuilt at each appearance, so its text follows lists.brand. brandLable then
// points at the newest label, the one pickBrand updates.
void Query::viewWillAppear(bool) {
    const auto page = self<CarStoreQueryViewController>();
    const queryscene::BrandControl control = queryscene::brandControl(dl::brandText(lists.brand));
    for (const ui::ViewPtr& v : {control.holder, ui::ViewPtr(control.label)}) {
        v->setUserInteractionEnabled(true);
        auto tap = ui::TapGestureRecognizer::create();
        tap->addTarget(page, "brandChoose", [](Query& p, ui::GestureRecognizer&) { p.brandChoose(); });
        v->addGestureRecognizer(tap);
    }
    brandLable = control.label;
    control.button->addTarget(
        page, "brandChoose", [](Query& p, ui::Control&) { p.brandChoose(); },
        ui::ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(control.holder));
}

void Query::viewWillDisappear(bool) {
    // Once the page was left, no located-city load comes any more.
    locating_ = false;
    if (locationService_) {
        locationService_->setReceiver({});
        locationService_->stopUserLocationService();
    }
}

void Query::touchesBegan(ui::Point) {
    if (search) search->resignFirstResponder();
}

void Query::backTolast() {
    journal(dl::kJournalBack);
    VQPage::backTolast();
}

// ---- loads ----

void Query::startLocationService() {
    locationManager_ = std::make_unique<kits::LocationManager>();
    if (fnd::device().systemVersionValue() >= 8.0) {
        locationManager_->requestAlwaysAuthorization();
        locationManager_->requestWhenInUseAuthorization();
    }
    locationManager_->setDesiredAccuracy(kits::LocationManager::kAccuracyBest);
    locationManager_->setDistanceFilter(10);
    if (!locationService_) locationService_ = kits::LocationService::make();
    locationService_->setReceiver(
        std::static_pointer_cast<kits::LocationServiceReceiver>(self<CarStoreQueryViewController>()));
    // Both flags are set before the start, because a fix delivered from inside the start call
    // would be dropped by the locating_ test.
    locating_ = true;
    loading_ = true;
    locationService_->stopUserLocationService();
    locationService_->startUserLocationService();
}

// Clearing locating_ makes the first fix the only one that is geocoded for each start; later
// updates return at the test.
void Query::didUpdateUserLocation(const kits::UserLocation&) {
    if (!locating_) return;
    locating_ = false;
    sendLocation();
}

// Call only after startLocationService, since locationService_ is used unchecked. The search is
// held in searcher_ so that it is still alive when its answer arrives in
// onGetReverseGeoCodeResult.
void Query::sendLocation() {
    searcher_ = kits::GeoCodeSearch::make();
    searcher_->setReceiver(
        std::static_pointer_cast<kits::GeoCodeSearchReceiver>(self<CarStoreQueryViewController>()));
    if (!searcher_->reverseGeoCode(locationService_->userLocation().coordinate)) loading_ = false;
    locationService_->stopUserLocationService();
}

// A failure that follows the first fix is ignored, otherwise the whole list would replace the
// city's dealers.
void Query::didFailToLocateUser(const kits::KitError&) {
    if (!locating_) return;
    locating_ = false;
    requestAllStore();
}

void Query::onGetReverseGeoCodeResult(kits::GeoCodeSearch&, const kits::ReverseGeoCodeResult& result,
                                      int errorCode) {
    // Without an address there is no city to load, so the list and the heading stay as they are.
    if (errorCode != 0) {
        widgets::showAlert(std::string(dl::kNotFoundTitle), std::string(dl::kCheckNetwork), nullptr);
        stopIndicator();
        return;
    }
    const std::string& city = result.addressDetail.city;
    // Loaded redraws the table and NoReply warns, but Text ends without an alert or a redraw. The
    // heading names the city in all three cases.
    switch (lists.loadLocatedCity(city)) {
        case Outcome::Loaded:
            reloadTable();
            break;
        case Outcome::NoReply:
            widgets::showAlert(std::string(dl::kNotFoundTitle), std::string(dl::kCheckNetwork), nullptr);
            break;
        case Outcome::Text:
            break;
    }
    showHeading(dl::heading(city));
    stopIndicator();
}

// Here any outcome but Loaded raises the alert, Text included, unlike for the located city. The
// table is redrawn either way, so it matches what lists holds after the attempt.
void Query::changeCityNameLabel(const std::string& text) {
    showHeading(dl::pickedCityHeading(text));
    if (lists.loadPickedCity(text) != Outcome::Loaded)
        widgets::showAlert(std::string(dl::kNotFoundTitle), std::string(dl::kCheckNetwork), nullptr);
    stopIndicator();
    reloadTable();
}

void Query::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    if (indicator_) indicator_->startAnimating();
    journal(dl::kJournalSearch);
    if (lists.searchByName(bar.text()) == Outcome::Loaded) {
        reloadTable();
        stopIndicator();
    } else {
        stopIndicator();
        auto alert = ui::AlertView::create(
            std::string(), std::string(dl::kNotFoundTitle),
            std::static_pointer_cast<ui::AlertViewDelegate>(self<CarStoreQueryViewController>()), dl::kOk);
        // The tag is how alertView recognises this alert. The list is cleared only when button 0
        // is tapped, not when the search fails.
        alert->setTag(dl::kSearchAlertTag);
        alert->show();
    }
    bar.resignFirstResponder();
    // Search results belong to no one city, so the heading is emptied whether or not the search
    // succeeded.
    showHeading("");
}

void Query::alertView(ui::AlertView& alert, int buttonIndex) {
    if (alert.tag() == dl::kSearchAlertTag && buttonIndex == 0) {
        lists.clearShown();
        reloadTable();
    }
}

// When called from setUpLists there is no table yet: reloadTable does nothing, and the table reads
// lists.tableArr once viewDidLoad has made it.
void Query::requestAllStore() {
    if (lists.loadWholeList(fnd::now()) == Outcome::Loaded) {
        reloadTable();
    } else {
        widgets::showAlert(std::string(dl::kWholeListFailed), std::nullopt, nullptr);
    }
    stopIndicator();
}

void Query::reloadTable() {
    if (table) table->reloadData();
}

// loading_ is cleared even without an indicator, because viewDidLoad reads it to decide whether
// the new spinner keeps turning.
void Query::stopIndicator() {
    loading_ = false;
    if (indicator_) indicator_->stopAnimating();
}

void Query::showHeading(const std::string& text) {
    if (cityNameLabel) cityNameLabel->setText(text);
}

// ---- controls ----

void Query::moveToCityChoose() {
    journal(dl::kJournalCity);
    auto cities = std::make_shared<CitySelectViewController>();
    cities->setCarstore(std::static_pointer_cast<CityChoiceReceiver>(self<CarStoreQueryViewController>()));
    cities->setCityIdentifier("ChangeCity");
    if (auto nav = navigationController()) nav->pushViewController(cities, true);
}

void Query::brandChoose() {
    if (listView) listView.reset();
    showList(brandView, dl::kBrandTitle, "brandView");
}

// The loader takes the brand first, since the table and the label are both refreshed from lists.
void Query::pickBrand(int row) {
    lists.pickBrand(row);
    reloadTable();
    if (brandLable) brandLable->setText(dl::brandText(lists.brand));
}

// `list` is the page's own member, by reference, and is assigned before show(): CarStoreQueryLists
// compares the popover with listView, so a hotline list would be answered with brand rows if the
// member still held the old one. choices_ is made once, serves both lists and refers to the page
// without owning it.
void Query::showList(std::shared_ptr<ui::ListPopover>& list, const char* title, const char* name) {
    if (list) list->dismiss();
    if (!choices_) choices_ = std::make_shared<CarStoreQueryLists>(*this);
    list = ui::ListPopover::create(title);
    list->setName(name);
    list->setDataSource(choices_);
    list->setDelegate(choices_);
    list->show(view());
}

// The payload is the position that cellForRow packed for this row. The map's fields are filled
// before the push because that page reads them when it appears.
void Query::addressBtnClick(ui::GestureRecognizer& recognizer) {
    journal(dl::kJournalPosition);
    const dl::Position place = dl::positionFrom(recognizer.payload());
    if (!dl::hasPosition(place)) {
        widgets::showAlert(std::nullopt, std::string(dl::kNoPosition), nullptr);
        return;
    }
    auto map = std::make_shared<CarStoreMapViewController>();
    map->longitude = place.longitude;
    map->latitude = place.latitude;
    map->name = place.name;
    map->phone = place.phone;
    map->address = place.address;
    if (auto nav = navigationController()) nav->pushViewController(map, true);
}

void Query::phoneBtnClick(ui::GestureRecognizer& recognizer) {
    journal(dl::kJournalPhone);
    // Set before the list opens: hotline row n shows and dials entry n of this value.
    popListStr = recognizer.payload();
    showList(listView, dl::kHotlineTitle, "listView");
}

void Query::rescuePhoneClick(ui::GestureRecognizer& recognizer) {
    // The first number of the rescue field, like the hotline list; the whole field is no number.
    dial(fnd::textOf(queryscene::rowValue(recognizer.payload(), 0)));
}

// ---- actions none of the page's controls call ----

void Query::selectBtnClick() {
    if (identifier == dl::kModeNoExit) return;
    const auto stored = fnd::defaults().object(kCommonStoreKey);
    fnd::notifications().post(identifier.value_or(""), stored ? *stored : fnd::Value());
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// A stored value that is no store list counts as empty. With a selected_city, records are kept
// whose CITY starts with the heading's text, its third UTF-16 unit left out: a 5-unit heading
// gives its first 2 units and then the 2 from index 3, 4 in all. A heading of up to 2 units is
// used whole, and an empty one matches every record.
void Query::storeChose() {
    const auto stored = fnd::defaults().object(dl::kCacheKey);
    const fnd::Value cached = dl::isStoreList(stored) ? *stored : fnd::Value::array();
    if (!selected_city) {
        lists.tableArr = cached;
    } else {
        std::string prefix = cityNameLabel ? cityNameLabel->text() : std::string();
        if (fnd::utf16Length(prefix) > 2)
            prefix =
                fnd::utf16Prefix(prefix, 2) + fnd::utf16Substring(prefix, 3, fnd::utf16Length(prefix) - 3);
        lists.tableArr = fnd::Value::array();
        for (const auto& record : cached)
            if (fnd::stringMember(record, "CITY").starts_with(prefix)) lists.tableArr.push_back(record);
    }
    reloadTable();
}

void Query::moveToCarStoreShow() {
    auto map = std::make_shared<CarStoreMapViewController>();
    map->annotationArr = lists.tableArr;
    if (auto nav = navigationController()) nav->pushViewController(map, true);
}

void Query::backward() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// ---- the list ----

int Query::numberOfRows(ui::TableView&, int) {
    return lists.tableArr.is_array() ? static_cast<int>(lists.tableArr.size()) : 0;
}

ui::TableViewCellPtr Query::cellForRow(ui::TableView&, const ui::IndexPath& ip) {
    // A new cell for every row, so the buttons' values always belong to their row.
    auto cell = VQ4SShopCell::create("cell1");
    cell->setBackgroundColor(ui::Color::clearColor());
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    // A reference into lists.tableArr, so the array must not change while the cell is built.
    const fnd::Value& record = queryscene::rowValue(lists.tableArr, ip.row);

    auto position = ui::TapGestureRecognizer::create();
    position->setPayload(dl::toValue(dl::positionOf(record)));
    position->addTarget(self<CarStoreQueryViewController>(),
                        "addressBtnClick:", [](Query& p, ui::GestureRecognizer& g) { p.addressBtnClick(g); });
    cell->locationBtn->addGestureRecognizer(position);

    auto phone = ui::TapGestureRecognizer::create();
    // The payload follows the mode as the action does: in rescue mode a tap dials the first number
    // at once, otherwise it opens the hotline list.
    phone->setPayload(dl::hotlinesOf(record, rescueMode()));
    if (rescueMode()) {
        phone->addTarget(self<CarStoreQueryViewController>(), "rescuePhoneClick:",
                         [](Query& p, ui::GestureRecognizer& g) { p.rescuePhoneClick(g); });
    } else {
        phone->addTarget(self<CarStoreQueryViewController>(),
                         "phoneBtnClick:", [](Query& p, ui::GestureRecognizer& g) { p.phoneBtnClick(g); });
    }
    cell->callBtn->addGestureRecognizer(phone);

    queryscene::showDealer(*cell, record, rescueMode());
    return cell;
}

void Query::didSelectRow(ui::TableView&, const ui::IndexPath& ip) {
    // Without a mode there is nobody to hand the dealer to.
    if (!identifier || identifier->empty() || *identifier == dl::kModeNoExit) return;
    // The record goes out under the identifier as the notification's name, so an observer must be
    // registered for exactly that name to receive it.
    fnd::notifications().post(*identifier, queryscene::rowValue(lists.tableArr, ip.row));
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
