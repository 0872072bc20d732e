/*
 * Builds the parking-remarks page in two steps: build() creates the views and fills the weak
 * outlets, then upUI() locks those outlets and ties the sections together with constraints. The
 * four sections and the record button get no frame in build(), so they have no place until upUI()
 * has run. The views inside the sections mostly keep fixed frames computed from the root's width,
 * which must therefore be known when build() is called.
 */
#include "vehicle/RemarksScene.h"

#include "ui/Constraints.h"
#include "ui/Layer.h"
#include "vehicle/ParkingRemarks.h"
#include "widgets/Labels.h"

namespace {

const ui::Font kFont = ui::Font::system(14);

}  // namespace

void RemarksScene::build(ui::View& root, const std::string& placeholder, const std::string& floorTitle) {
    const double w = root.bounds().width();

    auto one = ui::View::create();
    one->setName("viewOne");
    one->setBackgroundColor(ui::Color::whiteColor());
    root.addSubview(one);
    // The outlet is weak because the view tree owns the view; once the tree is gone, lock() gives
    // null.
    viewOne = one;
    auto inner = ui::View::create({10, 8, w - 20, 30});
    inner->setName("ramaskview");
    inner->setBackgroundColor(ui::Color::rgb255(255, 244, 229));
    one->addSubview(inner);
    ramaskview = inner;
    // The width leaves 8 points on both sides of the hint strip: w - 20 less 16 is w - 36.
    label1 = widgets::addLabel(inner, "label1", {8, 4, w - 36, 22}, "停车备注", kFont);
    auto message =
        widgets::addLabel(one, "messageLabel", {}, "记下停车楼层、备注并拍照，找车时在车辆位置页查看", kFont);
    message->setNumberOfLines(1);
    messageLabel = message;

    auto two = ui::View::create();
    two->setName("viewTwo");
    two->setBackgroundColor(ui::Color::whiteColor());
    root.addSubview(two);
    viewTwo = two;
    label3 = widgets::addLabel(two, "label3", {10, 14, 80, 22}, "停车楼层", kFont);
    // Starts 10 points after the label, which ends at 90, and stops 10 points short of the right
    // edge.
    auto floor = ui::Button::create(ui::Button::Type::Custom, {100, 8, w - 110, 34});
    floor->setName("remarksButton");
    floor->setTitle(floorTitle);
    floor->setTitleColor(ui::Color::darkGrayColor());
    two->addSubview(floor);
    remarksButton = floor;

    auto three = ui::View::create();
    three->setName("viewThree");
    three->setBackgroundColor(ui::Color::whiteColor());
    root.addSubview(three);
    viewThree = three;
    auto note = ui::TextView::create({10, 5, w - 20, 40});
    note->setName("myTextField");
    note->setText(placeholder);
    three->addSubview(note);
    myTextField = note;

    auto four = ui::View::create();
    four->setName("viewFour");
    four->setBackgroundColor(ui::Color::whiteColor());
    root.addSubview(four);
    viewFour = four;
    // Two photos share the width with three gaps of 10. For w = 320 a side is 145: the photos run
    // from 10 to 155 and from 165 to 310.
    const double side = (w - 30) / 2;
    // The outlets, names and tags are matched by position, so the three lists must keep the same
    // order, left photo first.
    std::weak_ptr<ui::ImageView>* photoOutlets[] = {&leftImage, &rightImage};
    const char* photoNames[] = {"leftImage", "rightImage"};
    for (int i = 0; i < 2; ++i) {
        auto photo = ui::ImageView::create({10 + i * (side + 10), 5, side, 100});
        photo->setName(photoNames[i]);
        photo->setTag(parkingremarks::kPhotoTags[i]);
        photo->setBackgroundColor(ui::Color::groupTableBackgroundColor());
        photo->setUserInteractionEnabled(true);
        four->addSubview(photo);
        *photoOutlets[i] = photo;
    }
    auto warning = ui::TextView::create();
    warning->setName("waringTV");
    // Stays hidden and without a frame here; upUI() does not place it either.
    warning->setHidden(true);
    four->addSubview(warning);
    waringTV = warning;

    auto record = ui::Button::create(ui::Button::Type::Custom, {});
    record->setName("rememberBT");
    record->setTitle(std::string("记录"));
    record->setTitleColor(ui::Color::whiteColor());
    record->setBackgroundColor(ui::Color::rgb255(0, 122, 204));
    root.addSubview(record);
    rememberBT = record;
}

void RemarksScene::upUI() const {
    auto one = viewOne.lock(), two = viewTwo.lock(), three = viewThree.lock(), four = viewFour.lock();
    auto message = messageLabel.lock();
    auto record = rememberBT.lock();
    // The sections hang on one another, so one missing view means no layout at all instead of a
    // partial one.
    if (!one || !two || !three || !four || !message || !record) return;
    // The top offsets and heights add up from the root's top: the first section spans 64 to 164,
    // the second 179 to 229, the third 234 to 284, the fourth 304 to 414 and the record button 434
    // to 478.
    one->makeConstraints([](ui::ConstraintMaker& make) {
        make.top().equalToSuperview().offset(64);
        make.left().right().equalToSuperview();
        make.height().equalTo(100);
    });
    // Begins at 40, just under the hint strip that ends at 38, and stops 5 points above the
    // section's bottom, which leaves 55 points of height.
    message->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::topOf(one)).offset(40);
        make.left().equalTo(ui::leftOf(one)).offset(10);
        make.right().equalTo(ui::rightOf(one)).offset(-10);
        make.bottom().equalTo(ui::bottomOf(one)).offset(-5);
    });
    two->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(one)).offset(15);
        make.left().right().equalToSuperview();
        make.height().equalTo(50);
    });
    three->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(two)).offset(5);
        make.left().right().equalToSuperview();
        make.height().equalTo(50);
    });
    // 110 points hold the 100-point photos with 5 points above and below.
    four->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(three)).offset(20);
        make.left().right().equalToSuperview();
        make.height().equalTo(110);
    });
    record->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(four)).offset(20);
        make.left().equalToSuperview().offset(15);
        // Offsets run to the right and downwards, so the right edge needs a negative one to move
        // inwards.
        make.right().equalToSuperview().offset(-15);
        make.height().equalTo(44);
    });
    // The message is limited to one line, so a narrow screen shrinks the text rather than cutting
    // it.
    message->setAdjustsFontSizeToFitWidth(true);
    // The hint strip and the floor button only get decoration here, so either may be missing
    // without stopping the layout.
    if (auto inner = ramaskview.lock()) {
        inner->layer()->setCornerRadius(10);
        inner->setClipsToBounds(true);
    }
    if (auto floor = remarksButton.lock()) {
        floor->layer()->setBorderColor(ui::Color::lightGrayColor());
        floor->layer()->setBorderWidth(1);
        floor->layer()->setCornerRadius(2);
        floor->setClipsToBounds(true);
    }
    record->layer()->setCornerRadius(5);
    record->setClipsToBounds(true);
}
