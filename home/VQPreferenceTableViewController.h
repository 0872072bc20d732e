#pragma once
// The base of the favourites pages: a grouped list of menu names, each entry page with an
// on/off button per row. Switching tells the home page at once ("ADD_MENU_BUTTON" /
// "DELETE_MENU_BUTTON" with the name, delivered synchronously), so the home page has changed
// its grid and "MAIN_MENU" before the button flips. The pages store nothing themselves.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/TableView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class VQPreferenceTableViewController : public VQPage,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
  public:
    static constexpr const char* kTitle = "添加我的最爱";
    static constexpr const char* kChosenImage = "选择";
    static constexpr const char* kNotChosenImage = "未选择";
    static constexpr const char* kCellId = "UITableViewCell";

    std::vector<std::string> interests;
    // One button per row on the entry pages; nothing on the group page.
    std::optional<std::vector<std::shared_ptr<ui::Button>>> selectBtns;
    std::vector<std::string> imageNames;
    // "MAIN_MENU" as it was when the page loaded (only its texts).
    std::vector<std::string> dataArray;

    void loadView() override;
    void viewDidLoad() override;

    int numberOfSections(ui::TableView&) override { return 1; }
    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(interests.size()); }
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 50; }
    std::optional<double> heightForHeader(ui::TableView&, int) override { return 20; }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

    // Switches the row's entry on or off.
    void isSelected(ui::Button& button);
    void addBtns();
    std::shared_ptr<ui::TableView> tableView() const;
};
