/*
 * Connects the session layer's alert interface to real views. Once installed, the shared presenter
 * shows the session's alerts and, on request, takes the navigation stack of the page behind a
 * socket receiver back to its root.
 */
#include "widgets/Presenters.h"

#include <optional>

#include "VQ.IOS.SDK/media/VQAlertViews.h"
#include "connection/SessionAlerts.h"
#include "connection/defaultScoketDelegate.h"
#include "ui/AlertView.h"
#include "ui/NavigationStack.h"
#include "ui/Page.h"
#include "widgets/ReplyForPage.h"

namespace widgets {
namespace {

class SessionAlertViews : public SessionAlerts {
  public:
    void showAlert(const std::string& title, const std::string& button,
                   std::function<void()> onButton) override {
        auto alert = ui::AlertView::create(title, std::nullopt, nullptr, button);
        // The button index is ignored, so whichever button closes the alert runs the callback; an
        // empty callback is allowed.
        alert->setHandler([onButton = std::move(onButton)](ui::AlertView&, int) {
            if (onButton) onButton();
        });
        alert->show();
    }

    // Does nothing when the receiver has no page, the page is gone or it sits in no navigation
    // stack.
    void returnToRoot(const std::shared_ptr<defaultScoketDelegate>& receiver) override {
        if (auto page = requestingPage(receiver)) {
            if (auto stack = page->navigationController()) stack->popToRootViewControllerAnimated(true);
        }
    }

  private:
    // The page a request is of: the receiver itself, or the page a helper answers for.
    static ui::PagePtr requestingPage(const std::shared_ptr<defaultScoketDelegate>& receiver) {
        // A helper is asked first because it need not be a page itself; its null answer for a
        // vanished page is passed on.
        if (auto helper = std::dynamic_pointer_cast<ReplyForPage>(receiver)) return helper->requestingPage();
        return std::dynamic_pointer_cast<ui::Page>(receiver);
    }
};

}  // namespace

void installPresenters() {
    VQAlertViews::install();
    setSessionAlerts(std::make_shared<SessionAlertViews>());
}

}  // namespace widgets
