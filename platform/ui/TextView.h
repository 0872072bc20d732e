#pragma once
// Multi-line text, editable or not. Editing follows the text field's order: should-begin →
// did-begin → did-change per typed piece → should-end → did-end. The receiver is held weakly.

#include <memory>
#include <string>

#include "ui/Font.h"
#include "ui/Text.h"
#include "ui/View.h"

namespace ui {

class TextView;

class TextViewDelegate {
  public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView& /*textView*/) { return true; }
    virtual void textViewDidBeginEditing(TextView& /*textView*/) {}
    virtual bool textViewShouldEndEditing(TextView& /*textView*/) { return true; }
    virtual void textViewDidEndEditing(TextView& /*textView*/) {}
    virtual void textViewDidChange(TextView& /*textView*/) {}
};

class TextView : public View {
  public:
    // The text keeps this far from the top and the sides, as a phone's text view keeps it; lines
    // run down to the bottom edge (a phone scrolls the rest).
    static constexpr EdgeInsets kTextInsets{8, 5, 0, 5};

    explicit TextView(Rect frame = {}) : View(frame) {}
    static std::shared_ptr<TextView> create(Rect frame = {}) { return make<TextView>(frame); }

    const std::string& text() const { return text_; }
    // Setting text in code tells the receiver nothing.
    void setText(std::string t);
    Font font() const { return font_; }
    void setFont(Font f);
    Color textColor() const { return textColor_; }
    void setTextColor(Color c);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    bool isEditable() const { return editable_; }
    void setEditable(bool e) { editable_ = e; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool s) { selectable_ = s; }
    bool showsVerticalScrollIndicator() const { return vIndicator_; }
    void setShowsVerticalScrollIndicator(bool s) { vIndicator_ = s; }
    bool showsHorizontalScrollIndicator() const { return hIndicator_; }
    void setShowsHorizontalScrollIndicator(bool s) { hIndicator_ = s; }

    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TextViewDelegate>& d) { delegate_ = d; }

    bool isEditing() const { return editing_; }
    bool becomeFirstResponder();
    bool resignFirstResponder() override;
    bool isFirstResponder() const override { return editing_; }
    void insertText(const std::string& s);
    void deleteBackward();

    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    std::string displayText() const override { return text_; }
    std::string describeExtra() const override;
    std::string describe() const override;

  private:
    std::string text_;
    Font font_ = Font::system(12);
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::Natural;
    bool editable_ = true;
    bool selectable_ = true;
    bool vIndicator_ = true;
    bool hIndicator_ = true;
    bool editing_ = false;
    std::weak_ptr<TextViewDelegate> delegate_;
};

using TextViewPtr = std::shared_ptr<TextView>;

}  // namespace ui
