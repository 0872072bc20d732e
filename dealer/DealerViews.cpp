#include "dealer/DealerViews.h"

#include "ui/Color.h"
#include "ui/Screen.h"

namespace dealerviews {

void addBackdrop(const ui::ViewPtr& view, const std::string& imageName) {
    auto image = ui::Image::named(imageName);
    auto backdrop = ui::ImageView::create(ui::Rect({0, 0}, image ? image->size() : ui::Size{0, 0}));
    backdrop->setName("backdrop");
    backdrop->setBackgroundColor(ui::Color::whiteColor());
    view->insertSubview(backdrop, 0);
}

std::string bookingBackdropName() {
    return ui::screen::isShort() ? "acbg4.png" : "acbg5.png";
}

ui::ActivityIndicatorPtr addSpinner(const ui::ViewPtr& view) {
    auto spinner = ui::ActivityIndicator::create();
    spinner->setName("indicator");
    const ui::Rect b = view->bounds();
    spinner->setFrame({b.width() / 2 - 10, b.height() / 2 - 10, 20, 20});
    spinner->setHidesWhenStopped(true);
    view->addSubview(spinner);
    spinner->startAnimating();
    return spinner;
}

void showAlert(std::optional<std::string> title, std::optional<std::string> message,
               const std::shared_ptr<ui::AlertViewDelegate>& delegate) {
    ui::AlertView::create(std::move(title), std::move(message), delegate, "确定")->show();
}

}  // namespace dealerviews
