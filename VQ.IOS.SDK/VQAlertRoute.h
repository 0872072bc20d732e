#pragma once
// The one road every library alert takes: it puts a real modal alert on screen (answerable
// through the driver like any other) and keeps a record of it that tests and the app host read.

#include <memory>
#include <string>
#include <vector>

#include "ui/AlertView.h"

struct VQAlertRecord {
    std::string title;  // "" for an alert without a title
    std::string message;
    std::vector<std::string> buttons;
    bool firstIsCancel = false;  // buttons[0] is the cancel button (index 0 either way)
    int tag = 0;
};

class VQAlertRoute {
  public:
    // Shows the alert with the delegate as its receiver. On main it is on screen when this
    // returns; called elsewhere it is shown (and recorded) on main. Returns the alert when it
    // was shown at once.
    static ui::AlertViewPtr show(VQAlertRecord alert,
                                 const std::shared_ptr<ui::AlertViewDelegate>& delegate = nullptr);
    static std::vector<VQAlertRecord> shown();
    static void clearShown();
};
