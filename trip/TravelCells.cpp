/*
 * Builds the rows of the trip pages in two stages. setUp creates the subviews, gives them names
 * and placeholder texts, and keeps mostly weak references to them; layoutSubviews then computes
 * the frames from the current content width. The four summary rows go on to ask the rules in
 * trip/TravelRules for texts made from dic and write those into the labels, so a changed
 * dictionary shows up at the next layout pass. The behaviour and advice rows only place their
 * views there, and the behaviour row also forwards taps on its button to a delegate. Base class
 * versions run first in the overrides.
 */
#include "trip/TravelCells.h"

#include "trip/TravelRules.h"
#include "ui/Image.h"
#include "widgets/Labels.h"

namespace trip {

std::shared_ptr<ui::Label> addCellLabel(ui::TableViewCell& cell, const std::string& name,
                                        const std::string& text, double size, ui::Color colour) {
    // The empty frame is a stand-by until layoutSubviews places the label, so a row using this
    // overload must set the frame there.
    return addCellLabel(cell, name, {}, text, size, colour);
}

std::shared_ptr<ui::Label> addCellLabel(ui::TableViewCell& cell, const std::string& name, ui::Rect frame,
                                        const std::string& text, double size, ui::Color colour) {
    // The name matters beyond this call: title labels without a member are found again by it
    // during layout.
    auto label = widgets::addLabel(cell.contentView(), name.c_str(), frame, text, ui::Font::system(size));
    label->setTextColor(colour);
    return label;
}

}  // namespace trip

namespace {

using trip::addCellLabel;

// Does nothing when the view no longer exists, so callers need not test their weak references
// first.
template <class T>
void place(const std::weak_ptr<T>& view, ui::Rect frame) {
    if (auto v = view.lock()) v->setFrame(frame);
}

// A missing text leaves the label as it was, while an empty text clears it. Rows rely on that
// difference: an absent trip value keeps "--km", but an empty mileage evaluation wipes an earlier
// one.
void show(const std::weak_ptr<ui::Label>& label, const std::optional<std::string>& text) {
    if (!text) return;
    if (auto l = label.lock()) l->setText(*text);
}

const ui::Color kTitleColour = ui::Color::grayColor();
const ui::Color kFigureColour = ui::Color::rgb255(0, 100, 160);

}  // namespace

// ---- total mileage ----

void TravelAnalysOneTableViewCell::setUp() {
    TravelyBaseTableViewCell::setUp();
    setSelectionStyle(ui::CellSelectionStyle::None);
    auto total = addCellLabel(*this, "totalMileLabel", "--公里", 20, kFigureColour);
    // The figure has one line of fixed height, so a long mileage shrinks instead of being cut off.
    total->setAdjustsFontSizeToFitWidth(true);
    // The local shared pointer is needed for the extra settings; the member keeps only a weak
    // reference.
    totalMileLabel = total;
    auto evaluation = addCellLabel(*this, "evaluationLabel", "", 13);
    evaluation->setAdjustsFontSizeToFitWidth(true);
    evaluationLabel = evaluation;
}

void TravelAnalysOneTableViewCell::layoutSubviews() {
    TravelyBaseTableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    // Margins of 15 on both sides: a content width of 320 gives a label 290 wide.
    place(totalMileLabel, {15, 8, w - 30, 26});
    // This label spans 44 to 70 points, so it fits the 80-point height from trip::mileageRowHeight
    // and lies below the 40-point one, which is used when there is no comparison to show.
    place(evaluationLabel, {15, 44, w - 30, 26});
    const auto texts = trip::mileageTexts(dic);
    // Frames are set before this exit, so a row without data is still laid out and shows its
    // placeholders.
    if (!texts) return;
    show(totalMileLabel, texts->total);
    show(evaluationLabel, texts->evaluation);
}

// ---- current trip ----

