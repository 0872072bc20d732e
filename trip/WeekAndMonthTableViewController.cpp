/*
 * Feeds the week and month tables from the reply that the base page stored: the chart in section
 * 0, and in section 1 one row for each entry of sectionTwoDataSource. That list is the base's
 * behaviourRows under another name, so a change made there changes the row count here, and the
 * table has to be told.
 */
#include "trip/WeekAndMonthTableViewController.h"

#include "connection/JournalEvents.h"
#include "trip/MonthTableViewController.h"

int ChartStatisticsPage::numberOfRows(ui::TableView&, int section) {
    if (section == 0) return 1;
    return section == 1 ? static_cast<int>(sectionTwoDataSource.size()) : 0;
}

ui::TableViewCellPtr ChartStatisticsPage::cellForRow(ui::TableView& table, const ui::IndexPath& ip) {
    if (ip.section == 0) {
        auto cell = table.dequeueReusableCell(chartCellId());
        // A cell of another class is returned unfilled.
        if (auto chart = std::dynamic_pointer_cast<StatisticsChartCell>(cell)) {
            // No list and no record until the reply.
            chart->setMyArray(dataDic ? std::optional(dataArray) : std::nullopt);
            chart->setMyDic(dataDic);
        }
        return cell;
    }
    if (ip.row < 0 || ip.row >= static_cast<int>(sectionTwoDataSource.size())) return nullptr;
    auto cell = table.dequeueReusableCell(sectionTwoDataSource[ip.row]);
    if (!cell) return nullptr;
    // The entry serves as the reuse identifier, but the tag given at registration decides the
    // filling. A row with neither tag is returned as it was dequeued.
    if (cell->tag() == trip::kBehaviourRowTag) {
        if (auto behaviour = std::dynamic_pointer_cast<TravelAnalysisFiveTableViewCell>(cell))
            trip::fillBehaviourRow(behaviourPage(), *behaviour, sectionTwoDataSource, ip.row, record(),
                                   self<ChartStatisticsPage>(), *this);
    } else if (cell->tag() == trip::kAdviceRowTag) {
        cell->textLabel()->setText(trip::adviceAt(sectionTwoDataSource, ip.row, *this));
    }
    return cell;
}

std::optional<double> ChartStatisticsPage::heightForRow(ui::TableView&, const ui::IndexPath& ip) {
    // Behaviour and advice rows share one height, so a section of four rows takes 200 under the
    // chart's 350.
    return ip.section == 0 ? 350 : 50;
}

void ChartStatisticsPage::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, true);
    // Only behaviour rows react to a tap; an advice row is just deselected.
    if (ip.section == 1 && ip.row >= 0 && ip.row < static_cast<int>(sectionTwoDataSource.size()) &&
        sectionTwoDataSource[ip.row] == trip::kBehaviourRowId)
        cellClick(ip);
}

const char* WeekAndMonthTableViewController::setUpJournalCode() const {
    return journal::kWeek;
}

const char* MonthTableViewController::setUpJournalCode() const {
    return journal::kMonth;
}
