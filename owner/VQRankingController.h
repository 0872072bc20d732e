/*
 * Declares a cell for one ranked user and the page that lists such cells. The page acts as its own
 * table source, table delegate and socket delegate, so requests, replies and rows meet in one
 * object. The table reads its row count straight from the data array, so a change to that array
 * must be followed by a table reload to keep the two in step.
 */
#pragma once
// The points ranking (child 2 of "我的蓝币"): users with their place, avatar, name and total,
// and a bar with the user's own place. Pulling the list down asks again with the same body.

#include <memory>
#include <optional>
#include <string>

#include "connection/defaultScoketDelegate.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/RefreshControl.h"
#include "ui/TableView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class VQRankCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseId = "VQRankCell";
    using ui::TableViewCell::TableViewCell;
    void setUp() override;
    void addSubviews();
    void defineLayout();
    void setDataDictionary(const fnd::Value& dataDictionary);

    fnd::Value dataDictionary;
    ui::LabelPtr numberLab, nameLab, pointLab;
    std::shared_ptr<ui::ImageView> headImage, coinImage;
};

class VQRankingController : public VQPage,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public defaultScoketDelegate {
  public:
    // Starts as an empty array, so the table has 0 rows until a list is stored here.
    fnd::Value data = fnd::Value::array();
    fnd::Value parameterDic = fnd::Value::object();
    fnd::Value loginDataDic = fnd::Value::object();
    std::string rankNum;
    std::shared_ptr<ui::TableView> table;
    ui::LabelPtr rankLabel;
    std::shared_ptr<ui::PullRefreshView> refreshHeader;

    void viewDidLoad() override;
    void parameter();
    void sendRequest(const fnd::Value& body);
    void setupHeader();
    ui::LabelPtr viewForFooter();

    // The section is ignored: with 3 entries in data, whichever section is asked about gets 3
    // rows.
    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(data.size()); }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    std::optional<double> heightForHeader(ui::TableView&, int) override { return 1; }

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    // A read or write timeout leaves the page's data and views as they are.
    void readTimeOut() override {}
    void writeTimeOut() override {}
};
