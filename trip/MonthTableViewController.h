#pragma once
// The month statistics page (scene "MONTH_TABLEVIEW"): the week page's twin over the month's
// four weeks, with the national averages in its chart row.

#include "trip/WeekAndMonthTableViewController.h"

class MonthTableViewController : public ChartStatisticsPage {
  public:
    static constexpr const char* kSceneId = "MONTH_TABLEVIEW";
    static constexpr const char* kEmptyPeriod = "亲,这月没有任何行程哦!加油跑起来吧!";

  protected:
    const char* cycleFlag() const override { return "3"; }
    const char* emptyPeriodText() const override { return kEmptyPeriod; }
    const char* setUpJournalCode() const override;
    const trip::BehaviourPage& behaviourPage() const override { return trip::monthPage(); }
    const char* sceneId() const override { return kSceneId; }
    const char* chartCellId() const override { return MonthTableViewCell::kReuseId; }
};
