/*
 * Supplies the fixed page tables of the week and month cells and computes what those cells draw
 * from period records and a reply. A page's index in its table ties the parts together: the same
 * number selects its column list, its texts and its chart's frame. Apart from the two constant
 * tables nothing is kept between calls, so each result depends on the arguments alone.
 */
#include "trip/StatisticsCharts.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "connection/JournalEvents.h"
#include "foundation/Format.h"
#include "trip/TravelRules.h"

namespace trip {

const ChartTable& weekCharts() {
    // Built on the first call and alive until the program ends, which lets a cell hold it by
    // reference.
    static const ChartTable kTable{
        {
            {"本周油费", "oilPrice", "元", {}, {}},
            {"本周油耗", "totoilwear", "L", {"totoilwearTotal", "%@L"}, {}},
            {"本周里程", "runningMile", "km", {"runningMileTotal", "%@km"}, {}},
            {"本周平均分", "driveScore", "分", {"avgdriveScore", "%@分"}, {}},
        },
        7,
        7.0f,
        "平均:%.1f元/日",
        journal::kWeekScrolled,
        {},
    };
    return kTable;
}

const ChartTable& monthCharts() {
    // The four columns shown, the divisor 4 and the four position labels describe the same four
    // weeks and have to change together.
    static const ChartTable kTable{
        {
            {"本月油费", "oilPrice", "元", {}, {}},
            // The national fuel line has always shown an empty average as nothing.
            {"本月油耗",
             "totoilwear",
             "L",
             {"totoilwearTotal", "%@L"},
             {"totoilwearAvg", "全国车友月平均总油耗:%@L", false}},
            {"本月里程",
             "runningMile",
             "km",
             {"runningMileTotal", "%@km"},
             {"runningMileAvg", "全国车友月平均总里程:%@km"}},
            {"本月驾驶评分",
             "driveScore",
             "分",
             {"avgdriveScore", "平均分:%@分"},
             {"avgdriveScoreMonth", "全国车友月平均驾驶评分:%@分"}},
            {"本月百公里油耗",
             "avgOilWear",
             "L",
             {"avgOilWearMonthUser", "%@L"},
             {"avgOilWearMonth", "全国车友月平均百公里油耗:%@L"}},
        },
        4,
        4.0f,
        "平均:%.1f元/周",
        journal::kMonthScrolled,
        {"前四周", "前三周", "前二周", "前一周"},
    };
    return kTable;
}

std::vector<std::vector<ui::ChartColumn>> chartColumns(const ChartTable& table,
                                                       const std::vector<fnd::Value>& records) {
    // Sized before the records are read, so an empty record list still gives one empty list per
    // page, as the cell's range checks expect.
    std::vector<std::vector<ui::ChartColumn>> out(table.pages.size());
    const bool byPosition = !table.positionLabels.empty();
    for (size_t r = 0; r < records.size(); ++r) {
        // Only the labelled weeks have a column.
        if (byPosition && r >= table.positionLabels.size()) break;
        const auto& record = records[r];
        for (size_t p = 0; p < table.pages.size(); ++p) {
            const auto& page = table.pages[p];
            out[p].push_back({byPosition ? table.positionLabels[r] : textAt(record, "uploadDate"),
                              fnd::floatValue(textAt(record, page.valueKey)), static_cast<int>(p),
                              page.unit});
        }
    }
    return out;
}

namespace {

// Callers check the key for null first. An empty value in "%@L" gives "--L", or just "L" when
// dashWhenEmpty is false.
std::string replyText(const ReplyText& rt, const fnd::Value& record) {
    std::string value = textAt(record, rt.key);
    if (value.empty() && rt.dashWhenEmpty) value = "--";
    return fnd::format(rt.pattern, value);
}

}  // namespace

std::optional<ChartPageTexts> chartPageTexts(const ChartTable& table, int page, const fnd::Value& record) {
    if (page < 0 || page >= static_cast<int>(table.pages.size())) return std::nullopt;
    const auto& p = table.pages[page];
    ChartPageTexts out;
    out.title = p.title;
    if (page == 0) {
        out.legendShown = true;
        out.messageShown = true;
        if (auto description = textAt(record, "description"); !description.empty()) out.message = description;
        // Without a total both texts stay unset, and the cell keeps what its legend showed before.
        if (auto total = textAt(record, "oilPriceTotal"); !total.empty()) {
            out.total = fnd::format(kTotalPattern, total);
            // The thousands separators must go, since reading the leading number of "1,234.50"
            // would stop at 1. The week's average is then 1234.5 / 7, shown as 176.4, while the
            // total label keeps its comma.
            std::string plain;
            for (char c : total)
                if (c != ',') plain += c;
            const float sum = fnd::floatValue(plain);
            out.average = fnd::format(table.averagePattern, sum / table.averageDivisor);
        }
        return out;
    }
    // A null key means the page has no such text: the second title stays unset and the cell hides
    // its label.
    if (p.secondTitle.key) out.secondTitle = replyText(p.secondTitle, record);
    if (p.nationalLine.key) {
        out.messageShown = true;
        out.message = replyText(p.nationalLine, record);
    }
    return out;
}

// Page 1 at width 320 starts at 360 and is 280 wide, so it ends at 640, the right edge of its
// page.
ui::Rect chartFrame(int page, double width) {
    return {page * width + 40, 10, width - 40, 200};
}

int pageFromOffset(double offset, double width) {
    // Written as a negation so that a NaN width is caught along with zero and negative ones.
    if (!(width > 0)) return 0;
    const double page = std::round(offset / width);
    if (!std::isfinite(page)) return 0;
    // Converting a double beyond the range of int is undefined, hence the clamp. The result is not
    // limited to existing pages: offset -200 at width 320 gives -1.
    return static_cast<int>(std::clamp(page, -1e6, 1e6));
}

std::optional<ui::ChartColumn> highestColumn(const std::vector<ui::ChartColumn>& columns) {
    std::optional<ui::ChartColumn> best;
    // FLT_MIN is the smallest positive normal float, not the lowest one, so this start lies just
    // below zero. A list of zeros therefore yields its first column, and negative values are
    // passed over. The strict comparison keeps the first of equal values: 0, 5, 5 gives the second
    // column.
    float top = -FLT_MIN;
    for (const auto& c : columns) {
        if (c.value > top) {
            top = c.value;
            best = c;
        }
    }
    return best;
}

}  // namespace trip
