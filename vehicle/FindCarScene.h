#pragma once
// The find-car page's views as its scene lays them out: the top panel with the distance and the
// floor, the remarks button, the bottom line, the remarks panel parked below the bottom edge and
// the busy indicator. The page wires the actions and keeps the map.

#include <memory>

#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "widgets/ClickImage.h"

struct FindCarScene {
    static constexpr double kPanelHeight = 230;
    static constexpr double kPanelSlide = 0.2;  // seconds

    // Makes the views inside `root` with their design frames; outlets keep their names.
    void build(ui::View& root);
    // Rounded corners, the note's border, and the panels brought over the map.
    void typeSeting(ui::View& root) const;
    // The stored photos and note in the remarks panel; a missing photo leaves its view as made.
    void showRemarks() const;
    // The remarks panel's centre while parked below the bottom edge of a root that high.
    double parkedCentreY(double rootHeight) const;
    void slidePanel(double centreY) const;
    // Puts the panel back below the bottom edge at once.
    void parkPanel(double rootHeight) const;

    std::weak_ptr<ui::Button> remaskButton, hiddenBt;
    std::weak_ptr<ui::Label> remaskLabel, distanceLabel, label1, label2, bottomLabel;
    std::weak_ptr<ui::View> backview, remaskView;
    std::weak_ptr<ui::ImageView> locationImage, carImage;
    std::weak_ptr<ui::ActivityIndicator> myAv;
    std::weak_ptr<ClickImage> leftImage, rightImage;
    std::weak_ptr<ui::TextView> remaskTFView;
};
