#pragma once
// "违章查询详情": one framed row per violation the query found, each with the queried plate.
// Opened only by the query page's segue, which hands over the list and the plate; sends nothing.

#include <memory>
#include <string>

#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

// The prototype row "ViolationCell". The outlet names are the row's own: `dateLabele` shows the
// points and `state` the date.
class ViolationInfomationTableViewCell : public ui::TableViewCell {
  public:
    using ui::TableViewCell::TableViewCell;
    void setUp() override;
    void layoutSubviews() override;

    std::weak_ptr<ui::Label> carNO, addressLabel, dateLabele, trueMoney, deleyMoney, ViolationMoney,
        ViolationState, state;
    std::weak_ptr<ui::TextView> TV;
    std::weak_ptr<ui::View> cellView;
};

class ViolationInfomationTableViewController : public VQPage,
                                               public ui::TableViewDataSource,
                                               public ui::TableViewDelegate {
  public:
    static constexpr const char* kSceneId = "ViolationInfomationTableViewController";
    // The framed card (5 points in from the row's top and bottom) holds its nine lines and the
    // description box with an 8-point margin all round.
    static constexpr double kRowHeight = 264;

    fnd::Value dataSoure = fnd::Value::array();
    std::string CarNo;
    void setCarNo(const std::string& carNo) { CarNo = carNo; }

    void loadView() override;
    void viewDidLoad() override;
    std::shared_ptr<ui::TableView> tableView();

    int numberOfRows(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
};
