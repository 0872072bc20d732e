/*
 * Builds one-button alerts and shows them, either during the call or in a later turn of the main
 * queue.
 */
#include "widgets/Alerts.h"

#include "foundation/RunLoop.h"

namespace widgets {

std::shared_ptr<ui::AlertView> showAlert(std::optional<std::string> title, std::optional<std::string> message,
                                         std::shared_ptr<ui::AlertViewDelegate> delegate) {
    auto alert = ui::AlertView::create(std::move(title), std::move(message), std::move(delegate), kOkButton);
    alert->show();
    return alert;
}

void queueAlert(std::optional<std::string> title, std::optional<std::string> message,
                std::shared_ptr<ui::AlertViewDelegate> delegate) {
    // The closure owns its strings and the delegate, so they outlive the caller until it runs. The
    // alert that showAlert returns is dropped.
    fnd::dispatchMain([title = std::move(title), message = std::move(message),
                       delegate = std::move(delegate)] { showAlert(title, message, delegate); });
}

}  // namespace widgets
