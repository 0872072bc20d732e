/*
 * Builds action sheets and carries taps and dismissals to their delegate. Showing, logging and
 * closing are done by the shared panel code, which calls back into the notify and hold methods
 * here. The delegate is held weakly until the sheet goes on screen, then strongly until it has
 * closed.
 */
#include "ui/ActionSheet.h"

#include <typeinfo>

namespace ui {

std::shared_ptr<ActionSheet> ActionSheet::create(std::optional<std::string> title,
                                                 std::shared_ptr<ActionSheetDelegate> delegate,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::optional<std::string> destructiveButtonTitle,
                                                 std::vector<std::string> otherButtonTitles) {
    auto s = make<ActionSheet>();
    s->title_ = std::move(title);
    s->delegate_ = delegate;
    // The order of adding fixes the indices: a destructive title, two others and a cancel title
    // get 0, 1, 2 and 3. A title left out adds no button and its index stays -1.
    if (destructiveButtonTitle)
        s->destructiveIndex_ = s->addButtonWithTitle(std::move(*destructiveButtonTitle));
    for (auto& t : otherButtonTitles) s->addButtonWithTitle(std::move(t));
    if (cancelButtonTitle) s->cancelIndex_ = s->addButtonWithTitle(std::move(*cancelButtonTitle));
    return s;
}

void ActionSheet::showInView(const ViewPtr& view) {
    inView_ = view;
    // The record is copied later, in present, so buttons the delegate adds here are still logged.
    if (auto d = delegate_.lock()) d->willPresentActionSheet(*this);
    present();
}

void ActionSheet::notifyClicked(int index) {
    auto self = shared_from_this();
    if (auto d = held_ ? held_ : delegate_.lock()) d->actionSheet(*this, index);
}

void ActionSheet::notifyDismissed(int index) {
    if (auto d = held_ ? held_ : delegate_.lock()) d->didDismissWithButtonIndex(*this, index);
}

void ActionSheet::holdReceiver(bool hold) {
    if (hold)
        held_ = delegate_.lock();
    else
        held_.reset();
}

std::string ActionSheet::receiverName() const {
    auto d = held_ ? held_ : delegate_.lock();
    return d ? demangledTypeName(typeid(*d)) : "";
}

}  // namespace ui
