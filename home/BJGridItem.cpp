/*
 * Builds a home tile's views, picks its picture and turns touches into calls on the delegate. The
 * delegate is held weakly and locked for each call, so a tile that outlives it reports to nobody.
 * The constructor only stores values; setUp() makes the views from them. enableEditing() and
 * disableEditing() are a pair tied together by isEditing and the shake key, and removal animates
 * first and detaches the tile when the animation completes.
 */
#include "home/BJGridItem.h"

#include <limits>

#include "foundation/Files.h"
#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "home/HomeRules.h"
#include "home/SkinPackages.h"
#include "ui/Animation.h"
#include "widgets/TileSkinLatch.h"

namespace {

// The first call copies the saved skin version into the latch and later calls read the latch, so
// tiles built one after another agree even if the saved version changes in between.
ui::ImagePtr tileImage(const std::string& imageName) {
    auto& latch = TileSkinLatch::current();
    if (!latch.isFirstInitButtonImageSet()) {
        latch.setFirstInitButtonImage(true);
        latch.setSkinString(fnd::defaults().stringForKey(home::kSkinVerKey));
    }
    // The test is strict: "1.0" keeps the bundle picture and "1.1" goes to the skin package.
    // There, a name without a file gives a null image and not the bundle's picture.
    if (fnd::floatValue(latch.skinString()) > 1.0f) {
        auto file = BJGridItem::storeImagePath(imageName);
        if (!file) return nullptr;
        return ui::Image::fromFile(fnd::format("%@/skinVer/", fnd::cachesDirectory()) + "/" + *file);
    }
    return ui::Image::named(imageName);
}

}  // namespace

// No views are made here: the button and gesture targets need a shared pointer to the tile, which
// does not exist while its constructor runs.
BJGridItem::BJGridItem(std::optional<std::string> title, std::optional<std::string> imageName,
                       std::optional<std::string> backgroundImageName, long idx, bool removable,
                       ui::Size size)
    : ui::View({0, 0, size.width, size.height}),
      titleText(title.value_or("")),
      isRemovable(removable),
      index(idx),
      imageName_(std::move(imageName)),
      backgroundImageName_(std::move(backgroundImageName)),
      size_(size) {}

std::shared_ptr<BJGridItem> BJGridItem::initWithTitle(std::optional<std::string> title,
                                                      std::optional<std::string> imageName,
                                                      std::optional<std::string> backgroundImageName,
                                                      long index, bool removable, ui::Size size) {
    return ui::make<BJGridItem>(std::move(title), std::move(imageName), std::move(backgroundImageName), index,
                                removable, size);
}

std::optional<std::string> BJGridItem::storeImagePath(const std::string& imageName) {
    return home::storeImagePath(imageName);
}

void BJGridItem::setUp() {
    View::setUp();
    auto self = this->self<BJGridItem>();
    const double w = size_.width, h = size_.height;
    layer()->setBorderWidth(0.5);
    layer()->setBorderColor(ui::Color::rgb255(241, 241, 241));
    setBackgroundColor(ui::Color::clearColor());

    if (backgroundImageName_) normalImage = ui::Image::named(*backgroundImageName_);
    button = MyButton::create({0, 0, w, h});
    button->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    button->setBackgroundImage(normalImage);
    if (imageName_) button->MyimageView()->setImage(tileImage(*imageName_));
    button->MytitleLabel()->setText(titleText);
    button->addTarget(
        self, "clickItem:", [](BJGridItem& tile, ui::Control&) { tile.clickItem(); },
        ui::ControlEvent::TouchUpInside);
    addSubview(button);

    // On a 90 by 90 tile the badge's box is {60, 0, 30, 30} and the delete button's {70, 0, 20,
    // 20}. They overlap, so the delete button is added later to lie on top.
    rightTopImageView = ui::ImageView::create({w * 2 / 3, 0, w / 3, h / 3});
    rightTopImageView->setName("rightTopImageView");
    // The badge at its own size in the corner: stretched over the corner it reached the tile's
    // edge, where the border, and in the right column the screen's edge, cut it.
    rightTopImageView->setContentMode(ui::ContentMode::Center);
    addSubview(rightTopImageView);

    // deleteButton stays null on a tile that cannot be removed, so the editing and removal code
    // tests it before use.
    if (isRemovable) {
        deleteButton = ui::Button::create(ui::Button::Type::Custom, {w - 20, 0, 20, 20});
        deleteButton->setName("deleteButton");
        deleteButton->setImage(ui::Image::named(kDeleteImage));
        deleteButton->setBackgroundColor(ui::Color::redColor());
        deleteButton->setHidden(true);
        deleteButton->addTarget(
            self, "removeButtonClicked:", [](BJGridItem& tile, ui::Control&) { tile.removeButtonClicked(); },
            ui::ControlEvent::TouchUpInside);
        addSubview(deleteButton);
    }

    auto press = ui::LongPressGestureRecognizer::create();
    press->addTarget(self,
                     "pressedLong:", [](BJGridItem& tile, ui::GestureRecognizer& r) { tile.pressedLong(r); });
    addGestureRecognizer(press);
}

