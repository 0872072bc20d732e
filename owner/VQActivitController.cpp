/*
 * Loads a member web page into a full-screen web view, with a spinner driven by the load
 * callbacks. msgType and currentCity must be set before the view loads, since viewDidLoad passes
 * them with the profile to messages::webPage to get the address and title.
 */
#include "owner/VQActivitController.h"

#include "connection/DeploymentKeys.h"
#include "connection/JournalEvents.h"
#include "connection/ProfileFile.h"
#include "connection/writeJournal.h"
#include "foundation/Deployment.h"
#include "owner/MessageRules.h"
#include "ui/PageDispatch.h"
#include "ui/Screen.h"

void VQActivitController::viewDidLoad() {
    writeJournal::writeJournalWithFirstNo(journal::kActivity, "");
    const auto page =
        messages::webPage(msgType, currentCity, ProfileFile::read().value_or(fnd::Value::object()),
                          fnd::setting(deployment::kMemberWebHost));
    // Takes over the kind that the rules settled on, which may differ from the one set by the
    // caller.
    msgType = page.type;
    if (!page.title.empty()) setTitle(page.title);
    const auto screen = ui::screen::bounds();
    webView = ui::WebView::create({0, 0, screen.width(), screen.height()});
    webView->setName("webView");
    webView->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(self<VQActivitController>()));
    view()->addSubview(webView);
    webView->loadRequest(page.address);

    const auto bounds = view()->bounds();
    auto spinner = ui::ActivityIndicator::create(ui::ActivityIndicator::Style::Gray);
    spinner->setName("MYactivity");
    spinner->setFrame({bounds.width() / 2 - 10, bounds.height() / 2 - 10, 20, 20});
    spinner->setHidesWhenStopped(true);
    spinner->setHidden(true);
    view()->addSubview(spinner);
    MYactivity = spinner;
    setbackbutton();

    // The timer holds the page weakly, so a page closed within the five seconds isn't kept alive
    // and the callback does nothing. It runs once, counted from here and not from the start of a
    // load.
    auto weak = weakSelf<VQActivitController>();
    fnd::dispatchAfter(kSpinnerLimit, [weak] {
        if (auto self = weak.lock()) self->stopSpinner();
    });
}

void VQActivitController::backTolast() {
    writeJournal::writeJournalWithFirstNo(journal::kActivityBack, "");
    VQPage::backTolast();
}

void VQActivitController::stopSpinner() {
    if (auto spinner = MYactivity.lock()) spinner->stopAnimating();
}

void VQActivitController::didStartLoad(ui::WebView&) {
    if (auto spinner = MYactivity.lock()) spinner->startAnimating();
}

void VQActivitController::didFinishLoad(ui::WebView&) {
    stopSpinner();
}

void VQActivitController::didFailLoad(ui::WebView&, const std::string&) {
    stopSpinner();
}
