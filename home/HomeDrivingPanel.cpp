/*
 * Builds, lays out and fills the driving summary above the home tiles. build() must come first: it
 * adds the views to the scroll view with plain frames, and layOut() reads its proportions from
 * those frames before replacing them with constraints. Most positions there hang on the gauge and
 * the backdrop, directly or through a chain of neighbours, so moving one view moves those tied to
 * it. show() changes only texts, pictures and colours, and can be repeated for each new result.
 */
#include "home/HomeDrivingPanel.h"

#include "home/SkinPackages.h"
#include "ui/Constraints.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace {

// The panel's design frames; the layout reads its sizes from these before any constraint.
constexpr double kPanelHeight = HomeDrivingPanel::kPanelHeight;
// Half of a 320-point screen less three 10-point gaps, split in three: 43.3 points. Boxes start at
// 160, 213.3 and 266.7, and the last ends at 310, 10 short of the edge.
constexpr double kBoxWidth = (320.0 / 2 - 30) / 3;
constexpr double kBoxHeight = 60;

// Gives the panel's common look, white and centred. Callers that need left alignment, such as the
// rank and the evaluation, set it afterwards.
std::shared_ptr<ui::Label> label(ui::Rect frame, const char* name, const std::string& text = {}) {
    auto l = ui::Label::create(frame);
    l->setName(name);
    l->setText(text);
    l->setTextColor(ui::Color::whiteColor());
    l->setTextAlignment(ui::TextAlignment::Center);
    return l;
}

// Without an image name the view stays empty, as the backdrop does: it starts as a plain colour.
std::shared_ptr<ui::ImageView> imageView(ui::Rect frame, const char* name, const char* image = nullptr) {
    auto v = ui::ImageView::create(frame);
    v->setName(name);
    if (image) v->setImage(ui::Image::named(image));
    return v;
}

}  // namespace

