#pragma once
// The points history (child 1 of "我的蓝币"): ten rows a page, each further page appended when
// the user pulls up past the last row. Rows only accumulate while the page lives.

#include <memory>
#include <optional>

#include "connection/defaultScoketDelegate.h"
#include "foundation/Value.h"
#include "owner/PointsRules.h"
#include "ui/Label.h"
#include "ui/RefreshControl.h"
#include "ui/TableView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class VQDetailController : public VQPage,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public defaultScoketDelegate {
  public:
    static constexpr const char* kCellId = "VQDetailCell";

    fnd::Value data = fnd::Value::array();
    fnd::Value parameterDic = fnd::Value::object();
    fnd::Value loginDataDic = fnd::Value::object();
    points::HistoryPages pages;
    std::shared_ptr<ui::PullRefreshView> refreshFooter;

    void loadView() override;
    void viewDidLoad() override;
    void parameter();
    void sendRequest(const fnd::Value& body);
    void setupFooter();
    // The next page, as the footer's pull asks for it.
    void loadMore();
    ui::LabelPtr taskPoint(const fnd::Value& record) const;
    std::shared_ptr<ui::TableView> tableView();
    int pageNum() const { return pages.pageNum; }

    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(data.size()); }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    std::optional<double> heightForHeader(ui::TableView&, int) override { return 1; }

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override {}
    void writeTimeOut() override {}
};
