#pragma once
// A read-only text view. Sizes come from the shared text measurer; drawing records one text run.

#include <optional>
#include <string>

#include "ui/Text.h"
#include "ui/View.h"

namespace ui {

// Text with paragraph attributes (only what the app uses: line spacing, font, colour).
struct AttributedText {
    std::string text;
    double lineSpacing = 0;
    std::optional<Font> font;
    std::optional<Color> color;
    bool operator==(const AttributedText&) const = default;
};

class Label : public View {
  public:
    explicit Label(Rect frame = {});
    static std::shared_ptr<Label> create(Rect frame = {}) { return make<Label>(frame); }

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Setting attributed text sets the text too; setting plain text clears the attributes.
    const std::optional<AttributedText>& attributedText() const { return attributed_; }
    void setAttributedText(AttributedText a);
    Font font() const { return font_; }
    void setFont(Font f);
    Color textColor() const { return textColor_; }
    void setTextColor(Color c);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    // 0: as many lines as needed.
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int n);
    LineBreak lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreak m);
    bool adjustsFontSizeToFitWidth() const { return shrink_; }
    void setAdjustsFontSizeToFitWidth(bool s);
    double minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(double s);
    // The font the text is drawn in after shrinking to fit the width.
    Font effectiveFont() const;
    double lineSpacing() const { return attributed_ ? attributed_->lineSpacing : 0; }

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    std::string displayText() const override { return text_; }
    std::string describeExtra() const override;

  private:
    void changed();
    std::string text_;
    std::optional<AttributedText> attributed_;
    Font font_ = Font::system(Font::kLabelFontSize);
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::Natural;
    int lines_ = 1;
    LineBreak lineBreak_ = LineBreak::TruncateTail;
    bool shrink_ = false;
    double minimumScale_ = 0;
};

using LabelPtr = std::shared_ptr<Label>;

}  // namespace ui
