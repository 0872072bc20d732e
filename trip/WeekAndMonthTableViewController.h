#pragma once
// The week statistics page (scene "WEEK_AND_MONTH") and the base it shares with the month page:
// the chart row, then the behaviour rows with their advice rows, told apart by their tags.

#include <memory>
#include <string>
#include <vector>

#include "trip/StatisticsChartCells.h"
#include "trip/TravelStatisticsPage.h"

class ChartStatisticsPage : public TravelStatisticsPage {
  public:
    static constexpr const char* kAdviceRowId = "SECTION_CELL_TWO";

    // The behaviour section's row identifiers under their page name.
    std::vector<std::string>& sectionTwoDataSource = behaviourRows;

    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRows(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& ip) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

  protected:
    virtual const char* chartCellId() const = 0;
    int behaviourSection() const override { return 1; }
};

class WeekAndMonthTableViewController : public ChartStatisticsPage {
  public:
    static constexpr const char* kSceneId = "WEEK_AND_MONTH";
    static constexpr const char* kEmptyPeriod = "亲,这周没有任何行程哦!加油跑起来吧!";

  protected:
    const char* cycleFlag() const override { return "2"; }
    const char* emptyPeriodText() const override { return kEmptyPeriod; }
    const char* setUpJournalCode() const override;
    const trip::BehaviourPage& behaviourPage() const override { return trip::weekPage(); }
    const char* sceneId() const override { return kSceneId; }
    const char* chartCellId() const override { return WeekAndMonthTableViewCell::kReuseId; }
};
