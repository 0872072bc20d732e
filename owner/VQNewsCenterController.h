#pragma once
// "消息中心": the four message kinds, each row with its icon, the latest message's title, text
// and date, and a red dot with the unread count. One summary request when the page loads; a
// tap opens the kind's web page and hides that row's dot until the row is configured again.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection/defaultScoketDelegate.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class VQNewsCenterCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseId = "VQNewsCenterCell";
    using ui::TableViewCell::TableViewCell;
    void setUp() override;
    void addSubviews();
    void defineLayout();
    void setDataDictionary(const fnd::Value& dataDictionary);

    fnd::Value dataDictionary;
    ui::LabelPtr newsTitle, newsContent, timeLab, numLab;
    std::shared_ptr<ui::ImageView> logoImgView, tipImgView;
    float height = 0;
};

class VQNewsCenterController : public VQPage,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public defaultScoketDelegate {
  public:
    fnd::Value dataAry = fnd::Value::array();
    std::vector<std::string> imgTitle;
    std::optional<std::string> currentCity;

    void loadView() override;
    void viewDidLoad() override;
    void initData();
    void sendRequest();
    void backTolast() override;
    std::shared_ptr<ui::TableView> tableView();

    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(dataAry.size()); }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    std::optional<double> heightForHeader(ui::TableView&, int) override { return 20; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override {}
    void writeTimeOut() override {}
};
