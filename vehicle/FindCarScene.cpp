/*
 * Lays out the find-car page's views with fixed frames and moves the remarks panel in and out.
 * build must run first: it adds the views to the tree and keeps weak references, so the later
 * methods lock each one and skip what is gone. typeSeting then styles the views and sets their
 * stacking, and showRemarks fills the panel from the stored photos and note. The panel is moved by
 * its centre: parkedCentreY works out the hidden position, which parkPanel applies at once, while
 * slidePanel animates to the height it is given.
 */
#include "vehicle/FindCarScene.h"

#include "foundation/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Layer.h"
#include "vehicle/ParkingRemarks.h"
#include "widgets/Buttons.h"
#include "widgets/Labels.h"

namespace {

const ui::Color kBlue = ui::Color::rgb255(0, 122, 204);
const widgets::ButtonLook kButtonLook{.titleColor = ui::Color::whiteColor(), .background = kBlue};

}  // namespace

void FindCarScene::build(ui::View& root) {
    const double w = root.bounds().width(), h = root.bounds().height();
    // The widget helpers take a shared pointer as parent, so root must already be owned by one
    // when build is called.
    const ui::ViewPtr parent = root.shared_from_this();

    // The top panel: the distance to the car and the floor it stands on.
    auto top = ui::View::create({0, 64, w, 64});
    top->setName("backview");
    top->setBackgroundColor(ui::Color::whiteColor().withAlpha(0.9));
    root.addSubview(top);
    backview = top;

    auto where = ui::ImageView::create({10, 76, 16, 16});
    where->setName("locationImage");
    where->setBackgroundColor(kBlue);
    root.addSubview(where);
    locationImage = where;
    label1 = widgets::addLabel(parent, "label1", {30, 72, 60, 24}, "距爱车", ui::Font::system(14));
    auto distance = widgets::addLabel(parent, "distanceLabel", {90, 72, 90, 24}, "", ui::Font::system(16));
    distance->setTextColor(kBlue);
    distanceLabel = distance;
    auto car = ui::ImageView::create({10, 104, 16, 16});
    car->setName("carImage");
    car->setBackgroundColor(ui::Color::rgb255(230, 90, 30));
    root.addSubview(car);
    carImage = car;
    label2 = widgets::addLabel(parent, "label2", {30, 100, 60, 24}, "停车楼层", ui::Font::system(14));
    remaskLabel = widgets::addLabel(parent, "remaskLabel", {90, 100, 120, 24}, "", ui::Font::system(14));
    remaskButton = widgets::addButton(parent, "remaskButton", {w - 90, 80, 80, 32}, "停车备注", kButtonLook);
    // Nothing writes into it, so it stays clear: the map shows down to the bottom edge.
    bottomLabel = widgets::addLabel(parent, "bottomLabel", {0, h - 24, w, 24}, "", ui::Font::system(12));

    // The remarks panel, parked below the bottom edge until asked for.
    auto panel = ui::View::create({0, h, w, kPanelHeight});
    panel->setName("remaskView");
    panel->setBackgroundColor(ui::Color::whiteColor());
    root.addSubview(panel);
    remaskView = panel;
    // The photo views share the width with three gaps of 10: at w = 320 each is 145 wide, the left
    // one from 10 to 155 and the right one from 165 to 310.
    auto left = ClickImage::create({10, 10, (w - 30) / 2, 110});
    left->setName("leftImage");
    left->setTag(1);
    left->setBackgroundColor(ui::Color::groupTableBackgroundColor());
    panel->addSubview(left);
    leftImage = left;
    auto right = ClickImage::create({20 + (w - 30) / 2, 10, (w - 30) / 2, 110});
    right->setName("rightImage");
    right->setTag(2);
    right->setBackgroundColor(ui::Color::groupTableBackgroundColor());
    panel->addSubview(right);
    rightImage = right;
    auto note = ui::TextView::create({10, 130, w - 20, 50});
    note->setName("remaskTFView");
    note->setEditable(false);
    panel->addSubview(note);
    remaskTFView = note;
    // The button ends at 188 + 32 = 220, which leaves 10 free inside the panel's height of 230.
    hiddenBt = widgets::addButton(panel, "hiddenBt", {w / 2 - 40, 188, 80, 32}, "收起", kButtonLook);

    auto indicator = ui::ActivityIndicator::create(ui::ActivityIndicator::Style::Gray);
    indicator->setName("myAv");
    indicator->setFrame({w / 2 - 10, h / 2 - 10, 20, 20});
    indicator->setHidesWhenStopped(true);
    root.addSubview(indicator);
    myAv = indicator;
}

