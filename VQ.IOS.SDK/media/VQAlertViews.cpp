/*
 * Connects the library's alert route to the toolkit's alert view. show sends the record through
 * VQAlertRoute with a presenter made for that one delegate, while install registers a presenter
 * whose alerts have no delegate. Both kinds of presenter end in showView, which builds, tags and
 * shows the view.
 */
#include "VQ.IOS.SDK/media/VQAlertViews.h"

#include <optional>

namespace {

// One alert's presenter: its answer goes to the delegate, and it keeps the view it showed.
class DelegatePresenter : public VQAlertPresenter {
  public:
    explicit DelegatePresenter(std::shared_ptr<ui::AlertViewDelegate> delegate)
        : delegate_(std::move(delegate)) {}
    void present(const VQAlertRecord& alert) override { shown = VQAlertViews::showView(alert, delegate_); }

    // Null until present has run, which is how show can tell its caller that nothing was shown at
    // once.
    ui::AlertViewPtr shown;

  private:
    std::shared_ptr<ui::AlertViewDelegate> delegate_;
};

}  // namespace

void VQAlertViews::install() {
    VQAlertRoute::setPresenter(std::make_shared<VQAlertViews>());
}

ui::AlertViewPtr VQAlertViews::show(VQAlertRecord alert,
                                    const std::shared_ptr<ui::AlertViewDelegate>& delegate) {
    auto presenter = std::make_shared<DelegatePresenter>(delegate);
    VQAlertRoute::show(std::move(alert), presenter);
    return presenter->shown;
}

ui::AlertViewPtr VQAlertViews::showView(const VQAlertRecord& alert,
                                        const std::shared_ptr<ui::AlertViewDelegate>& delegate) {
    std::optional<std::string> title;
    if (!alert.title.empty()) title = alert.title;
    std::optional<std::string> cancel;
    std::vector<std::string> others = alert.buttons;
    // "Cancel", "Confirm" becomes the cancel button plus one other; the empty test guards front().
    if (alert.firstIsCancel && !others.empty()) {
        cancel = others.front();
        others.erase(others.begin());
    }
    auto view = ui::AlertView::create(std::move(title), alert.message, delegate, std::move(cancel),
                                      std::move(others));
    view->setTag(alert.tag);
    view->show();
    return view;
}
