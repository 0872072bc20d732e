#pragma once
// The member's own bookings of one kind ("1" maintenance, "2" repair): one section per booking
// with eight rows and a cancel button. The first page loads with the view and again on every
// appearance (the pull-down header begins at once); the pull-up footer pages on over both kinds.

#include <memory>
#include <string>

#include "dealer/MyBookingRows.h"
#include "ui/ImageView.h"
#include "ui/RefreshControl.h"
#include "ui/TableView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class VQMyBaseAppointController : public VQPage,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
  public:
    static constexpr const char* kCancelTitle = "取消预约";
    static constexpr const char* kCancelled = "取消预约成功!";

    std::string infoType;
    mybookings::Lists lists;
    bool finish = false;
    std::shared_ptr<ui::PullRefreshView> header, footer;
    std::shared_ptr<ui::TableView> tableView;
    std::weak_ptr<ui::ActivityIndicator> MYactivity;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void requestData();
    void addHeader();
    void addFooter();
    void doneWithView(ui::PullRefreshView& control);
    void phoneNumberTaped(int section);
    void cancelBtnClick(const std::string& orderCode);

    int numberOfSections(ui::TableView&) override { return static_cast<int>(lists.tableArr.size()); }
    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(mybookings::kLabels.size()); }
    ui::TableViewCellPtr cellForRow(ui::TableView&, const ui::IndexPath& ip) override;
    std::optional<double> heightForHeader(ui::TableView&, int) override { return 20; }
    std::optional<double> heightForFooter(ui::TableView&, int) override { return 50; }
    ui::ViewPtr viewForFooter(ui::TableView&, int section) override;
    void didSelectRow(ui::TableView&, const ui::IndexPath& ip) override;

  private:
    void loadFirstPage();
    void loadNextPage(ui::PullRefreshView& control);
    void askDone(const std::shared_ptr<ui::PullRefreshView>& control);
};
