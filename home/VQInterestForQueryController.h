#pragma once
// The favourites entry page of the tab "预约查询": its menu entries with an on/off button each.

#include "home/VQPreferenceTableViewController.h"

class VQInterestForQueryController : public VQPreferenceTableViewController {
  public:
    void viewDidLoad() override;
    void initData();
};
