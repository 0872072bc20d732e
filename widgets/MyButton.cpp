/*
 * Sets up a menu button, whose icon and caption are its own subviews laid over the base button,
 * and a round clipped dot. Both rely on the frame given at creation, so later resizing leaves the
 * icon size and the dot's radius as they were.
 */
#include "widgets/MyButton.h"

#include "ui/Constraints.h"

void MyButton::setUp() {
    Button::setUp();
    setBackgroundColor(ui::Color::clearColor());

    MyimageView_ = ui::ImageView::create();
    MyimageView_->setName("MyimageView");
    MyimageView_->setContentMode(ui::ContentMode::AspectFit);
    addSubview(MyimageView_);
    // For a 90 by 90 tile the box is 30 by 60. Aspect fit draws a square icon 30 by 30 in its
    // middle, from y 15 to 45, ending where the caption starts.
    const double iconWidth = made_.width() / 3, iconHeight = made_.height() * 2 / 3;
    MyimageView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalToSuperview();
        make.centerX().equalToSuperview();
        make.width().equalTo(iconWidth);
        make.height().equalTo(iconHeight);
    });

    MytitleLabel_ = ui::Label::create();
    MytitleLabel_->setName("MytitleLabel");
    MytitleLabel_->setFont(ui::Font::system(14));
    MytitleLabel_->setTextColor(ui::Color::rgb(0.2, 0.2, 0.2));
    MytitleLabel_->setTextAlignment(ui::TextAlignment::Center);
    MytitleLabel_->setNumberOfLines(0);
    addSubview(MytitleLabel_);
    // Needs a shared pointer that already owns the button, so this setup cannot move into the
    // constructor.
    auto self = shared_from_this();
    MytitleLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::centerYOf(self));
        make.left().right().bottom().equalToSuperview();
    });
}

void MyImageView::setUp() {
    View::setUp();
    setBackgroundColor(ui::Color::redColor());
    layer()->setCornerRadius(frame().width() / 2);
    setClipsToBounds(true);
}
