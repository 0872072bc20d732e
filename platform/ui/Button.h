#pragma once
// Buttons: a title, title colour, image and background image per state (a look set for normal
// serves every state without its own), a title label and an image view, insets.

#include <map>
#include <optional>
#include <string>

#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

class Button : public Control {
  public:
    enum class Type { Custom, System };

    explicit Button(Type type = Type::Custom, Rect frame = {});
    static std::shared_ptr<Button> create(Type type = Type::Custom, Rect frame = {}) {
        return make<Button>(type, frame);
    }
    static std::shared_ptr<Button> create(Rect frame) { return make<Button>(Type::Custom, frame); }

    void setUp() override;

    Type buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, ControlState state = ControlState::Normal);
    std::optional<std::string> titleForState(ControlState state) const;
    void setTitleColor(std::optional<Color> color, ControlState state = ControlState::Normal);
    std::optional<Color> titleColorForState(ControlState state) const;
    void setImage(ImagePtr image, ControlState state = ControlState::Normal);
    ImagePtr imageForState(ControlState state) const;
    void setBackgroundImage(ImagePtr image, ControlState state = ControlState::Normal);
    ImagePtr backgroundImageForState(ControlState state) const;

    // What the button shows in its present state.
    std::string currentTitle() const;
    Color currentTitleColor() const;
    ImagePtr currentImage() const;
    ImagePtr currentBackgroundImage() const;

    // The label and image view the button shows its title and image in (fonts, lines, content
    // mode are set on them).
    const LabelPtr& titleLabel() const { return titleLabel_; }
    const ImageViewPtr& imageView() const { return imageView_; }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(EdgeInsets i);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(EdgeInsets i);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(EdgeInsets i);
    // Where image and title sit across the content rect (centred unless set).
    enum class ContentAlignment { Center, Left, Right };
    ContentAlignment contentHorizontalAlignment() const { return contentAlignment_; }
    void setContentHorizontalAlignment(ContentAlignment a);

    void setEnabled(bool e) override;
    void setSelected(bool s) override;
    void setHighlighted(bool h) override;

    void layoutSubviews() override;
    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    std::string displayText() const override { return currentTitle(); }
    std::string describeExtra() const override;

  private:
    template <class V>
    static std::optional<V> lookUp(const std::map<ControlState, V>& m, ControlState s);
    void refresh();

    Type type_;
    std::map<ControlState, std::string> titles_;
    std::map<ControlState, Color> titleColors_;
    std::map<ControlState, ImagePtr> images_;
    std::map<ControlState, ImagePtr> backgrounds_;
    LabelPtr titleLabel_;
    ImageViewPtr imageView_;
    EdgeInsets contentInsets_, titleInsets_, imageInsets_;
    ContentAlignment contentAlignment_ = ContentAlignment::Center;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace ui
