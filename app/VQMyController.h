#pragma once
// The 我的 tab: the user's own things and settings. Sections 0 and 1 go to the base's gates;
// section 2 (意见反馈 behind login, 系统设置 for everyone) is handled here.

#include "app/VQBaseTableViewController.h"

class VQMyController : public VQBaseTableViewController {
  public:
    static constexpr const char* kSceneId = "VQMyController";

    void initData() override;
    const MenuTab* menuTab() const override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;
};
