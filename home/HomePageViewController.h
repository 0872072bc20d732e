#pragma once
// The home tab's page (scene "HomePageViewController", root of tab 0). The upper half is the
// driving-score panel filled from the car's latest report (105/1); the lower half the paged
// grid of menu tiles from "MAIN_MENU" with their badges (104/9) and the add tile; a tap on a
// tile opens its page through the gates of home::decideTap. The last good report is kept in
// connection/'s holder for the trip analysis. Loaded once; a pull re-asks only the vehicle data.
// At load it also locates the user once (the city, then the day's reminder, 104/12) and asks
// for the skin, splash and animated-image packages (104/13). A login asks for nothing: the
// figures come at the next start or pull; a logout puts the panel back as it was before any.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection/defaultScoketDelegate.h"
#include "foundation/Notifications.h"
#include "home/BJGridItem.h"
#include "home/HomeRules.h"
#include "home/SkinPackages.h"
#include "kits/LocationManager.h"
#include "kits/MapKit.h"
#include "net/HttpClient.h"
#include "ui/AlertView.h"
#include "ui/AnimatedImageView.h"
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
                               public ui::ScrollViewDelegate,
                               public kits::LocationServiceReceiver,
                               public kits::GeoCodeSearchReceiver,
                               public ui::AlertViewDelegate {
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

    // ---- position, city and reminders ----
    std::unique_ptr<kits::LocationManager> locationManager;
    std::shared_ptr<kits::LocationService> locationService;
    std::shared_ptr<kits::GeoCodeSearch> searcher;
    std::string downloadURL;

    // ---- packages ----
    fnd::Value downLoadDic = fnd::Value::object();
    net::HttpTaskPtr downloadTask;  // the latest download
    int downloadsRunning = 0;
    std::weak_ptr<ui::ImageView> topImageView;
    std::weak_ptr<ui::Label> titleLabel;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void startLocationService();
    void didUpdateUserLocation(const kits::UserLocation& location) override;
    void didFailToLocateUser(const kits::KitError&) override {}
    void sendLocation();
    void onGetReverseGeoCodeResult(kits::GeoCodeSearch& searcher, const kits::ReverseGeoCodeResult& result,
                                   int errorCode) override;
    void queryReminders();
    void showReminder(const std::optional<fnd::Value>& reply);
    void alertView(ui::AlertView& alertView, int buttonIndex) override;

    void downLoadPics();
    void startDownload(const std::string& url, home::Package package, const std::string& version);
    void addSmallMonkey();
    static ui::ImagePtr reSizeImage(const ui::ImagePtr& image, ui::Size size);
    void removeTopImageViewFromSuperView();
    void addNotification();
    void addGif();
    void addTopGif();
    void removeGifImageViewFromSuperView(ui::GestureRecognizer& tap);

    void addRefesh();
    bool isRefreshing() const;
    void beginRefreshing();
    void endRefreshing();
    void leftBarButtonClick();
    void rightBarButtonClick();

    // ---- the panel ----
    void initView();
    void fillDrivingPanel(const fnd::Value& reply);
    // Back to what the panel shows before any report (after a logout).
    void clearDrivingPanel();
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
    // `report`: from a reply (skin backdrop); otherwise the scene's plain backdrop.
    void showPanel(const home::PanelFill& fill, bool report);
    void refreshPulled();
    void applyBadges();
    void pushHidingTabBar(const ui::PagePtr& page, bool animated = true);
    ui::PagePtr scene(const std::string& identifier) const;
    void storeMainMenu();
    // Scrolls the tiles to that page (the last one when it is gone) and lights its dot.
    void showTilePage(int page);
    void packagesReply(const fnd::Bytes& body);

    std::shared_ptr<ui::RefreshControl> refresh_;
};

// Registers the home scene in the storyboard "Main" and the forced logout's refresh stop.
void registerHomeScenes();
