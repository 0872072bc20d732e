/*
 * Builds the row's views once and then fills them on demand. setUp() creates the subviews and pins
 * them with constraints, so it has to run before setDataDictionary(), which writes into labels
 * that are null until then. Later calls only swap the three texts and keep the dictionary for
 * dataDictionary(). The badge and both buttons are public members that the cell creates but gives
 * no behaviour.
 */
#include "dealer/VQ4SShopCell.h"

#include "ui/Color.h"
#include "ui/Constraints.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace {

const ui::Color kButtonTitleColor = ui::Color::rgb255(0, 174, 239);

// Sets no frame: size and place come later from defineLayout(), so a label added here also needs
// its constraints there.
ui::LabelPtr label(const char* name, const ui::Font& font) {
    auto l = ui::Label::create();
    l->setName(name);
    l->setFont(font);
    l->setTextColor(ui::Color::blackColor());
    return l;
}

ui::ButtonPtr barButton(const char* name, const char* title) {
    auto b = ui::Button::create(ui::Button::Type::System);
    b->setName(name);
    b->setTitle(std::string(title));
    b->titleLabel()->setFont(ui::Font::system(15));
    b->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    b->setTitleColor(kButtonTitleColor);
    return b;
}

}  // namespace

void VQ4SShopCell::setUp() {
    TableViewCell::setUp();
    // The views must exist before defineLayout(), which dereferences them and ties constraints to
    // their neighbours.
    addSubviews();
    defineLayout();
}

void VQ4SShopCell::addSubviews() {
    const double width = ui::screen::bounds().width();
    shopNameLab = label("shopNameLab", ui::Font::boldSystem(18));
    imgView = ui::ImageView::create();
    imgView->setName("imgView");
    imgView->setImage(ui::Image::named(kBadgeImage));
    imgView->setContentMode(ui::ContentMode::AspectFit);
    // The badge starts hidden and nothing in this class shows it again; that is left to whoever
    // fills the row.
    imgView->setHidden(true);
    shopAddressLab = label("shopAddressLab", ui::Font::system(15));
    shopPhoneLab = label("shopPhoneLab", ui::Font::system(15));
    bottomView = ui::View::create();
    bottomView->setName("bottomView");
    bottomView->setBackgroundColor(ui::Color::clearColor());
    // Three one-point rules: along the top of the bar, down its middle, and along its bottom. The
    // last starts at y = 40, just under the 40-point bar, so clipping bottomView to its bounds
    // would hide it.
    for (const ui::Rect& frame :
         {ui::Rect(0, 0, width, 1), ui::Rect(width / 2, 0, 1, 40), ui::Rect(0, 40, width, 1)}) {
        auto line = ui::View::create(frame);
        line->setBackgroundColor(ui::Color::lightGrayColor());
        bottomView->addSubview(line);
    }
    locationBtn = barButton("locationBtn", kLocationTitle);
    callBtn = barButton("callBtn", kCallTitle);
    bottomView->addSubview(locationBtn);
    bottomView->addSubview(callBtn);
    // Order matters for drawing: the name label spans x 20 to 320 and the badge x 230 to 305, so
    // the badge is added after the label to lie on top of it.
    for (const ui::ViewPtr& v : {ui::ViewPtr(shopNameLab), ui::ViewPtr(imgView), ui::ViewPtr(shopAddressLab),
                                 ui::ViewPtr(shopPhoneLab), bottomView})
        contentView()->addSubview(v);
}

// The rows stack downwards with gaps of 5: name 5 to 26, address 31 to 52, phone 57 to 78, bar 83
// to 123. Each is tied to the bottom of the one above, so changing one height moves all that
// follow, and the row height used by the table has to keep up.
void VQ4SShopCell::defineLayout() {
    const double width = ui::screen::bounds().width();
    shopNameLab->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(300);
        make.height().equalTo(21);
        make.top().equalTo(5);
        make.left().equalTo(20);
    });
    imgView->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(75);
        make.height().equalTo(14);
        make.top().equalTo(5);
        make.left().equalTo(230);
    });
    shopAddressLab->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(300);
        make.height().equalTo(21);
        make.top().equalTo(ui::bottomOf(shopNameLab)).offset(5);
        make.left().equalTo(20);
    });
    shopPhoneLab->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(300);
        make.height().equalTo(21);
        make.top().equalTo(ui::bottomOf(shopAddressLab)).offset(5);
        make.left().equalTo(20);
    });
    bottomView->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(width);
        make.height().equalTo(40);
        make.top().equalTo(ui::bottomOf(shopPhoneLab)).offset(5);
        make.left().equalTo(0);
    });
    // Both buttons are placed from the bar's centre. On a 375-point screen the centre is 187.5, so
    // this one covers x 7.5 to 167.5, while callBtn is 107.5 wide and covers 213.75 to 321.25, on
    // the other side of the divider.
    locationBtn->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(160);
        make.height().equalTo(30);
        make.top().equalTo(5);
        make.centerX().equalTo(ui::centerXOf(bottomView)).offset(-100);
    });
    callBtn->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo((width - 160) / 2);
        make.height().equalTo(30);
        make.top().equalTo(5);
        make.centerX().equalTo(ui::centerXOf(bottomView)).offset(80);
    });
}

void VQ4SShopCell::setDataDictionary(fnd::Value dictionary) {
    dataDictionary_ = std::move(dictionary);
    // The texts are read from the member because the parameter has just been moved from. The badge
    // is not touched, so a reused cell keeps the hidden state its last user set.
    shopNameLab->setText(fnd::stringMember(dataDictionary_, "name"));
    shopAddressLab->setText(fnd::stringMember(dataDictionary_, "address"));
    shopPhoneLab->setText(fnd::stringMember(dataDictionary_, "phone"));
}
