#include "widgets/Presenters.h"

#include <optional>

#include "VQ.IOS.SDK/media/VQAlertViews.h"
#include "connection/SessionAlerts.h"
#include "connection/defaultScoketDelegate.h"
#include "ui/AlertView.h"
#include "ui/NavigationStack.h"
#include "ui/Page.h"

namespace widgets {
namespace {

class SessionAlertViews : public SessionAlerts {
  public:
    void showAlert(const std::string& title, const std::string& button,
                   std::function<void()> onButton) override {
        auto alert = ui::AlertView::create(title, std::nullopt, nullptr, button);
        alert->setHandler([onButton = std::move(onButton)](ui::AlertView&, int) {
            if (onButton) onButton();
        });
        alert->show();
    }

    void returnToRoot(const std::shared_ptr<defaultScoketDelegate>& page) override {
        if (auto asPage = std::dynamic_pointer_cast<ui::Page>(page)) {
            if (auto stack = asPage->navigationController()) stack->popToRootViewControllerAnimated(true);
        }
    }
};

}  // namespace

void installPresenters() {
    VQAlertViews::install();
    setSessionAlerts(std::make_shared<SessionAlertViews>());
}

}  // namespace widgets
