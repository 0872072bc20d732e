#pragma once
// The warning switches (scene "车辆状态设置", pushed by the settings list): six switches stored
// in the user defaults; four of them gate the vehicle-status warnings.

#include <memory>

#include "ui/Controls.h"
#include "ui/TableView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class carStatusSetTableViewController : public VQPage,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
  public:
    static constexpr const char* kSceneId = "车辆状态设置";

    // Outlets.
    std::weak_ptr<ui::Switch> oilSwitch, engineSwitch, dianchiSwitch, warterSwitch, gufengSwitch, xuhang;

    void loadView() override;
    void viewDidLoad() override;
    std::shared_ptr<ui::TableView> tableView();

    // Each switch on when its key is missing or not 0.
    void upUI();
    void oil(ui::Switch& sender);
    void engine(ui::Switch& sender);
    void dianchi(ui::Switch& sender);
    void warter(ui::Switch& sender);
    void gufeng(ui::Switch& sender);
    // The action "xuhang:" (its outlet holds the name).
    void xuhangChanged(ui::Switch& sender);

    int numberOfRows(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

  private:
    std::vector<ui::TableViewCellPtr> cells_;
};
