/*
 * Fades an overlay with a spinner and two labels in and out over a view. show and hide share
 * `shown_`, which makes a repeated hide do nothing, and `generation_`, a counter by which the end
 * of a fade learns whether another show or hide came after it. Both ways of hiding end in done,
 * which hides the view, may remove it and then tells the receivers.
 */
#include "ui/ProgressHud.h"

#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "ui/Animation.h"

namespace ui {

std::shared_ptr<ProgressHud> ProgressHud::create(const ViewPtr& over) {
    return make<ProgressHud>(over ? over->bounds() : Rect{});
}

std::shared_ptr<ProgressHud> ProgressHud::showOn(const ViewPtr& view, bool animated) {
    auto hud = create(view);
    if (view) view->addSubview(hud);
    hud->show(animated);
    return hud;
}

void ProgressHud::setUp() {
    View::setUp();
    // Starts transparent as well as hidden, so that the first animated show has something to fade
    // from.
    setAlpha(0);
    setHidden(true);
    spinner_ = ActivityIndicator::create(ActivityIndicator::Style::WhiteLarge);
    addSubview(spinner_);
    label_ = Label::create();
    label_->setFont(Font::boldSystem(16));
    label_->setTextColor(Color::whiteColor());
    label_->setTextAlignment(TextAlignment::Center);
    addSubview(label_);
    details_ = Label::create();
    details_->setFont(Font::boldSystem(12));
    details_->setTextColor(Color::whiteColor());
    details_->setTextAlignment(TextAlignment::Center);
    details_->setNumberOfLines(0);
    addSubview(details_);
}

void ProgressHud::layoutSubviews() {
    Rect b = bounds();
    // In a box 480 high the spinner is centred at 210 and the label starts at 240; without the
    // spinner the label moves up to 210.
    double y = b.height() / 2 - 30;
    if (mode_ == Mode::Indeterminate) {
        spinner_->setFrame({b.midX() - 18.5, y - 18.5, 37, 37});
        y += 30;
    }
    label_->setFrame({20, y, std::max(0.0, b.width() - 40), 20});
    details_->setFrame({20, y + 22, std::max(0.0, b.width() - 40), 40});
    View::layoutSubviews();
}

void ProgressHud::setMode(Mode m) {
    mode_ = m;
    spinner_->setHidden(m != Mode::Indeterminate);
    setNeedsLayout();
}

void ProgressHud::show(bool animated) {
    // A new generation keeps a fade-out still under way from hiding the HUD when it ends.
    ++generation_;
    shown_ = true;
    setHidden(false);
    if (mode_ == Mode::Indeterminate) spinner_->startAnimating();
    if (animated)
        animate(kFadeDuration, [this] { setAlpha(1); });
    else
        setAlpha(1);
}

void ProgressHud::hide(bool animated) {
    if (!shown_) return;
    shown_ = false;
    int generation = ++generation_;
    // Without an installed runtime the HUD hides at once, and the receivers are told before this
    // returns.
    if (!animated || !fnd::Runtime::installed()) {
        setAlpha(0);
        done();
        return;
    }
    std::weak_ptr<ProgressHud> weak = self<ProgressHud>();
    animate(
        kFadeDuration, [this] { setAlpha(0); },
        [weak, generation](bool) {
            auto h = weak.lock();
            // Skipped when the HUD is gone or was shown again during the fade.
            if (h && h->generation_ == generation) h->done();
        });
}

void ProgressHud::hide(bool animated, double afterDelay) {
    if (!fnd::Runtime::installed()) return hide(animated);
    std::weak_ptr<ProgressHud> weak = self<ProgressHud>();
    fnd::dispatchAfter(afterDelay, [weak, animated] {
        if (auto h = weak.lock()) h->hide(animated);
    });
}

void ProgressHud::done() {
    // removeFromSuperview may drop the last other reference, and the callbacks below still need
    // the object.
    auto self = shared_from_this();
    setHidden(true);
    spinner_->stopAnimating();
    if (removeOnHide_) removeFromSuperview();
    if (auto d = delegate()) d->hudWasHidden(*this);
    if (wasHidden_) wasHidden_(*this);
}

void ProgressHud::showWhileExecuting(std::function<void()> task, bool animated) {
    show(animated);
    // The HUD is kept alive until the task's end is handed back to the main loop.
    auto self = this->self<ProgressHud>();
    fnd::dispatchBackground([self, task = std::move(task), animated]() mutable {
        if (task) task();
        // Hiding touches views, so it goes back to the main loop.
        fnd::dispatchMain([self, animated] { self->hide(animated); });
    });
}

std::string ProgressHud::describeExtra() const {
    return std::string(shown_ ? "shown" : "hidden") + " \"" + labelText() + "\"";
}

}  // namespace ui
