#pragma once
// The rows of the trip pages. Every row holds the page's data dictionary (`dic`); the summary
// rows redraw their labels from it in each layout pass and change nothing while it is empty,
// so their labels keep the layout's texts. The behaviour row reports its expand button to its
// delegate; the advice row shows one advice text.

#include <memory>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace trip {
// A label of a row's content view, with the rows' font size and colour.
std::shared_ptr<ui::Label> addCellLabel(ui::TableViewCell& cell, const std::string& name,
                                        const std::string& text, double size,
                                        ui::Color colour = ui::Color::darkGrayColor());
// The same in `frame`, for rows that place their labels before any layout.
std::shared_ptr<ui::Label> addCellLabel(ui::TableViewCell& cell, const std::string& name, ui::Rect frame,
                                        const std::string& text, double size,
                                        ui::Color colour = ui::Color::darkGrayColor());
}  // namespace trip

class TravelyBaseTableViewCell : public ui::TableViewCell {
  public:
    using ui::TableViewCell::TableViewCell;
    fnd::Value dic = fnd::Value::object();
    void setDic(fnd::Value d) {
        dic = std::move(d);
        setNeedsLayout();
    }
};

// Total mileage and how far that is.
class TravelAnalysOneTableViewCell : public TravelyBaseTableViewCell {
  public:
    using TravelyBaseTableViewCell::TravelyBaseTableViewCell;
    void setUp() override;
    void layoutSubviews() override;
    std::weak_ptr<ui::Label> totalMileLabel, evaluationLabel;
};

// The current trip.
class TravelAnalyTwoTableViewCell : public TravelyBaseTableViewCell {
  public:
    using TravelyBaseTableViewCell::TravelyBaseTableViewCell;
    void setUp() override;
    void layoutSubviews() override;
    std::weak_ptr<ui::Label> milesLabel, timeLabel;
};

// Speed and fuel: the vehicle's current values, or a period's totals with comFromDay.
class TravelAnalyThreeTableViewCell : public TravelyBaseTableViewCell {
  public:
    using TravelyBaseTableViewCell::TravelyBaseTableViewCell;
    void setUp() override;
    void layoutSubviews() override;
    bool comFromDay = false;
    void setComFromDay(bool on) {
        comFromDay = on;
        setNeedsLayout();
    }
    std::weak_ptr<ui::Label> speedLabel, oilLabel, messageLabel, oilMoneyLabel;
};

// Driving score with stars, the safety and economy scores with their bars.
class TravelAnalyFourTableViewCell : public TravelyBaseTableViewCell {
  public:
    using TravelyBaseTableViewCell::TravelyBaseTableViewCell;
    void setUp() override;
    void layoutSubviews() override;
    std::weak_ptr<ui::Label> driveScoreLabel, messageLabel, safeScoreLabel, safeMessageLabel, TechnologyScore,
        technologyMessageLabel;
    std::weak_ptr<ui::ProgressBar> safeProgress, technologyProgress;
    // In display order.
    std::vector<std::shared_ptr<ui::ImageView>> stars;
};

class TravelAnalysisFiveTableViewCell;

class TravelAnalysisFiveTableViewCellDelegate {
  public:
    virtual ~TravelAnalysisFiveTableViewCellDelegate() = default;
    virtual void cellButtonClick(TravelAnalysisFiveTableViewCell& cell) = 0;
};

// A driving behaviour: icon, name, count text, verdict and the expand button.
class TravelAnalysisFiveTableViewCell : public TravelyBaseTableViewCell {
  public:
    using TravelyBaseTableViewCell::TravelyBaseTableViewCell;
    void setUp() override;
    void awakeFromNib() override;
    void layoutSubviews() override;
    void menuClick(ui::Button& sender);
    void setButtonImage(const std::string& imageName);

    std::weak_ptr<ui::ImageView> cellImage;
    std::weak_ptr<ui::Label> label1, label2, label3;
    std::weak_ptr<ui::Button> myButton;
    std::weak_ptr<TravelAnalysisFiveTableViewCellDelegate> delegate;
};

// The advice under a behaviour row.
class TravelAnalysisSixTableViewCell : public TravelyBaseTableViewCell {
  public:
    using TravelyBaseTableViewCell::TravelyBaseTableViewCell;
    void setUp() override;
    void layoutSubviews() override;
    std::weak_ptr<ui::Label> myLabel;
};
