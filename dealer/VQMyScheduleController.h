#pragma once
// "我的代办预约": the member's agency bookings, one table section of seven rows per booking. The
// page loads the first page when it opens and refreshes at once; a pull down reloads the first
// page in the background, a pull up loads the bookings after the last one shown.

#include <memory>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/RefreshControl.h"
#include "ui/TableView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class VQMyScheduleController : public VQPage, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr const char* kClassName = "VQMyScheduleController";

    VQMyScheduleController();

    ui::ActivityIndicatorPtr indicator;  // only indicatorStart makes it
    fnd::Value tableArr = fnd::Value::array();
    ui::PullRefreshViewPtr _header, _footer;
    bool finish = false;
    std::vector<std::string> appointItems, appointContentKeys;
    std::weak_ptr<ui::ActivityIndicator> MYactivity;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    std::shared_ptr<ui::TableView> tableView();

    void requestData();
    int numberOfSections(ui::TableView&) override { return static_cast<int>(tableArr.size()); }
    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(appointItems.size()); }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    std::optional<double> heightForHeader(ui::TableView&, int) override { return 20; }
    void indicatorStart();
    void phoneNumberTaped(const std::string& number);
    void addFooter();
    void addHeader();
    void doneWithView(ui::PullRefreshView& control);

  private:
    void refresh(ui::PullRefreshView& header);
    void loadMore(ui::PullRefreshView& footer);
    void showRefreshed(const std::optional<fnd::Value>& reply);
};
