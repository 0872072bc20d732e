/*
 * Builds the dealer query page's views at fixed places and fills its rows, holding no state of its
 * own. The builders that take `root` add their views to it, while brandControl returns a loose
 * holder for the page to place in the navigation bar. The popover rows take a reusable cell, add
 * labels only where they are missing and then set the texts again.
 */
#include "dealer/CarStoreQueryScene.h"

#include "dealer/DealerList.h"
#include "foundation/Format.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Screen.h"
#include "widgets/Labels.h"
#include "widgets/UIImageImageFileNamed.h"

namespace queryscene {

namespace {

namespace dl = dealerlist;
using widgets::addLabel;

constexpr const char* kCityButtonImage = "cityselect_btn.png";
// Read straight from the bundle file, which holds the arrow at the screen scale only.
constexpr const char* kBrandButtonImage = "servicebtn_us@2x.png";
constexpr const char* kPhoneCellId = "PhoneCell";
constexpr const char* kBrandCellId = "BrandCell";

}  // namespace

// The strip covers y 64 to 104 and the search bar y 68 to 100, which leaves 4 points of grey above
// and below. The search bar is added after the strip, as its sibling, so it lies on top.
std::shared_ptr<ui::SearchBar> searchStrip(const ui::ViewPtr& root,
                                           const std::shared_ptr<ui::SearchBarDelegate>& delegate) {
    auto bar = ui::View::create({0, 64, 320, 40});
    bar->setName("searchBackground");
    bar->setBackgroundColor(ui::Color::lightGrayColor());
    bar->setUserInteractionEnabled(true);
    root->addSubview(bar);
    auto search = ui::SearchBar::create({0, 68, 230, 32});
    search->setName("search");
    search->setBarTintColor(ui::Color::lightGrayColor());
    search->setDelegate(delegate);
    root->addSubview(search);
    return search;
}

// Placed from the right edge: on a 320-point root x is 231, one point past the search bar's end at
// 230, and the button ends at 305, 15 points short of the edge.
ui::ButtonPtr cityButton(const ui::ViewPtr& root) {
    auto button = ui::Button::create({root->bounds().width() - 89, 68, 74, 32});
    button->setName("cityButton");
    button->setImage(ui::Image::named(kCityButtonImage));
    root->addSubview(button);
    return button;
}

ui::LabelPtr headingLabel(const ui::ViewPtr& root) {
    auto label = addLabel(root, "cityNameLabel", {15, 104, 300, 40}, "", ui::Font::boldSystem(18));
    label->setTextColor(ui::Color::blackColor());
    return label;
}

std::shared_ptr<ui::TableView> dealerTable(const ui::ViewPtr& root,
                                           const std::shared_ptr<ui::TableViewDataSource>& source,
                                           const std::shared_ptr<ui::TableViewDelegate>& delegate) {
    // The top, 144, is where the heading ends (104 + 40). On a 568-point screen the height is 418,
    // so the table ends at 562.
    const ui::Rect screen = ui::screen::bounds();
    auto table =
        ui::TableView::create({0, 144, screen.width(), screen.height() - 150}, ui::TableStyle::Plain);
    table->setName("table");
    table->setSeparatorStyle(ui::SeparatorStyle::None);
    table->setBackgroundColor(ui::Color::clearColor());
    table->setDataSource(source);
    table->setDelegate(delegate);
    root->addSubview(table);
    return table;
}

BrandControl brandControl(const std::string& text) {
    BrandControl control;
    control.holder = ui::View::create({0, 0, 80, 44});
    control.holder->setName("brandControl");
    control.label = addLabel(control.holder, "brandLable", {0, 5, 50, 33}, text, ui::Font::system(13),
                             ui::TextAlignment::Center);
    control.label->setBackgroundColor(ui::Color::clearColor());
    control.button = ui::Button::create({50, 9, 26, 26});
    control.button->setName("brandButton");
    auto image = UIImageImageFileNamed::imageFileNamed(kBrandButtonImage);
    // The same image serves both states, so pressing the button does not change its look.
    control.button->setBackgroundImage(image, ui::ControlState::Normal);
    control.button->setBackgroundImage(image, ui::ControlState::Highlighted);
    control.holder->addSubview(control.button);
    return control;
}

ui::ImagePtr hotlineImage(bool picked) {
    return ui::Image::named(picked ? dl::kPickedImage : dl::kUnpickedImage);
}

ui::TableViewCellPtr hotlineRow(ui::ListPopover& list, const std::string& name, const std::string& number,
                                bool picked) {
    auto cell = list.dequeueReusableCell(kPhoneCellId);
    const ui::ViewPtr content = cell->contentView();
    auto nameLabel = content->findByName<ui::Label>("phoneName");
    auto numberLabel = content->findByName<ui::Label>("phoneNumber");
    // A reused cell still has the labels from its first use; finding them by name avoids stacking
    // new ones over the old.
    if (!nameLabel || !numberLabel) {
        nameLabel = addLabel(content, "phoneName", {10, 0, 200, 20}, "", ui::Font::system(14));
        numberLabel = addLabel(content, "phoneNumber", {10, 20, 200, 20}, "", ui::Font::system(14));
    }
    nameLabel->setText(name);
    numberLabel->setText(number);
    cell->imageView()->setImage(hotlineImage(picked));
    return cell;
}

ui::TableViewCellPtr brandRow(ui::ListPopover& list, const std::string& text) {
    auto cell = list.dequeueReusableCell(kBrandCellId);
    const ui::ViewPtr content = cell->contentView();
    auto label = content->findByName<ui::Label>("brandName");
    if (!label) label = addLabel(content, "brandName", {0, 10, 200, 20}, "", ui::Font::system(17));
    label->setText(fnd::format("   %@", text));
    return cell;
}

// The result is a reference: into `list`, valid until that list changes, or to one static null
// that lasts for the whole program. A negative row becomes a huge index and gets the null too.
const fnd::Value& rowValue(const fnd::Value& list, int row) {
    static const fnd::Value none;
    const auto i = static_cast<size_t>(row);
    return list.is_array() && i < list.size() ? list[i] : none;
}

void showDealer(VQ4SShopCell& cell, const fnd::Value& record, bool rescue) {
    cell.shopNameLab->setText(fnd::stringMember(record, "DLR_SHORT_NAME"));
    cell.shopAddressLab->setText(fnd::stringMember(record, "CONTACT_ADDR"));
    cell.shopPhoneLab->setText(rescue
                                   ? fnd::format(dl::kRescueLine, fnd::stringMember(record, "HELP_HOT_LINE"))
                                   : fnd::format(dl::kSalesLine, fnd::stringMember(record, "SALE_HOT_LINE")));
    // The mark is shown here but never hidden, so this relies on a fresh cell, as the page's
    // cellForRow makes for each row; a reused cell would keep an earlier dealer's mark.
    if (fnd::stringMember(record, "QUICK_ADJUSTMENTS") == "1") cell.imgView->setHidden(false);
}

}  // namespace queryscene
