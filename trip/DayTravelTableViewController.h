#pragma once
// The day statistics page (scene "TRAVEL_ANALYSIS"): today's distance and time, speed and fuel,
// the behaviour rows with their advice rows, and one row per trip of the day.

#include <memory>
#include <string>
#include <vector>

#include "trip/TravelCells.h"
#include "trip/TravelStatisticsPage.h"

// Today's distance and driving time.
class DayTableViewCell : public TravelyBaseTableViewCell {
  public:
    using TravelyBaseTableViewCell::TravelyBaseTableViewCell;
    void setUp() override;
    void layoutSubviews() override;
    std::weak_ptr<ui::Label> milesLabel, timeLabel;
};

// One trip of the day; the score sits in a circle badge.
class SectionTwoTableViewCell : public ui::TableViewCell {
  public:
    using ui::TableViewCell::TableViewCell;
    void setUp() override;
    void awakeFromNib() override;
    void layoutSubviews() override;
    void setMydic(fnd::Value d) {
        mydic = std::move(d);
        setNeedsLayout();
    }
    fnd::Value mydic = fnd::Value::object();
    std::weak_ptr<ui::Label> driveTimeLabel, mileLabel, speedLabel, oilLabel, moneyLabel, driveScoreLabel;
};

class DayTravelTableViewController : public TravelStatisticsPage {
  public:
    static constexpr const char* kSceneId = "TRAVEL_ANALYSIS";
    static constexpr const char* kEmptyPeriod = "亲,今天没有任何行程哦!加油跑起来吧!";

    // The behaviour section's row identifiers and the day's trips, under their page names.
    std::vector<std::string>& sectionTwoDatasource = behaviourRows;
    std::vector<fnd::Value>& sectionThreeDatasource = dataArray;

    int numberOfSections(ui::TableView&) override { return 3; }
    int numberOfRows(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& ip) override;
    std::optional<double> heightForHeader(ui::TableView&, int) override { return 30; }
    ui::ViewPtr viewForHeader(ui::TableView&, int section) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;
    ui::ViewPtr viewforheader(const std::string& title);

  protected:
    const char* cycleFlag() const override { return "1"; }
    const char* emptyPeriodText() const override { return kEmptyPeriod; }
    const trip::BehaviourPage& behaviourPage() const override { return trip::dayPage(); }
    int behaviourSection() const override { return 1; }
    const char* sceneId() const override { return kSceneId; }
};
