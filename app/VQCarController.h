#pragma once
// The 爱车 tab: the car and its surroundings. Every row opens a scene of the same name except
// 紧急救援, which opens a rescue page by class: RescueViewController for a logged-in user,
// VQRescueController otherwise. Only 导航 and 紧急救援 open without login.

#include "app/VQBaseTableViewController.h"

class VQCarController : public VQBaseTableViewController {
  public:
    static constexpr const char* kSceneId = "VQCarController";

    void viewWillAppear(bool animated) override;
    void initData() override;
    const MenuTab* menuTab() const override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;
    // The scene named by the title, behind the login gate unless it is "导航".
    void pushVC(const std::string& title);
    // The rescue page with the journal event "ac02"; no row calls it.
    void rescue();

  private:
    void openRescue();
};