void TravelAnalyTwoTableViewCell::setUp() {
    TravelyBaseTableViewCell::setUp();
    setSelectionStyle(ui::CellSelectionStyle::None);
    // The two titles never change after setUp, so no member refers to them; layoutSubviews looks
    // them up by name.
    addCellLabel(*this, "milesTitle", "本次行程", 13, kTitleColour);
    addCellLabel(*this, "timeTitle", "行驶时间", 13, kTitleColour);
    milesLabel = addCellLabel(*this, "milesLabel", "--km", 22, kFigureColour);
    timeLabel = addCellLabel(*this, "timeLabel", "--", 22, kFigureColour);
}

void TravelAnalyTwoTableViewCell::layoutSubviews() {
    TravelyBaseTableViewCell::layoutSubviews();
    // Two columns with a gap of 10 between them. For a width of 320, half is 160: the left column
    // runs from 15 to 155, the right one from 165 to 305.
    const double half = contentView()->bounds().width() / 2;
    // The names compared here must match those given in setUp, or a title keeps its empty frame.
    for (auto& v : contentView()->subviews()) {
        if (v->name() == "milesTitle") v->setFrame({15, 16, half - 20, 20});
        if (v->name() == "timeTitle") v->setFrame({half + 5, 16, half - 20, 20});
    }
    place(milesLabel, {15, 44, half - 20, 36});
    place(timeLabel, {half + 5, 44, half - 20, 36});
    const auto texts = trip::tripTexts(dic);
    if (!texts) return;
    show(milesLabel, texts->miles);
    show(timeLabel, texts->time);
}

// ---- speed and fuel ----

void TravelAnalyThreeTableViewCell::setUp() {
    TravelyBaseTableViewCell::setUp();
    setSelectionStyle(ui::CellSelectionStyle::None);
    addCellLabel(*this, "speedTitle", "平均速度", 13, kTitleColour);
    addCellLabel(*this, "oilTitle", "油耗", 13, kTitleColour);
    addCellLabel(*this, "oilMoneyTitle", "油费(元)", 13, kTitleColour);
    speedLabel = addCellLabel(*this, "speedLabel", "--km/h", 18, kFigureColour);
    oilLabel = addCellLabel(*this, "oilLabel", "--L", 18, kFigureColour);
    oilMoneyLabel = addCellLabel(*this, "oilMoneyLabel", "--", 18, kFigureColour);
    auto message = addCellLabel(*this, "messageLabel", "", 14);
    message->setNumberOfLines(0);
    messageLabel = message;
}

void TravelAnalyThreeTableViewCell::layoutSubviews() {
    TravelyBaseTableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    // Three equal columns between margins of 15. For a width of 330, third is 100 and the columns
    // start at 15, 115 and 215.
    const double third = (w - 30) / 3;
    // The position in this array is the column number, so the order must match the value labels
    // placed below.
    const char* titles[] = {"speedTitle", "oilTitle", "oilMoneyTitle"};
    for (auto& v : contentView()->subviews())
        for (int i = 0; i < 3; ++i)
            if (v->name() == titles[i]) v->setFrame({15 + i * third, 16, third, 20});
    place(speedLabel, {15, 42, third, 30});
    place(oilLabel, {15 + third, 42, third, 30});
    place(oilMoneyLabel, {15 + 2 * third, 42, third, 30});
    place(messageLabel, {15, 90, w - 30, 96});
    // comFromDay selects which dictionary keys are read; its setter requests a layout so that a
    // change reaches the labels through this call.
    const auto texts = trip::speedFuelTexts(dic, comFromDay);
    if (!texts) return;
    show(speedLabel, texts->speed);
    show(oilLabel, texts->oil);
    show(oilMoneyLabel, texts->oilMoney);
    show(messageLabel, texts->message);
}

// ---- scores ----

