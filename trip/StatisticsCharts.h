#pragma once
// The pure rules of the week and month chart cells: one table per cell (its pages with their
// titles, totals, national lines, value keys and units), the period records turned into chart
// columns, the texts a page shows for a reply record, the page a strip offset rests on and the
// highest column of a page. No views here; the cells render what these return.

#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "ui/BarChartView.h"

namespace trip {

// A text of the reply shown in a pattern ("%@L"); an empty value shows the pattern with "--"
// when `dashWhenEmpty`, else with nothing in its place.
struct ReplyText {
    const char* key = nullptr;
    const char* pattern = nullptr;
    bool dashWhenEmpty = true;
};

struct ChartPage {
    const char* title;
    const char* valueKey;  // of a period record
    const char* unit;
    ReplyText secondTitle;   // none (key null) on the fuel-cost page: its total is in the legend
    ReplyText nationalLine;  // month pages after the first
};

struct ChartTable {
    std::vector<ChartPage> pages;
    int columnsShown;
    float averageDivisor;
    const char* averagePattern;  // "平均:%.1f元/日"
    const char* scrollJournalCode;
    // Month: a column is labelled by its record's place ("前四周" … "前一周") and records past
    // the labels give none; week: by the record's "uploadDate".
    std::vector<const char*> positionLabels;
};
const ChartTable& weekCharts();
const ChartTable& monthCharts();

inline constexpr int kFirstChartTag = 5000;
inline constexpr const char* kTotalPattern = "总油费:%@元";

// The columns of every page, one per record in record order (a record's missing or
// non-numeric value counts as 0, its leading number is read otherwise).
std::vector<std::vector<ui::ChartColumn>> chartColumns(const ChartTable& table,
                                                       const std::vector<fnd::Value>& records);

// What a page shows for a reply record. Optional texts are set only when they change.
struct ChartPageTexts {
    std::string title;
    std::optional<std::string> secondTitle;  // shown with this text; none: hidden
    bool legendShown = false;                // the two marks, the average and the total
    std::optional<std::string> total, average;
    bool messageShown = false;
    std::optional<std::string> message;
};
// Nothing for a page the table does not have.
std::optional<ChartPageTexts> chartPageTexts(const ChartTable& table, int page, const fnd::Value& record);

// The page a horizontal offset rests on: offset ÷ width, halves away from zero.
int pageFromOffset(double offset, double width);
// The chart of a page in a strip of that width: one strip width per page, 40 points in.
ui::Rect chartFrame(int page, double width);

// The first column of the highest value; none for an empty list or one of negative values.
std::optional<ui::ChartColumn> highestColumn(const std::vector<ui::ChartColumn>& columns);

}  // namespace trip
