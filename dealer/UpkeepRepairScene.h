#pragma once
// The older booking page's views as its scene lays them out: one scroll view over the booking
// backdrop, holding a title column, the profile values (shown, not edited), the dealer and time
// rows with their buttons, the mileage row with its price button, and the remark block with the
// submit button. The page wires the actions and keeps the picker, the list and the toolbar.

#include <memory>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

struct UpkeepRepairScene {
    static constexpr double kContentHeight = 594;
    static constexpr double kRowPitch = 32;  // what the remark block moves up in repair mode

    // What the rows show at first: the seven row titles, the stored profile and the dealer.
    struct Texts {
        std::vector<std::string> titles;
        std::string name, license, phone, dealerName;
    };

    // Makes the scroll view inside `root`, the backdrop, and the rows with their design frames.
    // Outlets keep their names.
    void build(const ui::ViewPtr& root, const Texts& texts);
    // Maintenance shows the mileage row and puts the remark block under it; repair hides the row
    // and moves the block into its place.
    void showMode(bool upkeep) const;
    // Ends editing in the fields and the remark box.
    void endEditing() const;
    // Moves every direct subview of `root`, so the remark box clears the keyboard.
    static void liftRoot(ui::View& root, double dy);

    std::shared_ptr<ui::ScrollView> scrollView;
    ui::LabelPtr nameTextField1, upKeepstoreLabel, preLabel1, milLabel, milDescriplabel, descriplabel,
        tipLabel;
    std::shared_ptr<ui::TextField> carnoTextField1, phoneTextField1;
    ui::ButtonPtr upKeepStoreBtn, preBtn1, milButton, priceBtn, preButton;
    std::shared_ptr<ui::ImageView> milButtonView;
    std::shared_ptr<ui::TextView> remarkTextView;
};
