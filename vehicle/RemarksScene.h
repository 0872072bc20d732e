#pragma once
// The parking-remarks page's views as its scene lays them out: the hint, the floor button, the
// note, the two photo places and the record button. The page wires the actions.

#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

struct RemarksScene {
    // Makes the views inside `root` with their design frames; the note shows `placeholder` and
    // the floor button `floorTitle`. Outlets keep their names.
    void build(ui::View& root, const std::string& placeholder, const std::string& floorTitle);
    // The sections one under the other, with their corners and borders.
    void upUI() const;

    std::weak_ptr<ui::View> viewOne, viewTwo, viewThree, viewFour, ramaskview;
    std::weak_ptr<ui::Label> messageLabel, label1, label3;
    std::weak_ptr<ui::Button> remarksButton, rememberBT;
    // The note: an editable text view that shows the placeholder while nothing is written.
    std::weak_ptr<ui::TextView> myTextField;
    std::weak_ptr<ui::ImageView> leftImage, rightImage;
    std::weak_ptr<ui::TextView> waringTV;
};
