#include "vehicle/carStatusTabBarViewController.h"

#include "foundation/Log.h"
#include "ui/NavigationStack.h"
#include "widgets/Alerts.h"

void carStatusTabBarViewController::viewDidLoad() {
    sizer = kits::SpeechSynthesizer::make();
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
}

void carStatusTabBarViewController::getDcmState() {
    if (auto item = navigationItem().rightBarButtonItem()) item->setEnabled(false);
    dcmData.clear();
    startQuery(self<carStatusTabBarViewController>());
}

void carStatusTabBarViewController::queryAnswered(const fnd::Bytes& body) {
    const auto reply = fnd::parseJson(body);
    if (reply && fnd::stringMember(*reply, "errCode") == "0") {
        dcmData = body;
        return;
    }
    widgets::queueAlert(reply ? fnd::stringMember(*reply, "errDesc") : std::string(), std::nullopt);
}

void carStatusTabBarViewController::querySessionEnded() {
    // This older page never logged out on it.
    fnd::log("carStatusTabBarViewController: reply status 10");
    enableRefresh();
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