// Call it once per panel: the stars, boxes and unit labels are appended to their lists, and
// layOut() gives up unless it finds exactly five stars and three boxes.
void HomeDrivingPanel::build(ui::ScrollView& scroll, double W) {
    const auto initial = home::initialPanel();
    auto backdrop = imageView({0, 0, W, kPanelHeight}, "backgroundImageView");
    backdrop->setBackgroundColor(ui::Color::rgb255(0, 163, 224));
    scroll.addSubview(backdrop);
    backgroundImageView = backdrop;

    // The gauge is designed at the screen's width, as the backdrop is (140 points at 320): the
    // consumption's box, the fuel icon and the stars take their sizes from it, and at a fixed
    // 140 they stayed in the left of a wider ring.
    const double gaugeSide = W / 2 - 20;
    // At a width of 320 the gauge is 140 points wide and a star 17.5.
    const double starSide = gaugeSide / 8;
    auto gauge = imageView({10, 20, gaugeSide, gaugeSide}, "roundBackgroundImageView", "quan.png");
    scroll.addSubview(gauge);
    roundBackgroundImageView = gauge;

    auto mileage = label({10, 35, gaugeSide, 20}, "totalMileage", initial.mileage);
    mileage->setFont(ui::Font::system(12));
    scroll.addSubview(mileage);
    totalMileage = mileage;
    auto words = label({10, 55, gaugeSide, gaugeSide / 6}, "currentOilWearWords", "平均油耗");
    words->setFont(ui::Font::system(12));
    scroll.addSubview(words);
    currentOilWearWords = words;
    auto gas = imageView({30, 90, gaugeSide / 8, gaugeSide / 7}, "gasImageView", "油箱.png");
    scroll.addSubview(gas);
    gasImageView = gas;
    // Half the gauge's width, 70 points at 140, equal to four fuel icons; layOut() gets the same
    // width as 4 * GW. Longer figures shrink to fit.
    auto oil = label({47, 65, 4 * gaugeSide / 8, 60}, "oilWearLabel", initial.oilWear);
    oil->setFont(ui::Font::boldSystem(24));
    oil->setAdjustsFontSizeToFitWidth(true);
    scroll.addSubview(oil);
    oilWearLabel = oil;
    auto unit = label({0, 0, 0, 0}, "oilUnitLabel");
    scroll.addSubview(unit);
    oilUnitLabel = unit;
    auto currentOil = label({0, 0, 0, 0}, "currentOilWear");
    scroll.addSubview(currentOil);
    currentOilWear = currentOil;
    auto change = label({35, 125, gaugeSide / 2, 20}, "wordsLabel", "较上期");
    change->setFont(ui::Font::system(11));
    scroll.addSubview(change);
    wordsLabel = change;
    auto arrow = imageView({103, 130, 5, 10}, "arrowImageView", initial.arrow->c_str());
    scroll.addSubview(arrow);
    arrowImageView = arrow;
    auto percent = label({110, 125, 50, 20}, "lastPercent");
    percent->setFont(ui::Font::system(11));
    scroll.addSubview(percent);
    lastPercent = percent;

    auto rank = label({W / 2, 20, W / 4, gaugeSide / 4}, "rankLabel", initial.rank);
    rank->setFont(ui::Font::system(13));
    rank->setTextAlignment(ui::TextAlignment::Left);
    scroll.addSubview(rank);
    rankLabel = rank;
    // With 17.5-point stars the step is 22.5, so at a width of 320 they start at 160, 182.5, 205,
    // 227.5 and 250.
    for (int i = 0; i < 5; ++i) {
        auto star = imageView({W / 2 + i * (starSide + 5), 55, starSide, starSide}, "starLevel", "空星.png");
        scroll.addSubview(star);
        starLevel.push_back(star);
    }
    // These five arrays run in parallel: index 0 is acceleration, 1 turning, 2 braking. The outlet
    // arrays hold pointers to the members, so the loop can fill each named member. layOut() lists
    // the labels in the same order and pairs them with the boxes by index, so a reordering has to
    // be made in both places.
    const char* titles[] = {"急加速", "急转弯", "急刹车"};
    const char* titleNames[] = {"rapidAccelerationLabel", "sharpTurnLabel", "rapidBrakeLabel"};
    const char* timesNames[] = {"RapidAccelerationTimes", "SharpTurnTimes", "RapidBrakeTimes"};
    std::weak_ptr<ui::Label>* titleOutlets[] = {&rapidAccelerationLabel, &sharpTurnLabel, &rapidBrakeLabel};
    std::weak_ptr<ui::Label>* timesOutlets[] = {&RapidAccelerationTimes, &SharpTurnTimes, &RapidBrakeTimes};
    for (int i = 0; i < 3; ++i) {
        auto box = ui::View::create({W / 2 + i * (kBoxWidth + 10), 90, kBoxWidth, kBoxHeight});
        box->setName("indexViews");
        scroll.addSubview(box);
        indexViews.push_back(box);
        auto title = label({0, 0, kBoxWidth, kBoxHeight / 3}, titleNames[i], titles[i]);
        title->setFont(ui::Font::system(11));
        box->addSubview(title);
        *titleOutlets[i] = title;
        // The count takes the left half of the lower two thirds and its unit the right half: in a
        // 43.3 by 60 box, 21.7 by 40 each, under a title 20 high. All three counts start from the
        // same initial text.
        auto times = label({0, kBoxHeight / 3, kBoxWidth / 2, kBoxHeight * 2 / 3}, timesNames[i],
                           initial.accelerations);
        times->setFont(ui::Font::boldSystem(20));
        times->setAdjustsFontSizeToFitWidth(true);
        box->addSubview(times);
        *timesOutlets[i] = times;
        auto third =
            label({kBoxWidth / 2, kBoxHeight / 3, kBoxWidth / 2, kBoxHeight * 2 / 3}, "labels", "次");
        third->setFont(ui::Font::system(11));
        box->addSubview(third);
        labels.push_back(third);
    }
    // Placed from the panel's bottom edge, so the dot and the evaluation beside it follow
    // kPanelHeight if that changes.
    auto dot = imageView({15, kPanelHeight - 30, 10, 10}, "littleRoundImageView", "小圆点.png");
    scroll.addSubview(dot);
    littleRoundImageView = dot;
    auto evaluation = label({30, kPanelHeight - 35, W / 2, 20}, "evaluationLabel");
    evaluation->setFont(ui::Font::system(12));
    evaluation->setTextAlignment(ui::TextAlignment::Left);
    evaluation->setAdjustsFontSizeToFitWidth(true);
    scroll.addSubview(evaluation);
    evaluationLabel = evaluation;
    // The button runs 10 points past the right edge, from 230 to 330 at a width of 320; layOut()
    // keeps that overhang.
    auto detail = ui::Button::create(ui::Button::Type::Custom, {W - 90, kPanelHeight - 50, 100, 50});
    detail->setName("detailAnalysisButton");
    detail->setTitle("详细分析");
    detail->setTitleColor(ui::Color::whiteColor());
    detail->setImage(ui::Image::named("详细箭头.png"));
    scroll.addSubview(detail);
    detailAnalysisButton = detail;
}

