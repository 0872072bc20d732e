/*
 * Builds a search bar from an inner text field, a cancel button and a background view, and passes
 * their events on to a single delegate. setUp creates the subviews and wires them; the handlers
 * hold the bar weakly and look the delegate up again at each event, so a late event finds null and
 * does nothing. layoutSubviews shares the width between field and button according to
 * showsCancel_.
 */
#include "ui/SearchBar.h"

namespace ui {

// Turns the inner field's events into the search bar's.
class SearchBar::FieldReceiver : public TextFieldDelegate {
  public:
    explicit FieldReceiver(std::weak_ptr<SearchBar> bar) : bar_(std::move(bar)) {}
    bool textFieldShouldBeginEditing(TextField&) override {
        auto [bar, d] = parts();
        return !d || d->searchBarShouldBeginEditing(*bar);
    }
    void textFieldDidBeginEditing(TextField&) override {
        if (auto [bar, d] = parts(); d) d->searchBarTextDidBeginEditing(*bar);
    }
    bool textFieldShouldEndEditing(TextField&) override {
        auto [bar, d] = parts();
        return !d || d->searchBarShouldEndEditing(*bar);
    }
    void textFieldDidEndEditing(TextField&) override {
        if (auto [bar, d] = parts(); d) d->searchBarTextDidEndEditing(*bar);
    }
    // The answer is false with or without a delegate: the return key is reported as a search
    // click, and the field is told not to go on with its own return.
    bool textFieldShouldReturn(TextField&) override {
        if (auto [bar, d] = parts(); d) d->searchBarSearchButtonClicked(*bar);
        return false;
    }

  private:
    // Locks both ends for the length of one callback, so neither bar nor delegate can be destroyed
    // while it runs. A non-null delegate implies a non-null bar, which is why the callers test d
    // alone.
    std::pair<std::shared_ptr<SearchBar>, std::shared_ptr<SearchBarDelegate>> parts() const {
        auto bar = bar_.lock();
        return {bar, bar ? bar->delegate() : nullptr};
    }
    std::weak_ptr<SearchBar> bar_;
};

void SearchBar::setUp() {
    View::setUp();
    // Goes through shared_from_this, so a shared_ptr must already own the bar; that is why this
    // work cannot sit in the constructor.
    auto self = this->self<SearchBar>();
    field_ = TextField::create();
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setName("searchField");
    receiver_ = std::make_shared<FieldReceiver>(self);
    field_->setDelegate(receiver_);
    // The bar owns the field and button whose actions capture this pointer. A strong capture would
    // make the bar keep itself alive.
    std::weak_ptr<SearchBar> weak = self;
    field_->addAction(
        "searchTextChanged:",
        [weak](Control&) {
            auto bar = weak.lock();
            if (!bar) return;
            if (auto d = bar->delegate()) d->searchBar(*bar, bar->text());
        },
        ControlEvent::EditingChanged);
    // As on the phone, the bar's own background lies beneath the field as its first subview.
    auto background = View::create(bounds());
    background->setName("searchBarBackground");
    background->setUserInteractionEnabled(false);
    background->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(background);
    addSubview(field_);
    cancel_ = Button::create(Button::Type::System);
    cancel_->setTitle("取消");
    cancel_->setName("cancelButton");
    cancel_->setHidden(true);
    cancel_->addAction(
        "cancel:",
        [weak](Control&) {
            auto bar = weak.lock();
            if (!bar) return;
            if (auto d = bar->delegate()) d->searchBarCancelButtonClicked(*bar);
        },
        ControlEvent::TouchUpInside);
    addSubview(cancel_);
}

// The flag and the button's hidden state change together, then the layout pass gives the field its
// new width. Needs setUp to have created cancel_.
void SearchBar::setShowsCancelButton(bool s, bool) {
    showsCancel_ = s;
    cancel_->setHidden(!s);
    setNeedsLayout();
}

void SearchBar::layoutSubviews() {
    View::layoutSubviews();
    Rect b = bounds();
    // With bounds 320 by 44 and the button shown, the field is 320 - 16 - 50 = 254 wide and 28
    // high, and the button starts at 270, 8 past the field's end. Without it the field is 304
    // wide. The max calls keep a bar smaller than its margins from producing negative sizes.
    const double cancelWidth = showsCancel_ ? 50 : 0;
    field_->setFrame({8, 8, std::max(0.0, b.width() - 16 - cancelWidth), std::max(0.0, b.height() - 16)});
    cancel_->setFrame({b.width() - cancelWidth, 0, cancelWidth, b.height()});
}

std::string SearchBar::describeExtra() const {
    std::string out;
    if (barTint_) out += "barTint " + barTint_->describe();
    // The space goes in only when a tint was written before it.
    if (showsCancel_) out += std::string(out.empty() ? "" : " ") + "cancel";
    return out;
}

std::string SearchBar::describe() const {
    std::string out = text().empty() ? std::string() : ui::quoted(text());
    if (!placeholder().empty()) addWord(out, "placeholder " + ui::quoted(placeholder()));
    return out;
}

}  // namespace ui
