/*
 * Fetches vehicle data through the inherited query and keeps the raw body of an accepted reply,
 * while other replies raise an alert. getDcmState turns the refresh item off, and the chunk,
 * failure and time-out callbacks turn it on again.
 */
#include "vehicle/carStatusTabBarViewController.h"

#include "ui/NavigationStack.h"
#include "widgets/Alerts.h"

void carStatusTabBarViewController::viewDidLoad() {
    sizer = kits::SpeechSynthesizer::make();
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
}

void carStatusTabBarViewController::getDcmState() {
    if (auto item = navigationItem().rightBarButtonItem()) item->setEnabled(false);
    // Emptied before the query, so after a refusal or failure it holds nothing instead of an older
    // reply.
    dcmData.clear();
    startQuery(self<carStatusTabBarViewController>());
}

void carStatusTabBarViewController::queryAnswered(const fnd::Bytes& body) {
    const auto reply = fnd::parseJson(body);
    if (reply && fnd::stringMember(*reply, "errCode") == "0") {
        dcmData = body;
        return;
    }
    // A body that is not JSON gives an alert with an empty title.
    widgets::queueAlert(reply ? fnd::stringMember(*reply, "errDesc") : std::string(), std::nullopt);
}

bool carStatusTabBarViewController::querySessionEnded() {
    // This older page never logged out on it; the status is in the log with the header.
    return false;
}

void carStatusTabBarViewController::enableRefresh() {
    if (auto item = navigationItem().rightBarButtonItem()) item->setEnabled(true);
}

void carStatusTabBarViewController::queryChunkHandled() {
    enableRefresh();
}

void carStatusTabBarViewController::queryFailed() {
    enableRefresh();
}

void carStatusTabBarViewController::queryTimedOut() {
    enableRefresh();
}