void FindCarScene::typeSeting(ui::View& root) const {
    const ui::ViewPtr rounded[] = {remaskButton.lock(), remaskTFView.lock(), remaskView.lock(),
                                   hiddenBt.lock()};
    for (const auto& v : rounded) {
        if (!v) continue;
        v->layer()->setCornerRadius(5);
        // Clipping keeps the content, such as the panel's subviews, inside the rounded outline.
        v->setClipsToBounds(true);
    }
    if (auto note = remaskTFView.lock()) {
        note->layer()->setBorderColor(ui::Color::lightGrayColor());
        note->layer()->setBorderWidth(1);
    }
    const ui::ViewPtr front[] = {backview.lock(),    label1.lock(),        label2.lock(),
                                 remaskLabel.lock(), distanceLabel.lock(), remaskButton.lock(),
                                 bottomLabel.lock(), remaskView.lock()};
    // Each call puts its view above the ones before it, so backview goes first to lie under its
    // labels and button, and remaskView goes last to cover them.
    for (const auto& v : front)
        if (v) root.bringSubviewToFront(v);
}

double FindCarScene::parkedCentreY(double rootHeight) const {
    auto panel = remaskView.lock();
    // The panel's top edge sits on the root's bottom edge, so its centre is half a panel lower:
    // for a root 568 high, 568 + 115 = 683. Without a panel the result is the bottom edge itself.
    return rootHeight + (panel ? panel->bounds().height() / 2 : 0);
}

void FindCarScene::parkPanel(double rootHeight) const {
    if (auto panel = remaskView.lock()) panel->setCenter({panel->center().x, parkedCentreY(rootHeight)});
}

void FindCarScene::slidePanel(double centreY) const {
    auto panel = remaskView.lock();
    if (!panel) return;
    // The completion runs later and holds the panel weakly, so a pending slide does not keep it
    // alive.
    std::weak_ptr<ui::View> weakPanel = panel;
    ui::animate(
        kPanelSlide, 0, ui::Curve::Linear,
        [&] {
            // This block captures locals by reference, so it is valid only while slidePanel is
            // still running; the completion takes copies for that reason.
            panel->setCenter({panel->center().x, centreY});
        },
        [weakPanel, centreY](bool) {
            // The flag is ignored, so the final centre is set however the slide ended.
            if (auto p = weakPanel.lock()) p->setCenter({p->center().x, centreY});
        });
}

void FindCarScene::showRemarks() const {
    // Photos are paired with views by position: index 0 is tag 1 and leftImage, index 1 is tag 2
    // and rightImage. A new entry in kPhotoTags needs a view here too, or the loop reads past this
    // array.
    const std::weak_ptr<ClickImage> views[] = {leftImage, rightImage};
    for (size_t i = 0; i < parkingremarks::kPhotoTags.size(); ++i) {
        // A missing or unreadable file leaves the view as the scene made it.
        auto photo = ClickImage::parkingPhoto(parkingremarks::kPhotoTags[i]);
        auto imageView = views[i].lock();
        // Skipping here also leaves out canClickIt, so a tap is enabled only together with a
        // photo.
        if (!photo || !imageView) continue;
        imageView->setImage(photo);
        imageView->canClickIt(true);
        imageView->setDuration(0.2f);
    }
    if (auto note = remaskTFView.lock()) note->setText(fnd::defaults().stringForKey(parkingremarks::kNote));
}
