#pragma once
// The chart rows of the week and month statistics pages: a title, a second title with the
// page's total, a message line and (on the fuel-cost page) a legend above a paging strip with
// one bar chart per page and a page indicator. The two cells differ only in their page table
// (trip/StatisticsCharts.h). The cell answers its charts' questions from column lists that it
// rebuilds from the period records in every layout pass.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "trip/StatisticsCharts.h"
#include "ui/BarChartView.h"
#include "ui/Controls.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

class StatisticsChartCell : public ui::TableViewCell,
                            public ui::BarChartDataSource,
                            public ui::BarChartDelegate,
                            public ui::ScrollViewDelegate {
  public:
    StatisticsChartCell(ui::CellStyle style, std::string reuseIdentifier, const trip::ChartTable& table);

    void setUp() override;
    void awakeFromNib() override;
    void layoutSubviews() override;
    void initView();
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // The period records and the whole reply; none before the reply.
    std::optional<std::vector<fnd::Value>> myArray;
    std::optional<fnd::Value> myDic;
    void setMyArray(std::optional<std::vector<fnd::Value>> records);
    void setMyDic(std::optional<fnd::Value> record);

    // The chart views in page order.
    std::vector<std::shared_ptr<ui::BarChartView>> eColumnCharts;
    std::weak_ptr<ui::Label> titleLabel, titleLabelTwo, messageLabel, AverageLabel, totalMoneyLabel;
    std::weak_ptr<ui::ImageView> roundImageLeft, roundImageRight;
    std::weak_ptr<ui::ScrollView> myScrollView;
    std::weak_ptr<ui::PageControl> myPageControl;

    // The columns of a page as the last layout pass built them.
    const std::vector<ui::ChartColumn>& columnsOf(int page) const;
    const std::vector<ui::ChartColumn>& oilPriceData() const { return columnsOf(0); }
    const std::vector<ui::ChartColumn>& oilWearData() const { return columnsOf(1); }
    const std::vector<ui::ChartColumn>& mileData() const { return columnsOf(2); }
    const std::vector<ui::ChartColumn>& driveScoreData() const { return columnsOf(3); }

    int numberOfColumns(ui::BarChartView& chart) override;
    int numberOfColumnsShown(ui::BarChartView& chart) override;
    std::optional<ui::ChartColumn> highestColumn(ui::BarChartView& chart) override;
    std::optional<ui::ChartColumn> columnAt(ui::BarChartView& chart, int position) override;
    std::optional<ui::ChartColumn> lastColumn(ui::BarChartView& chart) override;

  private:
    // The list of the chart with this tag; none for a tag of no page.
    const std::vector<ui::ChartColumn>* listOf(const ui::BarChartView& chart) const;
    void labelPage(int page);
    // One chart per strip width: on a wider screen the strip grows with the cell and the charts
    // and the paging follow it, keeping the page shown.
    void placeCharts(double width);

    const trip::ChartTable& table_;
    std::vector<std::vector<ui::ChartColumn>> columns_;
    std::recursive_mutex searchLock_;
    double chartsWidth_ = 0;
    bool placing_ = false;
};

// Four pages of the week: fuel cost, fuel, distance and score, a column per day.
class WeekAndMonthTableViewCell : public StatisticsChartCell {
  public:
    static constexpr const char* kReuseId = "CELL_DATA";
    explicit WeekAndMonthTableViewCell(ui::CellStyle style = ui::CellStyle::Default,
                                       std::string reuseIdentifier = kReuseId);
    void awakeFromNib() override;
};

// Five pages of the month, the four of the week and the fuel per 100 km, a column per week,
// with the national averages as message lines.
class MonthTableViewCell : public StatisticsChartCell {
  public:
    static constexpr const char* kReuseId = "CELL_MONTH";
    explicit MonthTableViewCell(ui::CellStyle style = ui::CellStyle::Default,
                                std::string reuseIdentifier = kReuseId);
    const std::vector<ui::ChartColumn>& oilWearOnehunderdMile() const { return columnsOf(4); }
};
