/*
 * Declares the bar and the delegate it reports to. Text, placeholder and focus are not kept here:
 * their methods go straight to the inner field, so they may be called only after setUp has created
 * it. The tint, the cancel flag and the weak link to the delegate are the bar's own state.
 */
#pragma once
// A search bar: an inner text field with a placeholder, an optional cancel button ("取消"),
// and a receiver that hears each change of the text.

#include <memory>
#include <optional>
#include <string>

#include "ui/Button.h"
#include "ui/TextField.h"

namespace ui {

class SearchBar;

// Each method has a default body, so a delegate overrides just what it needs. The two questions
// default to true, the same answer the bar gives its field when there is no delegate.
class SearchBarDelegate {
  public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar& /*bar*/) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar& /*bar*/) {}
    virtual bool searchBarShouldEndEditing(SearchBar& /*bar*/) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar& /*bar*/) {}
    // Each change of the text.
    virtual void searchBar(SearchBar& /*bar*/, const std::string& /*searchText*/) {}
    virtual void searchBarSearchButtonClicked(SearchBar& /*bar*/) {}
    virtual void searchBarCancelButtonClicked(SearchBar& /*bar*/) {}
};

class SearchBar : public View {
  public:
    static constexpr double kHeight = 44;

    explicit SearchBar(Rect frame = {}) : View(frame) {}
    static std::shared_ptr<SearchBar> create(Rect frame = {}) { return make<SearchBar>(frame); }
    void setUp() override;

    std::string text() const { return field_->text(); }
    void setText(std::string t) { field_->setText(std::move(t)); }
    std::string placeholder() const { return field_->placeholder(); }
    void setPlaceholder(std::string p) { field_->setPlaceholder(std::move(p)); }
    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> c) { barTint_ = c; }
    // The inner field (its placeholder colour, font).
    const TextFieldPtr& searchField() const { return field_; }
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool s, bool animated = false);
    const ButtonPtr& cancelButton() const { return cancel_; }

    // Null when no delegate was set or it has since been destroyed; test the result before use.
    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SearchBarDelegate>& d) { delegate_ = d; }

    bool becomeFirstResponder() { return field_->becomeFirstResponder(); }
    bool resignFirstResponder() override { return field_->resignFirstResponder(); }
    // The bar counts as first responder exactly when its field does.
    bool isFirstResponder() const override { return field_->isFirstResponder(); }

    // At a height of 44 the field gets 28, after the margins of 8 above and below.
    Size intrinsicContentSize() const override { return {-1, kHeight}; }
    void layoutSubviews() override;
    std::string describeExtra() const override;
    std::string describe() const override;

  private:
    // Declared here and defined in the source file. The shared_ptr below can hold the incomplete
    // type because its deleter is fixed where the object is made.
    class FieldReceiver;
    TextFieldPtr field_;
    ButtonPtr cancel_;
    std::shared_ptr<FieldReceiver> receiver_;
    std::optional<Color> barTint_;
    // Must agree with the button's hidden state: setUp hides the button to match this false, and
    // setShowsCancelButton changes both.
    bool showsCancel_ = false;
    // Weak, so a delegate that owns the bar does not form a cycle with it.
    std::weak_ptr<SearchBarDelegate> delegate_;
};

using SearchBarPtr = std::shared_ptr<SearchBar>;

}  // namespace ui
