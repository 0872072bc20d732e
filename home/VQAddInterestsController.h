#pragma once
// The favourites group page, opened by the home page's add tile: the three groups named after
// the tabs, each opening its entry page; a tip under them.

#include "home/VQPreferenceTableViewController.h"

class VQAddInterestsController : public VQPreferenceTableViewController {
  public:
    static constexpr const char* kTip = "  温馨提示，选择添加后，即可显示在首页哦！";

    void viewDidLoad() override;
    void initData();
    ui::ViewPtr viewForFooter(ui::TableView& table, int section) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;
};
