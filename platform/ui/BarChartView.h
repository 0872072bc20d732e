#pragma once
// The bar chart view. It asks its data source how many columns there are, how many it shows at
// once, which column is highest, the column at each position and the last one; it draws
// nothing while there are no columns. A position without a column is drawn as value 0
// labelled "Empty". The full scale is 1.5 × the highest value, or 100 when that is 0 or there
// is none; eleven grid lines run from 0 to the full scale in tenths, labelled "%.1f <unit>" with
// the highest column's unit; each bar is titled "%.1f" with the column label beneath. The
// computed render model is readable (model()), and drawRect records it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/View.h"

namespace ui {

class BarChartView;

struct ChartColumn {
    std::string label;
    float value = 0;
    int index = 0;
    std::string unit;
    bool operator==(const ChartColumn&) const = default;
};

class BarChartDataSource {
  public:
    virtual ~BarChartDataSource() = default;
    virtual int numberOfColumns(BarChartView&) = 0;
    virtual int numberOfColumnsShown(BarChartView&) = 0;
    virtual std::optional<ChartColumn> highestColumn(BarChartView&) = 0;
    virtual std::optional<ChartColumn> columnAt(BarChartView&, int position) = 0;
    virtual std::optional<ChartColumn> lastColumn(BarChartView&) = 0;
    // Optional: a colour for a column.
    virtual std::optional<Color> colorForColumn(BarChartView&, const ChartColumn&) { return std::nullopt; }
};

class BarChartDelegate {
  public:
    virtual ~BarChartDelegate() = default;
    virtual void didSelectColumn(BarChartView&, const ChartColumn&) {}
    virtual void fingerDidEnterColumn(BarChartView&, const ChartColumn&) {}
    virtual void fingerDidLeaveColumn(BarChartView&, const ChartColumn&) {}
    virtual void fingerDidLeaveChart(BarChartView&) {}
};

struct BarChartModel {
    struct GridLine {
        double value = 0;
        double y = 0;
        std::string label;
    };
    struct Bar {
        int position = 0;
        ChartColumn column;
        bool empty = false;  // no column at this position
        std::string title;   // "%.1f"
        Rect rect;
        Color color;
    };
    bool drawn = false;  // false while there are no columns
    double fullScale = 0;
    double leftAxis = 0;  // the grid labels' width: 40, or the longest label's
    std::vector<GridLine> gridLines;
    std::vector<Bar> bars;
};

class BarChartView : public View {
  public:
    static inline const Color kGridColor = Color::rgb255(225, 225, 225);
    static inline const Color kBarColor = Color::rgb255(0, 163, 224);
    static constexpr const char* kEmptyLabel = "Empty";

    using View::View;
    static std::shared_ptr<BarChartView> create(Rect frame = {}) { return make<BarChartView>(frame); }

    std::shared_ptr<BarChartDataSource> dataSource() const { return dataSource_.lock(); }
    // Setting the data source loads the chart once.
    void setDataSource(const std::shared_ptr<BarChartDataSource>& ds);
    std::shared_ptr<BarChartDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<BarChartDelegate>& d) { delegate_ = d; }
    bool columnsFromLeft() const { return fromLeft_; }
    void setColumnsFromLeft(bool l) { fromLeft_ = l; }

    void reloadData();
    int loadCount() const { return loadCount_; }
    const BarChartModel& model() const { return model_; }

    // Touches on a position (the driver). Positions without a bar do nothing.
    void selectPosition(int position);
    void fingerEnterPosition(int position);
    void fingerLeavePosition(int position);
    void fingerLeaveChart();

    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    std::string describeExtra() const override;
    std::string describe() const override;
    // The bars by their column labels; a tap selects the bar's position.
    std::vector<std::string> tapParts() const override;
    bool tapPart(const std::string& part) override;

  private:
    const BarChartModel::Bar* barAt(int position) const;
    std::weak_ptr<BarChartDataSource> dataSource_;
    std::weak_ptr<BarChartDelegate> delegate_;
    bool fromLeft_ = false;
    int loadCount_ = 0;
    BarChartModel model_;
};

using BarChartViewPtr = std::shared_ptr<BarChartView>;

}  // namespace ui
