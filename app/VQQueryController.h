#pragma once
// The 预约查询 tab: dealer bookings and queries. Every tap goes to the base's gates, with the
// pages' class names in `controllers`.

#include "app/VQBaseTableViewController.h"

class VQQueryController : public VQBaseTableViewController {
  public:
    static constexpr const char* kSceneId = "VQQueryController";

    void initData() override;
    const MenuTab* menuTab() const override;
};
