#pragma once
// A page for a user who is not logged in, reached only through the storyboard: its one active
// element is the button that calls the brand's hotline (the deployment setting
// "serviceHotline").

#include <memory>

#include "ui/Button.h"
#include "ui/Page.h"

class unLoginViewController : public ui::Page {
  public:
    static constexpr const char* kSceneId = "unLoginViewController";

    // The scene's own layout: the call button, outlet "phoneNo", action "help:".
    void loadView() override;
    void viewDidLoad() override;
    // Asks the system to open "tel://<hotline>"; whether it could is not shown.
    void help(ui::Control& sender);

    ui::ButtonPtr phoneNo() const { return phoneNo_.lock(); }

  private:
    std::weak_ptr<ui::Button> phoneNo_;
};
