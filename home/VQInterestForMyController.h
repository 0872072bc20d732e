#pragma once
// The favourites entry page of the tab "我的": its menu entries with an on/off button each.

#include "home/VQPreferenceTableViewController.h"

class VQInterestForMyController : public VQPreferenceTableViewController {
  public:
    void viewDidLoad() override;
    void initData();
};