// Needs the frames from build() still in place, since the designed sizes are taken from the views'
// bounds and not from constants.
void HomeDrivingPanel::layOut(const ui::ViewPtr& root, const std::shared_ptr<ui::ScrollView>& scroll,
                              const std::shared_ptr<ui::ScrollView>& tiles,
                              const std::shared_ptr<ui::PageControl>& dots) {
    auto backdrop = backgroundImageView.lock();
    auto gauge = roundBackgroundImageView.lock();
    auto mileage = totalMileage.lock();
    auto words = currentOilWearWords.lock();
    auto gas = gasImageView.lock();
    auto oil = oilWearLabel.lock();
    auto change = wordsLabel.lock();
    auto arrow = arrowImageView.lock();
    auto percent = lastPercent.lock();
    auto rank = rankLabel.lock();
    auto dot = littleRoundImageView.lock();
    auto evaluation = evaluationLabel.lock();
    auto detail = detailAnalysisButton.lock();
    // Leaves before any constraint is made when the panel has not been built or its lists have
    // other lengths. The loops below index by position and rely on these counts; labels gets its
    // entries in the same pass as indexViews, so it has three as well.
    if (!scroll || !backdrop || !gauge || !rank || !tiles || !dots || starLevel.size() != 5 ||
        indexViews.size() != 3)
        return;

    // Sizes as designed, read before any constraint changes them.
    const double S = ui::screen::bounds().height();
    // The screen's height picks the variant, while W and H come from the root view, which may be
    // smaller than the screen.
    const bool tall = S >= 568;
    const double W = root->bounds().width(), H = root->bounds().height();
    const double RW = gauge->bounds().width(), RH = gauge->bounds().height();
    const double BW = backdrop->bounds().width();
    const double GW = gas->bounds().width();
    std::vector<double> starWidths;
    for (const auto& s : starLevel) starWidths.push_back(s->bounds().width());
    std::vector<ui::Size> boxSizes;
    for (const auto& b : indexViews) boxSizes.push_back(b->bounds().size);

    if (tall) {
        scroll->makeConstraints([&](ui::ConstraintMaker& make) {
            make.top().equalTo(64);
            make.left().equalTo(ui::leftOf(root));
            make.right().equalTo(ui::rightOf(root));
            make.bottom().equalTo(44);
        });
    } else {
        // Leaves 64 points above and 44 below: with H = 480 the scroll view is 372 high and ends
        // at 436.
        scroll->setFrame({0, 64, W, H - 108});
    }
    backdrop->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::leftOf(root));
        make.top().equalTo(0);
        make.width().equalTo(W);
        // The tiles get the same height. Two of these plus the 20 points of the page dots make H -
        // 108, the scroll view's height on short screens: 176 + 176 + 20 = 372 at H = 480.
        // Changing one of them upsets that sum.
        make.height().equalTo(H / 2 - 64);
    });
    // At a width of 320 the gauge is 140 on tall screens and 135 on short ones. RW and RH were
    // read earlier and keep the built size in both cases.
    const double side = tall ? W / 2 - 20 : W / 2 - 25;
    gauge->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().height().equalTo(side);
        make.top().equalTo(ui::topOf(backdrop)).offset(20);
        make.left().equalTo(ui::leftOf(backdrop)).offset(10);
    });
    // The mileage hangs from the gauge's top and the words from the mileage's bottom: with the
    // gauge at 20 they start at 35 and 55, as in build().
    mileage->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalTo(ui::centerXOf(gauge));
        make.top().equalTo(ui::topOf(gauge)).offset(15);
        make.width().equalTo(ui::widthOf(gauge));
        make.height().equalTo(20);
    });
    words->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalTo(ui::centerXOf(gauge));
        make.width().equalTo(ui::widthOf(gauge));
        make.height().equalTo(RH / 6);
        make.top().equalTo(ui::bottomOf(mileage));
    });
    // Starting at the gauge's centre line, the icon is RW / 8 by RW / 7, or 17.5 by 20 for a
    // 140-point gauge.
    gas->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::leftOf(gauge)).offset(20);
        make.top().equalTo(ui::centerYOf(gauge));
        make.width().equalTo(RW / 8);
        make.height().equalTo(RW / 7);
    });
    oil->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::rightOf(gas));
        make.centerY().equalTo(ui::centerYOf(gauge)).offset(5);
        // GW is the icon's width from before its own constraints, so the figure stays four
        // designed icons wide.
        make.width().equalTo(4 * GW);
        make.height().equalTo(60);
    });
    // First of a chain: the arrow follows this label and the percentage follows the arrow. With
    // the icon at 30 and RW = 140 the label spans 35 to 105, the arrow 103 to 108, and the
    // percentage starts at 110.
    change->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::leftOf(gas)).offset(5);
        make.width().equalTo(RW / 2);
        make.height().equalTo(20);
        make.bottom().equalTo(ui::bottomOf(gauge)).offset(-25);
    });
    arrow->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::rightOf(change)).offset(-2);
        make.centerY().equalTo(ui::centerYOf(change));
        make.width().equalTo(5);
        make.height().equalTo(10);
    });
    percent->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::rightOf(arrow)).offset(2);
        make.width().equalTo(50);
        make.height().equalTo(20);
        make.centerY().equalTo(ui::centerYOf(arrow));
    });
    // Its left edge, the backdrop's centre, is also the base for the stars and the boxes, and its
    // bottom is where the stars begin, so this label positions the whole right half.
    rank->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::topOf(gauge));
        make.left().equalTo(ui::centerXOf(backdrop));
        make.width().equalTo(BW / 2);
        make.height().equalTo(RH / 4);
    });
    for (size_t i = 0; i < starLevel.size(); ++i) {
        starLevel[i]->makeConstraints([&](ui::ConstraintMaker& make) {
            make.width().height().equalTo(RW / 8);
            make.top().equalTo(ui::bottomOf(rank));
            make.left().equalTo(ui::leftOf(rank)).offset(static_cast<double>(i) * (starWidths[i] + 5));
        });
    }
    // The boxes grow with the screen; stepping them by their designed 320-point width would lay
    // them over each other on a wider one, so they step by the width they get.
    const double boxWidth = (BW / 2 - 30) / 3;
    // For a 375-point backdrop a box is 52.5 wide and the offsets are 0, 62.5 and 125. The last
    // box ends at 177.5 of the 187.5 available, which keeps the 10-point margin.
    for (size_t i = 0; i < indexViews.size(); ++i) {
        indexViews[i]->layer()->setBorderColor(ui::Color::whiteColor());
        indexViews[i]->layer()->setBorderWidth(0.5);
        indexViews[i]->makeConstraints([&](ui::ConstraintMaker& make) {
            make.top().equalTo(ui::centerYOf(gauge));
            make.width().equalTo(boxWidth);
            make.left().equalTo(ui::leftOf(rank)).offset(static_cast<double>(i) * (boxWidth + 10));
            make.bottom().equalTo(ui::bottomOf(gauge)).offset(-10);
        });
    }
    // Shared by the dot and the evaluation so that their bottoms stay level; short screens have
    // less room to give.
    const double bottomGap = tall ? 20 : 7;
    dot->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::leftOf(backdrop)).offset(15);
        make.bottom().equalTo(ui::bottomOf(backdrop)).offset(-bottomGap);
        make.width().equalTo(10);
        make.height().equalTo(10);
    });
    // Top and bottom both match the dot, so the text line is as high as the dot, 10 points. At a
    // width of 320 it runs from 30 to 190, the 160 points it had in build().
    evaluation->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::topOf(dot));
        make.left().equalTo(ui::rightOf(dot)).offset(5);
        make.right().equalTo(ui::centerXOf(backdrop)).offset(30);
        make.bottom().equalTo(ui::bottomOf(backdrop)).offset(-bottomGap);
    });
    detail->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(100);
        make.centerY().equalTo(ui::centerYOf(evaluation));
        make.right().equalTo(ui::rightOf(backdrop)).offset(10);
        make.height().equalTo(tall ? 50 : 45);
    });
    // Laid from the left edge, the insets put the arrow after the title; centred, the arrow's
    // inset moves it only half way, onto the title's last characters.
    detail->setContentHorizontalAlignment(ui::Button::ContentAlignment::Left);
    detail->setImageEdgeInsets({0, 80, 0, 0});
    detail->setTitleEdgeInsets({0, 0, 0, 20});

    std::shared_ptr<ui::Label> titles[] = {rapidAccelerationLabel.lock(), sharpTurnLabel.lock(),
                                           rapidBrakeLabel.lock()};
    std::shared_ptr<ui::Label> times[] = {RapidAccelerationTimes.lock(), SharpTurnTimes.lock(),
                                          RapidBrakeTimes.lock()};
    // Widths follow the new boxes but heights come from the built ones: with 60, a title gets 20
    // and a count 40.
    for (size_t i = 0; i < 3; ++i) {
        // Across as wide as the box became, so a count stays under its title on wider screens.
        const ui::Size box{boxWidth, boxSizes[i].height};
        if (titles[i]) {
            titles[i]->makeConstraints([&](ui::ConstraintMaker& make) {
                make.top().left().equalTo(0);
                make.width().equalTo(box.width);
                make.height().equalTo(box.height / 3);
            });
        }
        if (times[i]) {
            times[i]->makeConstraints([&](ui::ConstraintMaker& make) {
                make.left().equalTo(0);
                make.top().equalTo(ui::bottomOf(titles[i]));
                make.width().equalTo(box.width / 2);
                make.height().equalTo(box.height * 2 / 3);
            });
        }
        // Anchored to the box's right and bottom edges, whereas the count hangs from its title.
        labels[i]->makeConstraints([&](ui::ConstraintMaker& make) {
            make.right().bottom().equalTo(0);
            make.width().equalTo(box.width / 2);
            make.height().equalTo(box.height * 2 / 3);
        });
    }

    // Hangs from the backdrop's bottom, so a change to the panel's height moves the tiles and,
    // through them, the page dots.
    tiles->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(backdrop));
        make.left().equalTo(ui::leftOf(root));
        make.right().equalTo(ui::rightOf(root));
        make.height().equalTo(H / 2 - 64);
    });
    tiles->setPagingEnabled(true);
    tiles->setShowsHorizontalScrollIndicator(false);
    dots->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(tiles));
        make.centerX().equalTo(ui::centerXOf(tiles));
        make.width().equalTo(80);
        make.height().equalTo(20);
    });
}

