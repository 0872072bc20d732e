#pragma once
// The favourites entry page of the tab "爱车": its menu entries with an on/off button each.

#include "home/VQPreferenceTableViewController.h"

class VQInterestForCarController : public VQPreferenceTableViewController {
  public:
    void viewDidLoad() override;
    void initData();
};
