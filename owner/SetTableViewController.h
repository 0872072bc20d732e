#pragma once
// "系统设置": the settings list. Car settings, the account (password, binding and unbinding the
// unit, about) and logout; every row but "关于我们" opens the login page for a guest. Unbinding
// sends 102/3 with "bindType" "1" and clears the unit from the profile on success.

#include <memory>
#include <string>
#include <vector>

#include "connection/defaultScoketDelegate.h"
#include "ui/AlertView.h"
#include "ui/TableView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class SetTableViewController : public VQPage,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::AlertViewDelegate,
                               public defaultScoketDelegate {
  public:
    // The profile as last rewritten after an unbinding.
    std::string dcmData;

    void loadView() override;
    void viewDidLoad() override;
    std::shared_ptr<ui::TableView> tableView();
    void unbond();

    int numberOfSections(ui::TableView&) override;
    int numberOfRows(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void alertView(ui::AlertView& alertView, int buttonIndex) override;

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override;
    void writeTimeOut() override;

  private:
    void push(const char* scene);
    void confirm(const char* title, int tag);
    void failed(const char* title, std::optional<std::string> message);
    std::vector<std::vector<ui::TableViewCellPtr>> cells_;
};
