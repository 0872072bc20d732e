#pragma once
// The older list of the user's own bookings: two tabs ("保养预约信息", "维修预约信息") filter one
// downloaded list on the phone; each booking is a bordered box of nine captioned values, an
// unconfirmed one with a cancel button, the dealer's number dialled on a tap. The first page
// loads on every appearance; pulls reload it or page on over both kinds, but the controls are
// made only with the view, so once the page has disappeared it has neither.
//
// Only the older booking page opens it (by class name, saying "fromkeepVC"); its "预约" button,
// shown when another opener did, opens that page saying "fromUpInfo".

#include <memory>
#include <string>
#include <vector>

#include "dealer/MyBookingRows.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Page.h"
#include "ui/RefreshControl.h"
#include "ui/TableView.h"
#include "widgets/VQIdentifiedPage.h"

class UpkeepRepairInfoViewController : public ui::Page,
                                       public VQIdentifiedPage,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
  public:
    static constexpr const char* kClassName = "UpkeepRepairInfoViewController";
    static constexpr const char* kFromKeepVC = "fromkeepVC";
    static constexpr const char* kCancelled = "取消预约成功!";
    static constexpr const char* kCancelFailed = "取消预约失败!";

    // init
    UpkeepRepairInfoViewController();
    bool fromkeepVC() const { return fromkeepVC_; }
    void setFromkeepVC(bool from) { fromkeepVC_ = from; }
    void setIdentifier(const std::string& identifier) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void requestData();
    void goKeep();
    void goRepair();
    void addHeader();
    void addFooter();
    void doneWithView(ui::PullRefreshView& control);
    void cancelBtnClick(const std::string& orderCode);
    void phoneNumberTaped(const std::string& number);
    void preBtnClick();
    void indicatorStart();

    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(lists.tableArr.size()); }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& ip) override;

    std::string infoType = "1";
    mybookings::Lists lists;
    std::vector<std::string> cellnameArr1;
    bool finish = false;
    ui::ButtonPtr upkeepbt, repairbt;
    std::shared_ptr<ui::TableView> table;
    ui::ActivityIndicatorPtr indicator;
    ui::PullRefreshViewPtr _header, _footer;
    // The value views and cancel button of the box built last.
    ui::LabelPtr nameLabel, typeLabel, carLabel, dlrLabel, carPhoneLabel, stateLabel, listLabel, troubleLabel,
        distanceLabel;
    ui::ButtonPtr cancelBtn;

  private:
    void loadFirstPage();
    void refresh(ui::PullRefreshView& header);
    void loadMore(ui::PullRefreshView& footer);
    void askDone(ui::PullRefreshView& control);
    void chooseTab(const std::string& kind);

    bool fromkeepVC_ = false;
};
