/*
 * Runs a chain in which each callback starts the next step: a position fix leads to a reverse
 * geocode, its result to a stored city, and that to the reminder query. The reply goes to the
 * delegate given to attach, not to this object; showReminder has to be called with it. Which alert
 * appears and what a button press means come from the home:: rule functions, while this code does
 * the storing, journalling and opening. attach must come before the query and before any press
 * that pushes a scene.
 */
#include "home/HomeReminders.h"

#include "connection/Messages.h"
#include "connection/PageHolders.h"
#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/Device.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "home/ReminderRules.h"

void HomeReminders::attach(std::weak_ptr<defaultScoketDelegate> replies,
                           std::function<void(const std::string&)> open) {
    replies_ = std::move(replies);
    open_ = std::move(open);
}

// With location restricted or denied the chain ends here, so no query follows from it; a status
// not yet decided goes on to the request. Manager and service are made once and reused by later
// calls.
void HomeReminders::startLocationService() {
    const auto status = kits::LocationManager::authorizationStatus();
    if (status == kits::LocationAuthorization::Restricted || status == kits::LocationAuthorization::Denied)
        return;
    if (!locationManager) locationManager = std::make_unique<kits::LocationManager>();
    if (fnd::device().systemVersionValue() >= 8.0) {
        locationManager->requestAlwaysAuthorization();
        locationManager->requestWhenInUseAuthorization();
    }
    locationManager->setDesiredAccuracy(kits::LocationManager::kAccuracyBest);
    locationManager->setDistanceFilter(10);
    if (!locationService) locationService = kits::LocationService::make();
    // weak_from_this needs this object to be owned by a shared_ptr, as the page does with
    // make_shared; otherwise no callback would arrive.
    locationService->setReceiver(weak_from_this());
    locationService->stopUserLocationService();
    locationService->startUserLocationService();
}

// A fix that is turned down leaves the service running, so a later update gets its chance; an
// accepted one stops it.
void HomeReminders::didUpdateUserLocation(const kits::UserLocation& location) {
    // A first fix at latitude 0 is no position yet.
    if (location.coordinate.latitude == 0.0) return;
    sendLocation();
    if (locationService) locationService->stopUserLocationService();
}

void HomeReminders::sendLocation() {
    if (!locationService) return;
    searcher = kits::GeoCodeSearch::make();
    searcher->setReceiver(weak_from_this());
    // The position comes from the service, not from the callback's argument. A refused request is
    // only logged, and nothing here tries again.
    const bool accepted = searcher->reverseGeoCode(locationService->userLocation().coordinate);
    fnd::log(accepted ? "反geo检索发送成功" : "反geo检索发送失败");
}

void HomeReminders::onGetReverseGeoCodeResult(kits::GeoCodeSearch&, const kits::ReverseGeoCodeResult& result,
                                              int errorCode) {
    // The error code is left to cityFromGeocode, and the query goes out whatever it was. The city
    // must be stored first, because queryReminders reads it back from the holder.
    holders::setCurrentCity(home::cityFromGeocode(result.addressDetail.city, errorCode));
    queryReminders();
}

void HomeReminders::queryReminders() {
    const bool loggedIn = fnd::defaults().integerForKey(session::kLoggedInKey) != 0;
    // The profile file is read only for a logged-in user; otherwise the parameters are built
    // without one.
    const auto params = home::reminderParams(loggedIn, loggedIn ? ProfileFile::read() : std::nullopt,
                                             fnd::mainBundle().buildVersion(), holders::currentCity());
    defaultSocket::defaultsocket().requestWithMessageType(msg::queryReminders, 0, params, replies_.lock());
}

void HomeReminders::stopListening() {
    if (locationService) locationService->setReceiver({});
    if (searcher) searcher->setReceiver({});
}

void HomeReminders::showReminder(const std::optional<fnd::Value>& reply) {
    const auto* kind = home::reminderKind(reply);
    if (!kind) return;
    auto& store = fnd::defaults();
    // The switch and the last recorded day are read under the keys of this reminder kind. Today's
    // text comes from reminderDay, the function that also writes the day in alertView, so the two
    // can be compared.
    const auto alert = home::reminderAlert(reply, store.integerForKey(kind->switchKey),
                                           store.stringForKey(kind->dayKey), home::reminderDay(fnd::now()));
    if (!alert) return;
    auto view = ui::AlertView::create(alert->title, std::nullopt, weak_from_this().lock(), std::nullopt,
                                      alert->buttons);
    // The tag is what links a later press to this reminder: alertView passes it to reminderPress.
    view->setTag(alert->tag);
    if (alert->downloadUrl) downloadURL = *alert->downloadUrl;
    view->show();
}

void HomeReminders::alertView(ui::AlertView& alertView, int buttonIndex) {
    const auto press = home::reminderPress(alertView.tag(), buttonIndex);
    if (!press) return;
    // Written before the action, so the event is kept even when the login check below holds the
    // scene back.
    writeJournal::writeJournalWithFirstNo(press->journal, "");
    auto& store = fnd::defaults();
    switch (press->action) {
        case home::ReminderAction::RecordDay:
            store.set(press->key, home::reminderDay(fnd::now()));
            store.synchronize();
            break;
        case home::ReminderAction::SwitchOff:
            store.set(press->key, 0);
            store.synchronize();
            break;
        case home::ReminderAction::OpenUrl:
            // An address the opener refuses leaves only the journal event.
            if (!downloadURL.empty()) fnd::urlOpener().open(downloadURL);
            break;
        case home::ReminderAction::Push:
            if (press->needsLogin && store.integerForKey(session::kLoggedInKey) == 0) {
                ui::AlertView::create(std::string(home::kLoginFirstTitle), std::nullopt, nullptr,
                                      std::string("确定"))
                    ->show();
            } else {
                if (open_) open_(press->scene);
            }
            break;
    }
}
