#pragma once
// The one road every library alert takes. The core knows no views: it keeps the record of each
// alert shown (tests and the app host read it) and hands the alert to the presenter the app
// installed at start-up for this runtime, which puts a real modal alert on screen.

#include <memory>
#include <string>
#include <vector>

struct VQAlertRecord {
    std::string title;  // "" for an alert without a title
    std::string message;
    std::vector<std::string> buttons;
    bool firstIsCancel = false;  // buttons[0] is the cancel button (index 0 either way)
    int tag = 0;
};

// Puts an alert on screen; called on main.
class VQAlertPresenter {
  public:
    virtual ~VQAlertPresenter() = default;
    virtual void present(const VQAlertRecord& alert) = 0;
};

class VQAlertRoute {
  public:
    // Shows the alert through the installed presenter. On main it is on screen when this
    // returns; called elsewhere it is shown (and recorded) on main. Without a presenter the
    // alert is logged and dropped, and not recorded as shown.
    static void show(VQAlertRecord alert);
    // The same through the given presenter (one that sends the answer somewhere of its own).
    static void show(VQAlertRecord alert, std::shared_ptr<VQAlertPresenter> presenter);
    // The presenter of the installed runtime; set at start-up, replaced by a later call.
    static void setPresenter(std::shared_ptr<VQAlertPresenter> presenter);
    static std::shared_ptr<VQAlertPresenter> presenter();

    static std::vector<VQAlertRecord> shown();
    static void clearShown();
};
