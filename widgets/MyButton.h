#pragma once
// Two small views of the home page: the button inside each menu tile (an icon above, a caption
// below, placed by constraints) and the red unread-badge dot.

#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

class MyButton : public ui::Button {
  public:
    explicit MyButton(ui::Rect frame) : ui::Button(ui::Button::Type::Custom, frame), made_(frame) {}
    static std::shared_ptr<MyButton> create(ui::Rect frame) { return ui::make<MyButton>(frame); }
    // Icon: top and centred, a third of the first frame's width and two thirds of its height
    // (fixed at creation). Caption: from the vertical centre to the bottom, full width.
    void setUp() override;

    // The caption is the button's text for look-ups and the screen report.
    std::string displayText() const override { return MytitleLabel_ ? MytitleLabel_->text() : std::string(); }

    const ui::ImageViewPtr& MyimageView() const { return MyimageView_; }
    void setMyimageView(ui::ImageViewPtr v) { MyimageView_ = std::move(v); }
    const ui::LabelPtr& MytitleLabel() const { return MytitleLabel_; }
    void setMytitleLabel(ui::LabelPtr l) { MytitleLabel_ = std::move(l); }

  private:
    ui::Rect made_;
    ui::ImageViewPtr MyimageView_;
    ui::LabelPtr MytitleLabel_;
};

// A red disc (round only when the frame is square). `number` is the owner's; it is not shown.
class MyImageView : public ui::View {
  public:
    explicit MyImageView(ui::Rect frame) : ui::View(frame) {}
    static std::shared_ptr<MyImageView> create(ui::Rect frame) { return ui::make<MyImageView>(frame); }
    void setUp() override;
    const std::string& number() const { return number_; }
    void setNumber(std::string n) { number_ = std::move(n); }

  private:
    std::string number_;
};
