#pragma once
// The tab bar root of the app's own window (used when a skin package is installed): the four
// tabs 首页, 爱车, 预约查询 and 我的, each a navigation stack whose root is the tab's page from the
// storyboard "Main", with the skin's tab icons.

#include <memory>
#include <string>
#include <vector>

#include "ui/NavigationStack.h"
#include "ui/TabBarController.h"

class VQRootViewController : public ui::Page, public ui::TabBarControllerDelegate {
  public:
    struct Tab {
        const char* title;
        const char* sceneId;
        const char* skinImage;
    };
    // In tab order.
    static const std::vector<Tab>& tabs();

    // Makes the root with its tab bar controller as child and itself as that controller's
    // receiver (it answers none of the receiver's questions).
    static std::shared_ptr<VQRootViewController> create();

    void loadView() override;
    void viewDidLoad() override;

    // Instantiates the four tab pages, titles them and wraps each in a navigation stack.
    void initControllers();
    // Gives the stack at `index` a new tab item with the title and the two images; an index
    // outside the tabs changes nothing.
    void setItemImage(const ui::ImagePtr& image, const ui::ImagePtr& highlightedImage,
                      const std::string& title, long index);

    const ui::TabBarControllerPtr& tabBarController() const { return tabBarController_; }
    const std::vector<ui::NavigationStackPtr>& controllersArray() const { return controllersArray_; }
    std::shared_ptr<ui::TabBar> tabBar() const { return tabBarController_->tabBar(); }

  private:
    ui::TabBarControllerPtr tabBarController_ = ui::TabBarController::create();
    std::vector<ui::NavigationStackPtr> controllersArray_;
};

// The skin folder "skinVer" in the caches folder, with a trailing "/".
std::string skinFolderPath();
