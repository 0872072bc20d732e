#pragma once
// The 爱车 tab: the car and its surroundings. Every row opens a scene of the same name except
// 紧急救援, which opens a rescue page by class: RescueViewController for a logged-in user,
// VQRescueController otherwise. Only 导航 and 紧急救援 open without login.

#include "app/VQBaseTableViewController.h"

class VQCarController : public VQBaseTableViewController {
  public:
    static constexpr const char* kSceneId = "VQCarController";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void initData();
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;
    // The scene named by the title, behind the login gate unless it is "导航".
    void pushVC(const std::string& title);
    // The rescue page with the journal event "ac02"; no row calls it.
    void rescue();

  private:
    void openRescue();
};

// What the three menus share: a tab's title, images and the journal events of each appearance.
struct MenuTab {
    const char* title;
    const char* image;
    const char* selectedImage;
    const char* firstEvent;
    const char* secondEvent;
};
// Sets the images of the page's navigation stack's tab item, and the page's title.
void applyMenuTab(ui::Page& page, const MenuTab& tab);
