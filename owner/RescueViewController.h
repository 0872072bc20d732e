#pragma once
// "紧急救援" for a logged-in user: the numbers the service keeps for the car, the hotline and
// the dealers' rescue numbers in one section, the insurers' in the other; a tap dials. The
// numbers are fetched once per VIN and kept in the user defaults under "<VIN>_rescue"; a
// "4S店查询" button opens the dealer query in its rescue mode.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/TableView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

// The section header both rescue pages use: "  400 (点击拨打救援电话)" or the insurers' one.
ui::ViewPtr rescueSectionHeader(const std::string& text);

class RescueViewController : public VQPage,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::AlertViewDelegate {
  public:
    std::weak_ptr<ui::ActivityIndicator> indicatorView;
    std::string VIN;  // kept from the page's design; not used
    std::string phoneNo;
    std::shared_ptr<ui::TableView> table;
    std::vector<fnd::Value> tableArr;    // section 1: insurers
    std::vector<fnd::Value> insurerArr;  // section 0: the hotline and dealers

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void backTolast() override;
    void indicator();
    ui::ButtonPtr search();
    void carStoreCheck();
    // Reads the cache or asks the service, then shows what it may.
    void loadList();

    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRows(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    ui::ViewPtr viewForHeader(ui::TableView&, int section) override;
    std::optional<double> heightForHeader(ui::TableView&, int) override { return 40; }
    void didSelectRow(ui::TableView&, const ui::IndexPath& ip) override;
    void alertView(ui::AlertView& alertView, int buttonIndex) override;

  private:
    const fnd::Value* recordAt(const ui::IndexPath& ip) const;
};
