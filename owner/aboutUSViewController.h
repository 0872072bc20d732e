#pragma once
// "关于我们": the logo, a short text about the app, the current version and a pill-shaped
// button that dials the service hotline.

#include <memory>

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class aboutUSViewController : public VQPage {
  public:
    static constexpr const char* kSceneId = "关于我们";

    std::weak_ptr<ui::Label> versionLabel, content;
    std::weak_ptr<ui::ImageView> logo;
    std::weak_ptr<ui::Button> phoneButton;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void backTolast() override;
    // Each tap adds one more zero-frame web view that loads the dial address.
    void call();

  private:
    void addOutlets();
};
