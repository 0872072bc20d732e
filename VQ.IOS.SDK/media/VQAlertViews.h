#pragma once
// The toolkit's side of the library's alert road: the presenter the app installs at start-up,
// and the road for alerts whose answer goes to a delegate.

#include <memory>

#include "VQ.IOS.SDK/VQAlertRoute.h"
#include "ui/AlertView.h"

class VQAlertViews : public VQAlertPresenter {
  public:
    // Makes this the current runtime's presenter of the library's alerts.
    static void install();

    // Shows the alert through the route with the delegate as its receiver. On main it is on
    // screen when this returns; called elsewhere it is shown on main. Returns the alert when it
    // was shown at once.
    static ui::AlertViewPtr show(VQAlertRecord alert, const std::shared_ptr<ui::AlertViewDelegate>& delegate);

    // The alert view of a record, shown.
    static ui::AlertViewPtr showView(const VQAlertRecord& alert,
                                     const std::shared_ptr<ui::AlertViewDelegate>& delegate);

    void present(const VQAlertRecord& alert) override { showView(alert, nullptr); }
};
