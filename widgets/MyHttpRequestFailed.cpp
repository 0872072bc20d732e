/*
 * Lays a failure message over a view as two sibling subviews, and later finds them again by name.
 * No state is kept between the calls, so the names are the only link; a null view is ignored by
 * both.
 */
#include "widgets/MyHttpRequestFailed.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {

constexpr double kTopBar = 64;  // navigation bar and status bar
constexpr double kTabBar = 49;

}  // namespace

void MyHttpRequestFailed::failedWithTip(const std::string& tip, const ui::ViewPtr& view) {
    if (!view) return;
    const ui::Rect bounds = view->bounds();
    // For a 320 by 568 view the cover starts at y 64 and is 568 - 64 - 49 = 455 high, which puts
    // the label's centre at y 227.5.
    auto cover =
        ui::View::create(ui::Rect(0, kTopBar, bounds.size.width, bounds.size.height - kTopBar - kTabBar));
    cover->setName(kCoverName);
    cover->setBackgroundColor(ui::Color::whiteColor());
    view->addSubview(cover);

    auto label = ui::Label::create(ui::Rect(0, 0, bounds.size.width, 20));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::system(16));
    label->setTextColor(ui::Color::lightGrayColor());
    label->setText(tip);
    label->setName(kLabelName);
    // Half the cover's size, in the view's coordinates (not the cover's centre).
    label->setCenter({cover->frame().size.width / 2, cover->frame().size.height / 2});
    // Added after the cover and beside it, so the text lies on top and removal has to match both
    // names.
    view->addSubview(label);
}

void MyHttpRequestFailed::removeTips(const ui::ViewPtr& view) {
    if (!view) return;
    const auto subviews = view->subviews();  // a copy: removing changes the list
    for (const auto& v : subviews)
        if (v->name() == kCoverName || v->name() == kLabelName) v->removeFromSuperview();
}