void BJGridItem::clickItem() {
    if (auto d = delegate.lock()) d->gridItemDidClicked(*this);
}

// Began stores the touch in the tile's own coordinates, and Changed passes that same start point
// on with the live recognizer, so the delegate can work out how far the finger has moved. Ended
// replaces it with the final point.
void BJGridItem::pressedLong(ui::GestureRecognizer& recognizer) {
    auto d = delegate.lock();
    switch (recognizer.state()) {
        case ui::GestureRecognizer::State::Began:
            point = recognizer.locationInView(this);
            if (d) d->gridItemDidEnterEditingMode(*this);
            fnd::log("press long began");
            break;
        case ui::GestureRecognizer::State::Changed:
            if (d) d->gridItemDidMoved(*this, point, recognizer);
            fnd::log("press long changed");
            break;
        case ui::GestureRecognizer::State::Ended:
            point = recognizer.locationInView(this);
            if (d) d->gridItemDidEndMoved(*this, point, recognizer);
            fnd::log("press long ended");
            break;
        case ui::GestureRecognizer::State::Failed:
            fnd::log("press long failed");
            break;
        default:
            fnd::log("press long else");
            break;
    }
}

void BJGridItem::removeButtonClicked() {
    // Sends the index field as it stands at the tap, so code that reorders tiles has to keep it
    // current.
    if (auto d = delegate.lock()) d->gridItemDidDeleted(this, index);
}

void BJGridItem::enableEditing() {
    // A repeated call stops here, before the animation is added a second time.
    if (isEditing) return;
    isEditing = true;
    if (deleteButton) deleteButton->setHidden(false);
    // With the button off, a tap on a shaking tile does not count as a click.
    button->setEnabled(false);
    for (const auto& sub : subviews()) {
        if (!std::dynamic_pointer_cast<ui::Button>(sub)) continue;
        ui::Animation shake;
        shake.keyPath = "transform";
        shake.from = -kShakeAngle;
        shake.to = kShakeAngle;
        shake.duration = kShakeDuration;
        shake.autoreverses = true;
        // One swing takes 0.13 s and the way back as long, 0.26 s a cycle. The huge count makes it
        // endless in practice; disableEditing() stops it by the same key.
        shake.repeatCount = static_cast<double>(std::numeric_limits<float>::max());
        shake.removedOnCompletion = false;
        sub->layer()->addAnimation(shake, kShakeKey);
    }
}

// Has no isEditing test, so it also turns the button back on after closeButtonEnabled(), which
// leaves isEditing alone.
void BJGridItem::disableEditing() {
    for (const auto& sub : subviews()) {
        if (std::dynamic_pointer_cast<ui::Button>(sub)) sub->layer()->removeAnimation(kShakeKey);
    }
    if (deleteButton) deleteButton->setHidden(true);
    button->setEnabled(true);
    isEditing = false;
}

void BJGridItem::closeButtonEnabled() {
    button->setEnabled(false);
}

void BJGridItem::removeFromSuperview() {
    // The completion holds this pointer, keeping the tile alive through the animation even if its
    // owner drops it meanwhile.
    auto self = shared_from_this();
    const ui::Rect was = frame();
    ui::animate(
        kRemoveDuration,
        [&] {
            setAlpha(0);
            // A 100 by 100 tile at (20, 30) shrinks to the point (70, 80), its centre. The delete
            // button has a fixed frame and no resizing mask, so it is shrunk separately.
            setFrame({was.x() + 50, was.y() + 50, 0, 0});
            if (deleteButton) deleteButton->setFrame({0, 0, 0, 0});
        },
        [self](bool) { self->View::removeFromSuperview(); });
}
