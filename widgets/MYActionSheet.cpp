/*
 * Builds an action sheet that acts as its own delegate, covering the stock button area with a
 * toolbar and a photo panel. The factory sizes the sheet, adds blank buttons as filler and lays
 * both accessory views over them. On presentation the delegate callback hides the filler, and
 * either bar item dismisses the sheet.
 */
#include "widgets/MYActionSheet.h"

#include <cmath>

#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/TextView.h"
#include "widgets/ClickImage.h"

std::shared_ptr<MYActionSheet> MYActionSheet::initWithHeight(double height, const std::string& sheetTitle) {
    auto sheet = ui::make<MYActionSheet>();
    sheet->setDelegate(sheet);
    sheet->setFrame({0, ui::screen::bounds().height() - height, 320, height});
    // One blank button for each full 50 points above the first 40: a height of 240 gives 200 / 50
    // = 4, while 40 or less gives none.
    const int spacers = height > 40 ? static_cast<int>(std::floor((height - 40) / 50)) : 0;
    for (int i = 0; i < spacers; ++i) sheet->addButtonWithTitle("");

    auto bar = ui::make<ui::Toolbar>(ui::Rect{0, 0, 320, 44});
    bar->setName("sheetToolbar");
    bar->setBackgroundColor(ui::Color::blueColor());
    auto cancel = ui::BarButtonItem::withTitle("取消");
    cancel->setTarget(sheet, "cancle", [](MYActionSheet& s) { s.cancle(); });
    auto title = ui::BarButtonItem::withTitle(sheetTitle);
    title->setEnabled(false);
    auto done = ui::BarButtonItem::withTitle("确定");
    done->setTarget(sheet, "cancle", [](MYActionSheet& s) { s.cancle(); });
    bar->setItems(
        {cancel, ui::BarButtonItem::flexibleSpace(), title, ui::BarButtonItem::flexibleSpace(), done});
    sheet->addAccessoryView(bar);
    sheet->toolbar_ = bar;

    // The panel takes what is left under the 44-point bar. The photos end 170 points down in it,
    // so they fit fully from a sheet height of 214.
    auto panel = ui::View::create({0, 44, 320, height - 44});
    panel->setName("sheetPanel");
    auto text = ui::make<ui::TextView>(ui::Rect{10, 10, 300, 80});
    text->layer()->setBorderWidth(1);
    text->layer()->setBorderColor(ui::Color::lightGrayColor());
    text->setEditable(false);
    text->setSelectable(false);
    text->setShowsVerticalScrollIndicator(false);
    text->setShowsHorizontalScrollIndicator(false);
    panel->addSubview(text);
    auto left = ui::ImageView::create({20, 90, 80, 80});
    left->setName("leftImage");
    left->setImage(ClickImage::parkingPhoto(1));
    panel->addSubview(left);
    auto right = ui::ImageView::create({220, 90, 80, 80});
    right->setName("rightImage");
    right->setImage(ClickImage::parkingPhoto(2));
    panel->addSubview(right);
    sheet->addAccessoryView(panel);
    // Kept as weak references, since the view tree owns these views; the getters give null once
    // they are gone.
    sheet->left_ = left;
    sheet->right_ = right;

    sheet->setBackgroundColor(ui::Color::whiteColor());
    return sheet;
}

// Looks at direct subviews only, so a button nested inside the bar or the panel would stay
// visible.
void MYActionSheet::willPresentActionSheet(ui::ActionSheet& sheet) {
    for (const auto& sub : sheet.subviews())
        if (std::dynamic_pointer_cast<ui::Button>(sub)) sub->setHidden(true);
}

void MYActionSheet::cancle() {
    dismissWithClickedButtonIndex(0, true);
}
