/*
 * Shows a short text as a toast that removes itself. showText measures the text, has initWithFrame
 * build a box around it and fades it in; delayed calls then run fadeAway and, after the fade,
 * remove. drawRect relies on fontSize_ holding the measured text size, not the size of the box.
 */
#include "VQ.IOS.SDK/media/VQAlertView.h"

#include <algorithm>

#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Text.h"

namespace {

ui::Font toastFont() {
    return ui::Font::system(ui::Font::kSystemFontSize);
}

}  // namespace

std::shared_ptr<VQAlertView> VQAlertView::initWithFrame(const ui::Rect& frame, const std::string& text) {
    // Text of 150 by 20 gives a box of 180 by 100, since 24 is under kMinSide.
    const double width = std::max(frame.size.width * 1.2, kMinSide);
    const double height = std::max(frame.size.height * 1.2, kMinSide);
    auto toast = ui::make<VQAlertView>(ui::Rect{{0, 0}, {width, height}});
    toast->setBackgroundColor(ui::Color::clearColor());
    toast->text_ = text;
    toast->fontSize_ = frame.size;
    return toast;
}

std::shared_ptr<VQAlertView> VQAlertView::showText(const std::string& text, const ui::ViewPtr& view) {
    if (!view) return nullptr;
    const ui::Size measured = ui::text::measure(text, toastFont(), {kMaxTextWidth, kMaxTextHeight});
    auto toast = initWithFrame({{0, 0}, measured}, text);
    toast->setCenter(view->center());
    // Transparent before it is added, so the animation has something to fade in from.
    toast->setAlpha(0);
    view->addSubview(toast);
    ui::animate(kFadeInDuration, [toast] { toast->setAlpha(1); });
    std::weak_ptr<VQAlertView> weak = toast;
    // The delay counts from this call, not from the end of the fade-in, so the toast is fully
    // visible from 0.3 s to 1.5 s.
    fnd::dispatchAfter(kStayDuration, [weak] {
        if (auto t = weak.lock()) t->fadeAway();
    });
    fnd::log("VQ.IOS.SDK_VQAlertView_showText:简单提示显示");
    return toast;
}

void VQAlertView::drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) {
    ctx.save();
    ctx.setAlpha(0.8);
    ctx.setFillColor(ui::Color::blackColor());
    ctx.fillPath(ui::Path::roundedRect(rect, 4));
    ctx.setAlpha(1);
    ctx.setShadow({0, -1}, 1, ui::Color::blackColor());
    // Centres the text: 150 by 20 in a box of 180 by 100 starts at (15, 40).
    const ui::Rect box{{rect.origin.x + (rect.size.width - fontSize_.width) / 2,
                        rect.origin.y + (rect.size.height - fontSize_.height) / 2},
                       fontSize_};
    ctx.drawText(text_, box, toastFont(), ui::Color::whiteColor(), ui::LineBreak::TruncateTail,
                 ui::TextAlignment::Left);
    ctx.restore();
}

void VQAlertView::remove() {
    removeFromSuperview();
}

void VQAlertView::fadeAway() {
    auto self = this->self<VQAlertView>();
    ui::animate(kFadeOutDuration, [self] { self->setAlpha(0); });
    std::weak_ptr<VQAlertView> weak = self;
    // Waits as long as the fade, so the toast leaves the view only once it is transparent.
    fnd::dispatchAfter(kFadeOutDuration, [weak] {
        if (auto t = weak.lock()) t->remove();
    });
}
