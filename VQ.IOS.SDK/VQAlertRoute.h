#pragma once
// The one road every library alert takes. Until the modal alert view is wired in, an alert is
// recorded here (title, message, buttons) where tests and the app host can read it.

#include <string>
#include <vector>

struct VQAlertRecord {
    std::string title;  // "" for an alert without a title
    std::string message;
    std::vector<std::string> buttons;
};

class VQAlertRoute {
  public:
    // Shows a system alert. Call on the main thread.
    static void show(VQAlertRecord alert);
    static std::vector<VQAlertRecord> shown();
    static void clearShown();
};
