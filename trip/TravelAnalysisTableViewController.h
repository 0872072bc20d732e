#pragma once
// The driving-behaviour page (scene "行程分析"): the vehicle's latest driving figures as rows
// (total mileage, the current trip, speed and fuel, scores) and the three behaviour rows with
// their advice rows. It sends nothing: it shows what the home page received last, however old.
// A button under the table opens the trip statistics; the bar's right item shares the page.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "kits/Sharing.h"
#include "trip/AdviceRows.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "widgets/ReplyForPage.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class TravelAnalysisTableViewController : public VQPage,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public TravelAnalysisFiveTableViewCellDelegate,
                                          public kits::ShareReceiver,
                                          public trip::AdviceTextHolders {
  public:
    static constexpr const char* kSceneId = "行程分析";
    static constexpr const char* kTitle = "行程分析";
    static constexpr const char* kStatisticsButton = "行程统计";
    static constexpr const char* kStatisticsScene = "WeekParentViewController";
    static constexpr const char* kShareTitle = "分享";

    std::optional<std::string> data;
    fnd::Value dataDic = fnd::Value::object();
    std::vector<std::string> dataSource;

    std::shared_ptr<ui::TableView> tableView() const { return table_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfRows(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& ip) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

    void cellButtonClick(TravelAnalysisFiveTableViewCell& cell) override;
    void cellClick(const ui::IndexPath& ip);
    void backTolast() override;
    void rightButtonClick();
    void openStatistics();
    void didFinishShare(const kits::ShareResponse& response) override;

  private:
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::Button> statisticsButton_;
    std::shared_ptr<widgets::UnreadReply> shareTaskReply_;
};