void TravelAnalyFourTableViewCell::setUp() {
    TravelyBaseTableViewCell::setUp();
    setSelectionStyle(ui::CellSelectionStyle::None);
    addCellLabel(*this, "driveTitle", "驾驶评分", 13, kTitleColour);
    addCellLabel(*this, "safeTitle", "安全评分", 13, kTitleColour);
    addCellLabel(*this, "technologyTitle", "经济评分", 13, kTitleColour);
    driveScoreLabel = addCellLabel(*this, "driveScoreLabel", "--", 26, kFigureColour);
    messageLabel = addCellLabel(*this, "messageLabel", "", 13);
    safeScoreLabel = addCellLabel(*this, "safeScoreLabel", "--分", 16, kFigureColour);
    safeMessageLabel = addCellLabel(*this, "safeMessageLabel", "", 13);
    TechnologyScore = addCellLabel(*this, "TechnologyScore", "--分", 16, kFigureColour);
    technologyMessageLabel = addCellLabel(*this, "technologyMessageLabel", "", 13);
    // The loop shares the bar settings, and the name decides which member receives the bar.
    // Another name added to the list would land in technologyProgress.
    for (const char* name : {"safeProgress", "technologyProgress"}) {
        auto bar = ui::ProgressBar::create();
        bar->setName(name);
        bar->setProgressTintColor(kFigureColour);
        contentView()->addSubview(bar);
        (std::string(name) == "safeProgress" ? safeProgress : technologyProgress) = bar;
    }
    // The stars share one name and are told apart by their position in the vector. setUp appends
    // to it, so it must run once per cell; a second run would add five more stars.
    for (int i = 0; i < 5; ++i) {
        auto star = ui::ImageView::create();
        star->setName("stars");
        star->setImage(ui::Image::named(trip::kEmptyStar));
        contentView()->addSubview(star);
        stars.push_back(star);
    }
}

void TravelAnalyFourTableViewCell::layoutSubviews() {
    TravelyBaseTableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    for (auto& v : contentView()->subviews()) {
        if (v->name() == "driveTitle") v->setFrame({15, 10, 80, 20});
        if (v->name() == "safeTitle") v->setFrame({15, 110, 80, 20});
        if (v->name() == "technologyTitle") v->setFrame({15, 185, 80, 20});
    }
    place(driveScoreLabel, {15, 34, 70, 36});
    // Stars are 20 wide with a gap of 6: they start at 95, 121, 147, 173 and 199.
    for (size_t i = 0; i < stars.size(); ++i) stars[i]->setFrame({95 + 26.0 * i, 42, 20, 20});
    place(messageLabel, {15, 74, w - 30, 24});
    place(safeScoreLabel, {w - 95, 110, 80, 20});
    place(safeProgress, {15, 136, w - 30, 4});
    place(safeMessageLabel, {15, 146, w - 30, 24});
    place(TechnologyScore, {w - 95, 185, 80, 20});
    place(technologyProgress, {15, 211, w - 30, 4});
    place(technologyMessageLabel, {15, 221, w - 30, 24});

    // The label's present text is passed in because a dictionary without a safety score leaves it
    // on screen, and the bar and message must then agree with it. An expired label counts as an
    // empty text.
    auto safeLabel = safeScoreLabel.lock();
    const auto texts = trip::scoreTexts(dic, safeLabel ? safeLabel->text() : std::string());
    if (!texts) return;
    show(driveScoreLabel, texts->driveScore);
    show(safeScoreLabel, texts->safeScore);
    if (auto bar = safeProgress.lock()) bar->setProgress(texts->safeProgress);
    show(safeMessageLabel, texts->safeMessage);
    show(TechnologyScore, texts->technologyScore);
    if (auto bar = technologyProgress.lock()) bar->setProgress(texts->technologyProgress);
    show(technologyMessageLabel, texts->technologyMessage);
    // Full stars come first: with a level of 3, indices 0 to 2 are full and 3 and 4 empty. Both
    // images are set again each time, so a lower score also takes stars away.
    for (size_t i = 0; i < stars.size(); ++i)
        stars[i]->setImage(
            ui::Image::named(static_cast<int>(i) < texts->stars ? trip::kFullStar : trip::kEmptyStar));
    show(messageLabel, texts->message);
}

