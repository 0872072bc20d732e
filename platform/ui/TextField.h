#pragma once
// Single-line text entry. Editing runs as a person's would: should-begin → did-begin (the
// field becomes its window's first responder) → one change per typed character → return
// (should-return, then the end-on-exit actions, which also end editing) → should-end →
// did-end. The receiver is held weakly. A secure field shows (and dumps) only dots.

#include <memory>
#include <optional>
#include <string>

#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/Text.h"

namespace ui {

class TextField;

class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& /*field*/) { return true; }
    virtual void textFieldDidBeginEditing(TextField& /*field*/) {}
    virtual bool textFieldShouldEndEditing(TextField& /*field*/) { return true; }
    virtual void textFieldDidEndEditing(TextField& /*field*/) {}
    virtual bool textFieldShouldReturn(TextField& /*field*/) { return true; }
    virtual bool textFieldShouldClear(TextField& /*field*/) { return true; }
};

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    EmailAddress,
    DecimalPad
};
enum class ReturnKeyType { Default, Go, Next, Search, Send, Done };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

class TextField : public Control {
  public:
    explicit TextField(Rect frame = {}) : Control(frame) {}
    static std::shared_ptr<TextField> create(Rect frame = {}) { return make<TextField>(frame); }

    const std::string& text() const { return text_; }
    // Setting text in code sends nothing.
    void setText(std::string t);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string p);
    // The placeholder's colour when it is drawn in a colour of its own (attributed).
    std::optional<Color> placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(std::optional<Color> c);
    Font font() const { return font_; }
    void setFont(Font f);
    Color textColor() const { return textColor_; }
    void setTextColor(Color c);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool s);
    KeyboardType keyboardType() const { return keyboard_; }
    void setKeyboardType(KeyboardType k) { keyboard_ = k; }
    ReturnKeyType returnKeyType() const { return returnKey_; }
    void setReturnKeyType(ReturnKeyType r) { returnKey_ = r; }
    TextFieldViewMode clearButtonMode() const { return clearMode_; }
    void setClearButtonMode(TextFieldViewMode m) { clearMode_ = m; }
    TextBorderStyle borderStyle() const { return border_; }
    void setBorderStyle(TextBorderStyle b);
    const ViewPtr& leftView() const { return leftView_; }
    void setLeftView(ViewPtr v);
    TextFieldViewMode leftViewMode() const { return leftMode_; }
    void setLeftViewMode(TextFieldViewMode m);
    bool adjustsFontSizeToFitWidth() const { return shrink_; }
    void setAdjustsFontSizeToFitWidth(bool s) { shrink_ = s; }
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double s) { minimumFontSize_ = s; }
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool c) { clearsOnBegin_ = c; }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TextFieldDelegate>& d) { delegate_ = d; }

    // ---- editing ----
    bool isEditing() const { return editing_; }
    bool becomeFirstResponder();
    bool resignFirstResponder() override;
    bool isFirstResponder() const override { return editing_; }
    // A typed piece of text (one change, one editing-changed event).
    void insertText(const std::string& s);
    // The delete key: removes the last character.
    void deleteBackward();
    // The return key.
    void pressReturn();
    // The clear button (while it shows).
    bool tapClearButton();
    // A tap on the field begins editing.
    void handleTap(Point p) override;

    // The text as shown: dots for a secure field.
    std::string shownText() const;
    Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    // The border and fill of the border style, then the text or the placeholder.
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    static constexpr double kRoundedRadius = 5;
    static constexpr double kRoundedInset = 7;
    std::string displayText() const override { return shownText(); }
    std::string describeExtra() const override;
    std::string describe() const override;

  private:
    void drawBorder(GraphicsContext& ctx) const;
    // Draws the end of a text wider than the box while it is edited; false when it fits.
    bool drawEditedEnd(GraphicsContext& ctx, const std::string& shown, const Rect& box) const;
    void changed();
    std::string text_;
    std::string placeholder_;
    std::optional<Color> placeholderColor_;
    Font font_ = Font::system(Font::kLabelFontSize);
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::Natural;
    bool secure_ = false;
    KeyboardType keyboard_ = KeyboardType::Default;
    ReturnKeyType returnKey_ = ReturnKeyType::Default;
    TextFieldViewMode clearMode_ = TextFieldViewMode::Never;
    TextBorderStyle border_ = TextBorderStyle::None;
    ViewPtr leftView_;
    TextFieldViewMode leftMode_ = TextFieldViewMode::Never;
    bool shrink_ = false;
    double minimumFontSize_ = 0;
    bool clearsOnBegin_ = false;
    bool editing_ = false;
    std::weak_ptr<TextFieldDelegate> delegate_;
};

using TextFieldPtr = std::shared_ptr<TextField>;

// Dots for each character of a secret text.
std::string maskedText(const std::string& text);

}  // namespace ui
