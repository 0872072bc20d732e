#pragma once
// The application's delegate: the start-up sequence, the lifecycle callbacks, the push and URL
// callbacks, the own window with the tab bar root, the splash, the settings-bundle defaults and
// the object store saved at termination.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CoreDataStack.h"
#include "app/PushPayload.h"
#include "app/VQRootViewController.h"
#include "connection/AppKeys.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"
#include "kits/MapKit.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Gestures.h"
#include "ui/Window.h"
#include "widgets/TileSkinLatch.h"

// Deployment settings of the share kit and the push channel.
namespace appsettings {
inline constexpr const char* kShareRedirectAddress = "shareRedirectAddress";
inline constexpr const char* kWeChatAppId = "weChatAppId";
inline constexpr const char* kWeChatAppSecret = "weChatAppSecret";
inline constexpr const char* kQqAppId = "qqAppId";
inline constexpr const char* kQqAppKey = "qqAppKey";
inline constexpr const char* kPushApiKey = "pushApiKey";
}  // namespace appsettings

// The launch options' entry holding the payload of a notification the app was started from.
inline constexpr const char* kLaunchOptionsRemoteNotificationKey = "remoteNotification";

// A package built without the settings bundle, one of its pages, or a child page's name. Ends
// the start: it cannot come from user input.
class SettingsBundleFault : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

class AppDelegate : public ui::ApplicationDelegate,
                    public ui::AlertViewDelegate,
                    public kits::MapGeneralReceiver,
                    public TileSkinLatch,
                    public std::enable_shared_from_this<AppDelegate> {
  public:
    // How long a payload that arrived in the background waits for the tab bar before its action
    // is dropped.
    static constexpr double kPushActionWaitLimit = 60;
    static constexpr double kPushActionLookInterval = 0.5;

    // The delegate of the running application, if it is one of ours.
    static std::shared_ptr<AppDelegate> shared();

    // ---- fields other pages read ----
    // The storyboard's window, or the own window with the tab bar root.
    ui::WindowPtr window;
    std::shared_ptr<VQRootViewController> viewController;
    std::shared_ptr<kits::MapManager> mapManager;
    // The home page captures the skin of this run once through these.
    bool isFirstInitButtonImage = false;
    std::string skinStr;
    bool isFirstInitButtonImageSet() const override { return isFirstInitButtonImage; }
    void setFirstInitButtonImage(bool set) override { isFirstInitButtonImage = set; }
    const std::string& skinString() const override { return skinStr; }
    void setSkinString(std::string skin) override { skinStr = std::move(skin); }
    // The latest push payload.
    long type = 0;
    fnd::Value infoId;  // null when the payload had none
    std::string urlStr;
    // The journal upload at background entry; installed by the journal uploader.
    std::function<void(ui::Application&)> backgroundJournalUpload;

    // ---- lifecycle ----
    bool applicationDidFinishLaunchingWithOptions(ui::Application& app, const fnd::Value& options) override;
    void applicationWillResignActive(ui::Application& app) override;
    void applicationDidEnterBackground(ui::Application& app) override;
    void applicationWillEnterForeground(ui::Application&) override {}
    void applicationDidBecomeActive(ui::Application&) override {}
    void applicationWillTerminate(ui::Application& app) override;

    // ---- push and URLs ----
    void applicationDidRegisterUserNotificationSettings(ui::Application& app, int types) override;
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application& app,
                                                                     const std::string& token) override;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application& app,
                                                                     const std::string& error) override;
    void applicationDidReceiveRemoteNotification(ui::Application& app, const fnd::Value& userInfo) override;
    void applicationDidReceiveRemoteNotification(ui::Application& app, const fnd::Value& userInfo,
                                                 std::function<void(int)> completionHandler) override;
    void applicationDidReceiveLocalNotification(ui::Application& app,
                                                const fnd::Value& notification) override;
    bool applicationHandleOpenURL(ui::Application& app, const std::string& url) override;
    bool applicationOpenURL(ui::Application& app, const std::string& url,
                            const std::string& sourceApplication, const fnd::Value& annotation) override;
    // The push alert's answer: "查看详情" performs the payload's action.
    void alertView(ui::AlertView& alertView, int buttonIndex) override;
    // 1 posts "PUSH_MESSAGE", 2 "PUSH_ACTIVITY", 3 opens `urlStr`; anything else does nothing.
    void actionWithIndex(long index);
    // Schedules a local notification 5 seconds ahead (a developer's check; nothing calls it).
    void testLocalNotifi();

    // ---- start-up pieces ----
    void initMainViewOrder();
    bool addSkipBackupAttributeToItemAtURL(const std::string& path);
    std::string applicationDocumentsDirectory() const;
    void registerDefaultsFromSettingsBundle();
    // The defaults of a settings page and, recursively, its child pages. Throws
    // SettingsBundleFault for a broken package.
    fnd::Value defaultsFromPlistNamed(const std::string& name);
    void setViewOwnControllers();
    void addADImageView();
    void removeAddImageViewFromSuperView(ui::GestureRecognizer& recognizer);

    // ---- the object store ----
    const coredata::ManagedObjectModel& managedObjectModel();
    std::shared_ptr<coredata::PersistentStoreCoordinator> persistentStoreCoordinator();
    std::shared_ptr<coredata::ManagedObjectContext> managedObjectContext();
    void saveContext();

    // ---- map kit ----
    void onGetNetworkState(int state) override;

  private:
    fnd::Value defaultsFromPlist(const std::string& name, std::vector<std::string>& open);
    void waitForTabBarThenAct();
    bool tabBarIsUp() const;

    std::optional<coredata::ManagedObjectModel> model_;
    std::shared_ptr<coredata::PersistentStoreCoordinator> coordinator_;
    std::shared_ptr<coredata::ManagedObjectContext> context_;
    // The one payload waiting for the tab bar: a newer payload replaces its wait.
    fnd::TimerPtr pushWaitTimer_;
};