// ---- behaviour row ----

void TravelAnalysisFiveTableViewCell::setUp() {
    TravelyBaseTableViewCell::setUp();
    // Week and month pages recognise the row by this tag rather than by its class.
    setTag(trip::kBehaviourRowTag);
    auto icon = ui::ImageView::create();
    icon->setName("cellImage");
    contentView()->addSubview(icon);
    cellImage = icon;
    label1 = addCellLabel(*this, "label1", "", 15, ui::Color::blackColor());
    label2 = addCellLabel(*this, "label2", "", 14);
    label3 = addCellLabel(*this, "label3", "", 14, trip::kNormalColour);
    auto button = ui::Button::create();
    button->setName("myButton");
    button->setImage(ui::Image::named(trip::kArrowDown));
    contentView()->addSubview(button);
    myButton = button;
}

// The button must already exist, so setUp has to run before this; otherwise no tap handler is
// attached.
void TravelAnalysisFiveTableViewCell::awakeFromNib() {
    TravelyBaseTableViewCell::awakeFromNib();
    if (auto button = myButton.lock()) {
        auto self = this->self<TravelAnalysisFiveTableViewCell>();
        button->addTarget(
            self, "menuClick:",
            [](TravelAnalysisFiveTableViewCell& cell, ui::Control& sender) {
                // The handler receives a general control, and the cast lets only a real button
                // through to menuClick.
                if (auto b = dynamic_cast<ui::Button*>(&sender)) cell.menuClick(*b);
            },
            ui::ControlEvent::TouchUpInside);
    }
}

void TravelAnalysisFiveTableViewCell::layoutSubviews() {
    TravelyBaseTableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    const double h = contentView()->bounds().height();
    // Centred vertically: in a row 44 high the icon starts at 10.
    place(cellImage, {15, (h - 24) / 2, 24, 24});
    place(label1, {48, 0, 60, h});
    // The middle label takes the width left by the fixed columns. At 320 it runs from 110 to 200,
    // the verdict from 210 to 260 and the button from 270 to 314.
    place(label2, {110, 0, w - 230, h});
    place(label3, {w - 110, 0, 50, h});
    place(myButton, {w - 50, 0, 44, h});
}

// Passes on the cell, not the button, so that the delegate can look up the row's index path.
// Without a live delegate the tap has no effect.
void TravelAnalysisFiveTableViewCell::menuClick(ui::Button&) {
    if (auto d = delegate.lock()) d->cellButtonClick(*this);
}

// Lets the owner of the row swap the arrow, for example between trip::kArrowDown and
// trip::kArrowUp.
void TravelAnalysisFiveTableViewCell::setButtonImage(const std::string& imageName) {
    if (auto button = myButton.lock())
        button->setImage(ui::Image::named(imageName), ui::ControlState::Normal);
}

// ---- advice row ----

void TravelAnalysisSixTableViewCell::setUp() {
    TravelyBaseTableViewCell::setUp();
    setTag(trip::kAdviceRowTag);
    setSelectionStyle(ui::CellSelectionStyle::None);
    setBackgroundColor(ui::Color::rgb255(245, 245, 245));
    auto label = addCellLabel(*this, "myLabel", "", 13);
    label->setNumberOfLines(0);
    myLabel = label;
}

void TravelAnalysisSixTableViewCell::layoutSubviews() {
    TravelyBaseTableViewCell::layoutSubviews();
    const auto b = contentView()->bounds();
    // The left edge of 48 lines the advice up with the behaviour name above it; subtracting 63
    // leaves a right margin of 15.
    place(myLabel, {48, 0, b.width() - 63, b.height()});
}
