/*
 * Builds the older booking page's rows at fixed frames and moves the remark block between two
 * positions. The build step puts the rows into a scroll view and stores the views the page needs
 * as outlets; the remark block gets empty frames there, so a mode must be shown before it has a
 * place. Both steps compute positions from the same row formula, which keeps the block in line
 * with the mileage row it follows or replaces. Keyboard handling is separate: one step drops the
 * focus, another shifts the whole page by a relative distance.
 */
#include "dealer/UpkeepRepairScene.h"

#include "dealer/DealerViews.h"
#include "ui/Animation.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Layer.h"
#include "widgets/Labels.h"

namespace {

using widgets::addLabel;

const ui::Color kBorderBlue = ui::Color::rgb255(0, 122, 255);

// Frames for a 320-point screen: a title column, a value column and a button column, one row
// every 32 points.
constexpr double kTop = 20, kRowHeight = 24;
// The columns span 10 to 95, 100 to 250 and 258 to 308, which leaves 12 points free at the right
// of a 320-point screen.
constexpr double kTitleX = 10, kTitleWidth = 85;
constexpr double kValueX = 100, kValueWidth = 150;
constexpr double kButtonX = 258, kButtonWidth = 50;
constexpr int kMileageRow = 5, kRemarkRow = 6;
constexpr double kRemarkHeight = 100, kSubmitHeight = 44;

// Top edge of a zero-based row: row 3 starts at 20 + 32 * 3 = 116. Rows are 24 high, so 8 points
// stay free between neighbours.
double rowY(int row) {
    return kTop + UpkeepRepairScene::kRowPitch * row;
}

void boxed(const ui::ViewPtr& view) {
    view->layer()->setBorderWidth(1);
    view->layer()->setBorderColor(kBorderBlue);
    view->layer()->setCornerRadius(5);
}

ui::ButtonPtr imageButton(const char* name, const ui::Rect& frame, const char* normal, const char* pressed) {
    auto button = ui::Button::create(ui::Button::Type::Custom, frame);
    button->setName(name);
    button->setImage(ui::Image::named(normal), ui::ControlState::Normal);
    button->setImage(ui::Image::named(pressed), ui::ControlState::Highlighted);
    return button;
}

}  // namespace

