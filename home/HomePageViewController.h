#pragma once
// The home tab's page (scene "HomePageViewController", root of tab 0). The upper half is the
// driving-score panel filled from the car's latest report (105/1); the lower half the paged
// grid of menu tiles from "MAIN_MENU" with their badges (104/9) and the add tile; a tap on a
// tile opens its page through the gates of home::decideTap. The last good report is kept in
// connection/'s holder for the trip analysis. Loaded once; a pull re-asks only the vehicle data.
// At load it also locates the user once (the city, then the day's reminder, 104/12) and asks
// for the skin, splash and animated-image packages (104/13). A login while the page is loaded
// asks for the new account's figures as a load does; a logout puts the panel back as it was
// before any and drops the reports still on their way to the previous account.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection/defaultScoketDelegate.h"
#include "foundation/Notifications.h"
#include "home/BJGridItem.h"
#include "home/HomeDrivingPanel.h"
#include "home/HomePackages.h"
#include "home/HomeReminders.h"
#include "home/HomeTileGrid.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/Page.h"
#include "ui/RefreshControl.h"
#include "ui/ScrollView.h"
#include "widgets/MyButton.h"

// The page keeps its life cycle, the bar buttons, the pull and the replies; the panel, the
// tiles, the reminders and the packages are objects of their own that it owns and forwards to.
class HomePageViewController : public ui::Page,
                               public defaultScoketDelegate,
                               public BJGridItemDelegate,
                               public ui::ScrollViewDelegate {
  public:
    static constexpr const char* kSceneId = "HomePageViewController";

    // The last good 105/1 body this page received; nothing before it and after a logout.
    static std::optional<fnd::Bytes> getMainData();
    // The user's city; nothing until it is known.
    static std::optional<std::string> getcurrentCity();

    // ---- outlets (made in loadView with their design frames) ----
    std::weak_ptr<ui::ScrollView> myscrollView;
    std::weak_ptr<ui::ScrollView> secondScrollView;
    std::weak_ptr<ui::BarButtonItem> leftBarButtonItem, rigthBarButtonItem;
    std::weak_ptr<ui::Label> titleLabel;
    std::shared_ptr<MyImageView> redPointImageView;

    std::vector<std::string> itmeNames;
    bool existSkinver = false;

    // The page's parts.
    HomeDrivingPanel& panel() { return panel_; }
    HomeTileGrid& grid() { return grid_; }
    HomeReminders& reminders() { return *reminders_; }
    HomePackages& packages() { return *packages_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- position, city and reminders ----
    void startLocationService() { reminders_->startLocationService(); }
    void sendLocation() { reminders_->sendLocation(); }
    void queryReminders() { reminders_->queryReminders(); }
    void showReminder(const std::optional<fnd::Value>& reply) { reminders_->showReminder(reply); }
    void alertView(ui::AlertView& alert, int index) { reminders_->alertView(alert, index); }

    // ---- packages ----
    void downLoadPics() { packages_->downLoadPics(); }
    void addSmallMonkey();
    void addNotification() { packages_->addNotification(); }
    void addGif() { packages_->addGif(); }
    void addTopGif() { packages_->addTopGif(); }
    void removeTopImageViewFromSuperView() { packages_->removeTopImageViewFromSuperView(); }

    void addRefesh();
    bool isRefreshing() const { return refresh_ && refresh_->isRefreshing(); }
    void beginRefreshing() {
        if (refresh_) refresh_->beginRefreshing();
    }
    void endRefreshing() {
        if (refresh_) refresh_->endRefreshing();
    }
    void leftBarButtonClick();
    void rightBarButtonClick();

    // ---- the panel ----
    void initView();
    void fillDrivingPanel(const fnd::Value& reply) { showPanel(home::panelFill(reply), true); }
    // Back to what the panel shows before any report (after a logout).
    void clearDrivingPanel() { showPanel(home::initialPanel(), false); }
    // The login and logout broadcasts.
    void userLoggedIn();
    void userLoggedOut();
    void buttonClick();

    // ---- the grid ----
    void addPageController() { grid_.addPageController(*view()); }
    void addMenu();
    void AddbuttonWithName(const std::string& name, int badge, bool save) {
        grid_.AddbuttonWithName(name, badge, save);
    }
    void addMenuButton(const fnd::Notification& n) { grid_.addMenuButton(n); }
    void deleteMenuButton(const fnd::Notification& n) { grid_.deleteMenuButton(n); }
    void handleSingleTap();
    void scrollViewDidScroll(ui::ScrollView& scrollView) override { grid_.scrolled(scrollView); }

    void gridItemDidClicked(BJGridItem& item) override;
    void gridItemDidEnterEditingMode(BJGridItem&) override { grid_.enterEditing(); }
    void gridItemDidDeleted(BJGridItem*, long index) override { grid_.deleteTile(index); }
    void gridItemDidMoved(BJGridItem&, ui::Point, ui::GestureRecognizer&) override {}
    void gridItemDidEndMoved(BJGridItem&, ui::Point, ui::GestureRecognizer&) override {}

    // ---- the socket ----
    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError&) override { endRefreshing(); }
    void readTimeOut() override { endRefreshing(); }
    void writeTimeOut() override { endRefreshing(); }

  private:
    // The vehicle-data request; false when it ended in the alert that no unit is bound.
    bool requestVehicleData();
    // The request with the refresh indicator shown until its outcome, as a pull runs it.
    void refreshVehicleData();
    // `report`: from a reply (skin backdrop); otherwise the scene's plain backdrop.
    void showPanel(const home::PanelFill& fill, bool report);
    void refreshPulled();
    void pushHidingTabBar(const ui::PagePtr& page, bool animated = true);
    ui::PagePtr scene(const std::string& identifier) const;
    // The skin's bar buttons in place of the plain ones.
    void addSkinBarButtons();

    HomeDrivingPanel panel_;
    HomeTileGrid grid_;
    std::shared_ptr<HomeReminders> reminders_ = std::make_shared<HomeReminders>();
    std::shared_ptr<HomePackages> packages_ = std::make_shared<HomePackages>();
    std::shared_ptr<ui::RefreshControl> refresh_;
};

// Registers the home scene in the storyboard "Main" and the forced logout's refresh stop.
void registerHomeScenes();
