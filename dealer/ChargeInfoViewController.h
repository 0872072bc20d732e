#pragma once
// The older list of the member's agency bookings: one framed box of seven rows per booking, the
// remark as tall as it needs (at most 300 points). The list refreshes itself at once; a pull down
// reloads the first page of eight in the background, a pull up loads the eight after the last
// booking's id. A button on the band opens the booking page, or returns to the one that opened
// this list after its order.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Page.h"
#include "ui/RefreshControl.h"
#include "ui/TableView.h"

class ChargeInfoViewController : public ui::Page,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
  public:
    static constexpr const char* kClassName = "ChargeInfoViewController";

    ChargeInfoViewController();

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    int numberOfSections(ui::TableView&) override { return 1; }
    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(tableArr.size()); }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& ip) override;

    void preBtnClick();
    void addHeader();
    void addFooter();
    void indicatorStart();
    void doneWithView(ui::PullRefreshView& control);
    // The whole list with empty paging fields, on the calling thread; nothing here calls it.
    void requestData();

    fnd::Value tableArr = fnd::Value::array();
    std::vector<std::string> cellnameArr;
    bool finish = false;
    bool fromChargeVC = false;

    std::shared_ptr<ui::TableView> table;
    ui::ActivityIndicatorPtr indicator;
    ui::PullRefreshViewPtr header, footer;
    ui::ButtonPtr bookButton;
    // The value labels of the box built last.
    ui::LabelPtr stateLabel, typeLabel, storeLabel, busfeeLabel, chargeLabel, remaskLabel, dateLabel;

  private:
    void refresh(ui::PullRefreshView& control);
    void showRefreshed(const std::optional<fnd::Value>& reply);
    void loadMore(ui::PullRefreshView& control);
    void doneOnNextTurn(ui::PullRefreshView& control);
    void detachControls();
};
