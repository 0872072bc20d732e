#pragma once
// The base of the three menu tabs (爱车, 预约查询, 我的): a grouped table whose rows (title, grey
// subtitle, icon) come from arrays a subclass fills in initData, and the gates before a row's
// page: the login gate ("VOLMAisLogin"), the member login by VIN (while "KORVION_IS_LOGIN" is
// absent) and the membership gate ("ismember"). Pages open on the tab's navigation stack with
// the tab bar hidden; nothing is passed to them.

#include <memory>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

namespace menutext {
inline constexpr const char* kLoginScene = "登录";
inline constexpr const char* kViolationScene = "违章查询";
inline constexpr const char* kMemberOnly = "该功能只对会员开放！";
inline constexpr const char* kMemberLoginFailedTitle = "此功能暂不能使用";
inline constexpr const char* kMemberLoginFailed = "您还没有专营店相关信息";
inline constexpr const char* kOk = "确定";
inline constexpr const char* kCellId = "UITableViewCell";
}  // namespace menutext

// The menus' usage-journal events (second number "").
void menuJournal(const std::string& firstNo);

// A menu tab's title, tab images and the two journal events of each appearance.
struct MenuTab {
    const char* title;
    const char* image;
    const char* selectedImage;
    const char* firstEvent;
    const char* secondEvent;
};

class VQBaseTableViewController : public VQPage,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
  public:
    using Group = std::vector<std::string>;

    // The page's view is the grouped table.
    void loadView() override;
    // The table's set-up; then, for a menu with a tab, its tab item, title and initData.
    void viewDidLoad() override;
    // Writes the tab's two journal events.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    virtual void initData() {}
    virtual const MenuTab* menuTab() const { return nullptr; }

    int numberOfSections(ui::TableView&) override { return static_cast<int>(textAry.size()); }
    int numberOfRows(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

    ui::TableViewCellPtr customCell(const ui::TableViewCellPtr& cell, const ui::IndexPath& ip);
    // The row's place in `controllers`: all rows of section 0, then 1, then 2.
    int row(const ui::IndexPath& ip) const;
    // The member login by VIN, on this thread; false (and, once the tap handling is over, the
    // alert "此功能暂不能使用") when it did not succeed.
    bool startWithVin(const fnd::Value& vin);

    std::shared_ptr<ui::TableView> tableView() const;
    ui::ActivityIndicatorPtr MYactivity() const { return MYactivity_.lock(); }

    Group textGroupOne, textGroupTwo, textGroupThree;
    Group imgGroupOne, imgGroupTwo, imgGroupThree;
    Group detailTextGroupOne, detailTextGroupTwo, detailTextGroupThree;
    std::vector<Group> textAry, imgNames, detaileTextAry;
    std::vector<std::string> controllers;

  protected:
    // Pushes the page with the tab bar hidden while it is on top.
    void openHidingTabBar(const ui::PagePtr& page);
    // A scene of this page's storyboard ("Main" when it was made in code).
    ui::PagePtr instantiateScene(const std::string& identifier) const;
    static bool isLoggedIn();
    // Builds textAry, imgNames and detaileTextAry from the non-empty groups, in section order.
    void buildArrays();

  private:
    std::weak_ptr<ui::ActivityIndicator> MYactivity_;
};
