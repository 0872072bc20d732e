#pragma once
// The home tab's page (scene "HomePageViewController", root of tab 0). The upper half is the
// driving-score panel filled from the car's latest report (105/1); the lower half the paged
// grid of menu tiles from "MAIN_MENU" with their badges (104/9) and the add tile; a tap on a
// tile opens its page through the gates of home::decideTap. The last good report is kept in
// connection/'s holder for the trip analysis. Loaded once; a pull re-asks only the vehicle data.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection/defaultScoketDelegate.h"
#include "foundation/Notifications.h"
#include "home/BJGridItem.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Page.h"
#include "ui/RefreshControl.h"
#include "ui/ScrollView.h"
#include "widgets/MyButton.h"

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
    std::weak_ptr<ui::ImageView> backgroundImageView, roundBackgroundImageView, gasImageView, arrowImageView,
        littleRoundImageView;
    std::weak_ptr<ui::Label> totalMileage, currentOilWearWords, oilWearLabel, oilUnitLabel, currentOilWear,
        wordsLabel, lastPercent, rankLabel, evaluationLabel;
    std::weak_ptr<ui::Label> rapidAccelerationLabel, sharpTurnLabel, rapidBrakeLabel;
    std::weak_ptr<ui::Label> RapidAccelerationTimes, SharpTurnTimes, RapidBrakeTimes;
    std::weak_ptr<ui::Button> detailAnalysisButton;
    std::vector<std::shared_ptr<ui::ImageView>> starLevel;  // exactly five
    std::vector<std::shared_ptr<ui::View>> indexViews;      // three boxes
    std::vector<std::shared_ptr<ui::Label>> labels;         // a third label per box
    std::weak_ptr<ui::PageControl> myPageControl;
    std::weak_ptr<BJGridItem> addButton;
    std::weak_ptr<ui::BarButtonItem> leftBarButtonItem, rigthBarButtonItem;

    // ---- state ----
    std::shared_ptr<MyImageView> redPointImageView;
    std::vector<std::string> itmeNames;
    std::optional<fnd::Value> indexArray;
    bool existSkinver = false;
    std::optional<std::vector<std::string>> mainMenuArray;  // nothing: "MAIN_MENU" was missing
    ui::Rect myFrame;
    bool isEditing = false;
    std::vector<std::shared_ptr<BJGridItem>> gridItems;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Set-up steps of a later feature; empty here.
    void startLocationService() {}
    void addSmallMonkey() {}
    void downLoadPics() {}
    void addNotification() {}

    void addRefesh();
    bool isRefreshing() const;
    void beginRefreshing();
    void endRefreshing();
    void leftBarButtonClick();
    void rightBarButtonClick();

    // ---- the panel ----
    void initView();
    void fillDrivingPanel(const fnd::Value& reply);
    void buttonClick();

    // ---- the grid ----
    void addPageController();
    void addMenu();
    void AddbuttonWithName(const std::string& name, int badge, bool save);
    void addMenuButton(const fnd::Notification& n);
    void deleteMenuButton(const fnd::Notification& n);
    void handleSingleTap();
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    void gridItemDidClicked(BJGridItem& item) override;
    void gridItemDidEnterEditingMode(BJGridItem& item) override;
    void gridItemDidDeleted(BJGridItem* item, long index) override;
    void gridItemDidMoved(BJGridItem&, ui::Point, ui::GestureRecognizer&) override {}
    void gridItemDidEndMoved(BJGridItem&, ui::Point, ui::GestureRecognizer&) override {}

    // ---- the socket ----
    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override;
    void writeTimeOut() override;

  private:
    // The vehicle-data request; false when it ended in the alert that no unit is bound.
    bool requestVehicleData();
    void refreshPulled();
    void applyBadges();
    void pushHidingTabBar(const ui::PagePtr& page, bool animated = true);
    ui::PagePtr scene(const std::string& identifier) const;
    void storeMainMenu();

    std::shared_ptr<ui::RefreshControl> refresh_;
};

// Registers the home scene in the storyboard "Main" and the forced logout's refresh stop.
void registerHomeScenes();
