#pragma once
// "提醒设置": four switches that turn the home page's daily reminders on and off, each kept in
// the user defaults as a boolean number (a missing key shows off).

#include <memory>
#include <vector>

#include "ui/Controls.h"
#include "ui/TableView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class WarnningSetTableViewController : public VQPage,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
  public:
    std::weak_ptr<ui::Switch> updateVersion, activityNotification, voilationNotification,
        flowwarnningNotification;

    void loadView() override;
    void viewDidLoad() override;
    void backTolast() override;
    std::shared_ptr<ui::TableView> tableView();

    void updateVersionChanged(ui::Switch& sender);
    void activityNotificationChanged(ui::Switch& sender);
    void voilationNotificationChanged(ui::Switch& sender);
    void flowwarnningNotifacition(ui::Switch& sender);

    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(cells_.size()); }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

  private:
    void store(int index, const ui::Switch& sender);
    std::vector<ui::TableViewCellPtr> cells_;
};