// Each view is locked and tested separately, so one that is gone is skipped and the rest are still
// filled.
void HomeDrivingPanel::show(const home::PanelFill& fill, bool report, bool skinned) {
    if (auto l = rankLabel.lock()) l->setText(fill.rank);
    if (auto l = oilWearLabel.lock()) l->setText(fill.oilWear);
    if (auto l = totalMileage.lock()) l->setText(fill.mileage);
    if (auto l = RapidBrakeTimes.lock()) l->setText(fill.brakes);
    if (auto l = SharpTurnTimes.lock()) l->setText(fill.turns);
    if (auto l = RapidAccelerationTimes.lock()) l->setText(fill.accelerations);

    if (auto backdrop = backgroundImageView.lock()) {
        // The report flag is tested first: without a report, skinned has no say and an earlier
        // skin picture is cleared, since an image would cover the background colour.
        if (!report) {
            // As the scene has it: no skin picture, the plain blue.
            backdrop->setImage(nullptr);
            const auto rgb = home::backdropColour(fill.colour);
            backdrop->setBackgroundColor(ui::Color::rgb255(rgb[0], rgb[1], rgb[2]));
        } else if (skinned) {
            backdrop->setImage(
                ui::Image::fromFile(home::skinFolder() + "/" + home::skinBackdropFile(fill.colour)));
            backdrop->setContentMode(ui::ContentMode::ScaleToFill);
        } else {
            const auto rgb = home::backdropColour(fill.colour);
            backdrop->setBackgroundColor(ui::Color::rgb255(rgb[0], rgb[1], rgb[2]));
        }
    }
    // Takes the same colour value as the backdrop, so ring and background change together.
    if (auto gauge = roundBackgroundImageView.lock())
        gauge->setImage(ui::Image::named(home::gaugeImage(fill.colour)));

    if (auto l = lastPercent.lock()) l->setText(fill.change);
    // A result without an arrow leaves the current picture in place.
    if (auto arrow = arrowImageView.lock(); arrow && fill.arrow)
        arrow->setImage(ui::Image::named(*fill.arrow));

    // Emptying every star first lets a rating fall: going from four to two, the third and fourth
    // would otherwise stay full. The fill then stops at the list's length, so a rating of 7 fills
    // five stars and 0 fills none.
    for (const auto& star : starLevel) star->setImage(ui::Image::named("空星.png"));
    for (int i = 0; i < fill.stars && i < static_cast<int>(starLevel.size()); ++i)
        starLevel[static_cast<size_t>(i)]->setImage(ui::Image::named("满心.png"));
    if (auto l = evaluationLabel.lock()) l->setText(fill.description);
}
