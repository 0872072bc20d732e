#pragma once
// The task list (child 0 of "我的蓝币"): the service's tasks with their points and a tick when
// done, and the daily sign-in, which the points page's "+ 签到" button calls. The sign-in shows
// its tick (and the points page its +10) before the service answers.

#include <memory>
#include <optional>
#include <string>

#include "connection/defaultScoketDelegate.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class VQTaskCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseId = "VQTaskCell";
    static constexpr const char* kTickImage = "钩";
    using ui::TableViewCell::TableViewCell;
    void setUp() override;
    void addSubviews();
    void layoutSubviews() override;
    void setDataDictionary(const fnd::Value& dataDictionary);

    fnd::Value dataDictionary;
    ui::LabelPtr nameLab, pointLab;
    std::shared_ptr<ui::ImageView> tickImage;
    double lebelwidth = 0;
};

class VQTaskController : public VQPage,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public defaultScoketDelegate {
  public:
    fnd::Value data = fnd::Value::array();
    fnd::Value loginDataDic = fnd::Value::object();

    void loadView() override;
    void viewDidLoad() override;
    void requestData();
    void signIn();
    // Nothing opens it: the list is a child page without a back button of its own.
    void backTolast() override;
    std::shared_ptr<ui::TableView> tableView();

    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(data.size()); }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    std::optional<double> heightForHeader(ui::TableView&, int) override { return 1; }

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override {}
    void writeTimeOut() override {}
};