// Needs seven entries in `texts.titles`, since they are indexed without a check. A second call
// would add another set of views and point the outlets at it.
void UpkeepRepairScene::build(const ui::ViewPtr& root, const Texts& texts) {
    const ui::Rect bounds = root->bounds();
    scrollView = ui::ScrollView::create({0, 0, bounds.width(), bounds.height()});
    scrollView->setName("scrollView");
    scrollView->setContentSize({bounds.width(), kContentHeight});
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setShowsHorizontalScrollIndicator(false);
    root->addSubview(scrollView);
    dealerviews::addBackdrop(root, dealerviews::bookingBackdropName());

    const auto& content = scrollView;
    const char* titleNames[] = {"nameTitle", "carnoTitle", "phoneTitle", "storeTitle", "timeTitle"};
    for (int row = 0; row < 5; ++row)
        addLabel(content, titleNames[row], {kTitleX, rowY(row), kTitleWidth, kRowHeight}, texts.titles[row],
                 ui::Font::named("Optima", 16));
    // A template at y = 0; each value row shifts it down by its own rowY.
    const ui::Rect value{kValueX, 0, kValueWidth, kRowHeight};

    nameTextField1 =
        addLabel(content, "nameTextField1", value.offsetBy(0, rowY(0)), texts.name, ui::Font::system(16));
    boxed(nameTextField1);
    auto displayField = [&](const char* name, int row, const std::string& text) {
        auto field = ui::TextField::create(value.offsetBy(0, rowY(row)));
        field->setName(name);
        field->setFont(ui::Font::system(16));
        field->setText(text);
        // Disabled, so the profile value can be read back at submit but not typed over.
        field->setEnabled(false);
        boxed(field);
        content->addSubview(field);
        return field;
    };
    carnoTextField1 = displayField("carnoTextField1", 1, texts.license);
    phoneTextField1 = displayField("phoneTextField1", 2, texts.phone);

    upKeepstoreLabel = addLabel(content, "upKeepstoreLabel", value.offsetBy(0, rowY(3)), texts.dealerName,
                                ui::Font::system(12));
    boxed(upKeepstoreLabel);
    upKeepStoreBtn = imageButton("upKeepStoreBtn", {kButtonX, rowY(3), kButtonWidth, kRowHeight},
                                 "store_us.png", "store_s.png");
    content->addSubview(upKeepStoreBtn);

    // Starts empty and is filled when a slot is chosen. The page keeps no other copy for the
    // submit, which reads this label's text.
    preLabel1 = addLabel(content, "preLabel1", value.offsetBy(0, rowY(4)), "", ui::Font::system(14));
    boxed(preLabel1);
    preBtn1 =
        imageButton("preBtn1", {kButtonX, rowY(4), kButtonWidth, kRowHeight}, "date_us.png", "date_s.png");
    content->addSubview(preBtn1);

    milDescriplabel =
        addLabel(content, "milDescriplabel", {kTitleX, rowY(kMileageRow), kTitleWidth, kRowHeight},
                 texts.titles[5], ui::Font::named("Optima", 16));
    milButton = ui::Button::create(ui::Button::Type::Custom, value.offsetBy(0, rowY(kMileageRow)));
    milButton->setName("milButton");
    boxed(milButton);
    milLabel =
        addLabel(milButton, "milLabel", {5, 0, kValueWidth - 30, kRowHeight}, "", ui::Font::system(14));
    // The label and the arrow below lie on top of milButton; with interaction off, a tap on them
    // still reaches the button. The label ends at x = 125 and the arrow starts at 128, so long
    // text does not run under it.
    milLabel->setUserInteractionEnabled(false);
    milButtonView = ui::ImageView::create({kValueWidth - 22, 2, 20, 20});
    milButtonView->setName("milButtonView");
    milButtonView->setImage(ui::Image::named("servicebtn_us.png"));
    milButtonView->setUserInteractionEnabled(false);
    milButton->addSubview(milButtonView);
    content->addSubview(milButton);
    priceBtn = imageButton("priceBtn", {kButtonX, rowY(kMileageRow), kButtonWidth, kRowHeight},
                           "price_us.png", "price_s.png");
    content->addSubview(priceBtn);

    // The remark block is created without frames because its position depends on the mode;
    // showMode sets them.
    descriplabel = addLabel(content, "descriplabel", {}, texts.titles[6], ui::Font::named("Optima", 16));
    tipLabel = addLabel(content, "tipLabel", {}, "(内容限定在50字以内)", ui::Font::system(12));
    remarkTextView = ui::TextView::create();
    remarkTextView->setName("remarkTextView");
    remarkTextView->setFont(ui::Font::system(14));
    boxed(remarkTextView);
    content->addSubview(remarkTextView);
    preButton = imageButton("preButton", {}, "charge_us.png", "charge_s.png");
    content->addSubview(preButton);
}

void UpkeepRepairScene::showMode(bool upkeep) const {
    // Before build there are no outlets to move, so the call does nothing.
    if (!milButton) return;
    // The outlets have different pointer types; converting each to ViewPtr gives the braced list
    // one element type.
    for (const ui::ViewPtr& v : {ui::ViewPtr(milDescriplabel), ui::ViewPtr(milButton), ui::ViewPtr(priceBtn)})
        v->setHidden(!upkeep);
    // The remark title, tip, box and submit button sit under the mileage row, or in its place.
    const double y = rowY(upkeep ? kRemarkRow : kMileageRow);
    descriplabel->setFrame({kTitleX, y, kTitleWidth, kRowHeight});
    tipLabel->setFrame({kValueX, y, 200, kRowHeight});
    remarkTextView->setFrame({kTitleX, y + kRowPitch, 300, kRemarkHeight});
    // In maintenance the block starts at 212, the box at 244 and the button at 244 + 100 + 16 =
    // 360. In repair each sits 32 higher, with the button at 328.
    preButton->setFrame({kTitleX, y + kRowPitch + kRemarkHeight + 16, 300, kSubmitHeight});
}

void UpkeepRepairScene::endEditing() const {
    for (const auto& field : {carnoTextField1, phoneTextField1})
        if (field) field->resignFirstResponder();
    if (remarkTextView) remarkTextView->resignFirstResponder();
}

// The shift is relative to the current frames, so every lift needs one opposite call; two lifts of
// -110 in a row would leave the page 220 points up.
void UpkeepRepairScene::liftRoot(ui::View& root, double dy) {
    const std::vector<ui::ViewPtr> views = root.subviews();
    // The view list and `dy` are captured by value, so the block does not depend on this
    // function's locals.
    ui::animate(0.3, [views, dy] {
        for (const auto& v : views) v->setFrame(v->frame().offsetBy(0, dy));
    });
}
