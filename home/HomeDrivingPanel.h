#pragma once
// The home page's driving-score panel: the gauge, stars and counts over the upper half of the
// page's scroll view, laid out for the screen, filled from a report or put back as before any.

#include <memory>
#include <vector>

#include "home/HomeRules.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

class HomeDrivingPanel {
  public:
    // The panel's designed height; the tile area starts below it.
    static constexpr double kPanelHeight = 220;

    // The panel's views with their design frames, added to `scroll` (the page's scroll view).
    void build(ui::ScrollView& scroll, double width);
    // Constraints for the screen: the scroll view, the panel, the tile area and its dots. Sizes
    // are read from the design frames before any constraint changes them.
    void layOut(const ui::ViewPtr& root, const std::shared_ptr<ui::ScrollView>& scroll,
                const std::shared_ptr<ui::ScrollView>& tiles, const std::shared_ptr<ui::PageControl>& dots);
    // `report`: from a reply (the skin's backdrop when `skinned`); otherwise the plain backdrop.
    void show(const home::PanelFill& fill, bool report, bool skinned);

    // ---- outlets (registered under these names) ----
    std::weak_ptr<ui::ImageView> backgroundImageView, roundBackgroundImageView, gasImageView, arrowImageView,
        littleRoundImageView;
    std::weak_ptr<ui::Label> totalMileage, currentOilWearWords, oilWearLabel, oilUnitLabel, currentOilWear,
        wordsLabel, lastPercent, rankLabel, evaluationLabel;
    std::weak_ptr<ui::Label> rapidAccelerationLabel, sharpTurnLabel, rapidBrakeLabel;
    std::weak_ptr<ui::Label> RapidAccelerationTimes, SharpTurnTimes, RapidBrakeTimes;
    std::weak_ptr<ui::Button> detailAnalysisButton;
    std::vector<std::shared_ptr<ui::ImageView>> starLevel;  // exactly five
    std::vector<std::shared_ptr<ui::View>> indexViews;      // three boxes
    std::vector<std::shared_ptr<ui::Label>> labels;         // a third label per box
};
