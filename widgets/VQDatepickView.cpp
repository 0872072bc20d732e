/*
 * Lays out the date panel in the shared bottom frame and keeps a label in step with the wheel. The
 * wheel's change event writes the formatted date to the label, and confirming passes that label to
 * the callback before hiding. Showing and hiding both work through one height constraint on the
 * content view, which setUp keeps for them.
 */
#include "widgets/VQDatepickView.h"

#include "foundation/Clock.h"
#include "foundation/Dates.h"
#include "ui/Animation.h"
#include "widgets/VQChoicePickerView.h"

std::shared_ptr<VQDatepickView> VQDatepickView::create() {
    return ui::make<VQDatepickView>(bottompanel::frame());
}

void VQDatepickView::setUp() {
    View::setUp();
    const double width = bounds().width();
    auto self = this->self<VQDatepickView>();
    setBackgroundColor(ui::Color::redColor());

    // The visible content: its height is what show and hide move.
    auto content = ui::View::create({0, 0, width, bounds().height()});
    content->setName("contentView");
    content->setBackgroundColor(ui::Color::whiteColor());
    addSubview(content);
    auto made = content->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().right().top().equalToSuperview();
        make.height().equalTo(bounds().height());
    });
    // Picks the height constraint out of the set just made, because show and hide change its
    // constant later; it starts at the panel's own height.
    for (const auto& c : made)
        if (c->firstAttr() == ui::Attr::Height) heightHold_ = c;
    contentViewHegithCon_ = heightHold_;

    auto cancel = bottompanel::makeButton("取消", "dissmissBtn", {0, 0, 60, 40});
    cancel->addTarget(
        self, "dissmissBtnPress:",
        [](VQDatepickView& p, ui::Control& c) { p.dissmissBtnPress(static_cast<ui::Button&>(c)); },
        ui::ControlEvent::TouchUpInside);
    content->addSubview(cancel);
    auto finish = bottompanel::makeButton("确定", "finishBtn", {width - 60, 0, 60, 40});
    finish->addTarget(
        self, "finishBtnPress:",
        [](VQDatepickView& p, ui::Control& c) { p.finishBtnPress(static_cast<ui::Button&>(c)); },
        ui::ControlEvent::TouchUpInside);
    content->addSubview(finish);

    auto picker = ui::DatePicker::create({0, 40, width, bounds().height() - 40});
    picker->setName("datePicker");
    picker->setBackgroundColor(ui::Color::groupTableBackgroundColor());
    picker->setLocale("zh_CN");
    picker->addTarget(
        self, "dateChanged:",
        [](VQDatepickView& p, ui::Control& c) { p.dateChanged(static_cast<ui::DatePicker&>(c)); },
        ui::ControlEvent::ValueChanged);
    content->addSubview(picker);
    datePicker_ = picker;

    // Read before the minimum is set, because a date picker may move its date forward to fit a new
    // minimum; the label starts with the date from before that.
    const double shown = picker->date();
    picker->setMinimumDate(fnd::now() + 86400);
    showLabel_ = ui::Label::create({0, 0, 300, 30});
    showLabel_->setText(fnd::formatDate(shown, kDateFormat));
}

void VQDatepickView::dateChanged(ui::DatePicker& picker) {
    showLabel_->setText(fnd::formatDate(picker.date(), kDateFormat));
}

void VQDatepickView::show() {
    auto host = bottompanel::host();
    if (!host) return;
    host->addSubview(shared_from_this());
    if (heightHold_) heightHold_->setConstant(kShownHeight);
    layoutIfNeeded();
}

void VQDatepickView::hide() {
    // Both animation blocks hold this reference, so the panel lasts until its removal even if its
    // opener lets go.
    auto self = shared_from_this();
    ui::animate(
        kHideDuration,
        [self, this] {
            setAlpha(0);
            if (heightHold_) heightHold_->setConstant(0);
            // Laying out inside the animation block is what makes the height change animate
            // instead of jumping at the next layout.
            layoutIfNeeded();
        },
        [self](bool) { self->removeFromSuperview(); });
}

void VQDatepickView::finishBtnPress(ui::Button& sender) {
    // The callback may drop the opener's reference; this one keeps the panel valid for the hide()
    // that follows.
    auto keep = shared_from_this();
    if (block_) block_(*this, sender, showLabel_);
    hide();
}

void VQDatepickView::dissmissBtnPress(ui::Button& /*sender*/) {
    hide();
}
