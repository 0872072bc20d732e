#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "LaunchFixture.h"
#include "VQ.IOS.SDK/VQApns.h"
#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "app/OpenViewController.h"
#include "connection/AppKeys.h"
#include "connection/DeploymentKeys.h"
#include "connection/MemberProfile.h"
#include "connection/SessionKeys.h"
#include "connection/scoketDelegate.h"
#include "foundation/Deployment.h"
#include "foundation/Device.h"
#include "foundation/Log.h"
#include "foundation/Notifications.h"
#include "foundation/RunLoop.h"
#include "home/HomeRules.h"
#include "home/SkinPackages.h"
#include "kits/MapKit.h"
#include "kits/Navigation.h"
#include "kits/PushChannel.h"
#include "kits/Sharing.h"
#include "ui/Button.h"
#include "ui/DriverTables.h"
#include "ui/ImageView.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"
#include "widgets/UIButtonCountDown.h"

namespace {

using apptest::AppTest;
using Strings = std::vector<std::string>;

// Index of the first log line containing `part`; -1 when none.
long logIndex(const std::string& part) {
    // The first match counts, so a text logged more than once is judged by its earliest line.
    // Tests compare the result with 0 to tell present from absent.
    auto lines = fnd::Runtime::current().log().lines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(part) != std::string::npos) return static_cast<long>(i);
    return -1;
}

Strings ops(const kits::CallRecord& record) {
    return record.ops();
}

// Each list of operations is compared whole, so a missing, extra or reordered kit call fails the
// test just as a wrong argument does.
TEST_F(AppTest, FirstStartRegistersDefaultsWritesFirstRunValuesAndCallsTheKitsInOrder) {
    launch();
    auto& store = fnd::defaults();

    // Only the four server keys come from the settings bundle, and none of them is stored.
    EXPECT_EQ(store.stringForKey(scoketDelegate::kHostKey), "127.0.0.1");
    EXPECT_EQ(store.integerForKey(scoketDelegate::kPortKey), 9001);
    EXPECT_EQ(store.stringForKey(VQHTTPRequest::kHostKey), "127.0.0.1");
    EXPECT_EQ(store.integerForKey(VQHTTPRequest::kPortKey), 9002);
    // The lookups above also see registered defaults, while the snapshot holds only what was
    // really written. Checking both tells a registered key from a stored one.
    auto stored = store.storedSnapshot();
    for (const char* key : {scoketDelegate::kHostKey, scoketDelegate::kPortKey, VQHTTPRequest::kHostKey,
                            VQHTTPRequest::kPortKey})
        EXPECT_FALSE(stored.contains(key)) << key;
    // has() must be false here, so these keys have neither a stored value nor a registered one. A
    // first start therefore counts as logged out and without a skin or splash.
    for (const char* key :
         {session::kLoggedInKey, loginByVin::kKorvionIsLogin, home::kSkinVerKey, home::kSplashVerKey})
        EXPECT_FALSE(store.has(key)) << key;
    // "Second" is written by the launch page once the guide shows, never registered.
    EXPECT_EQ(stored[OpenViewController::kSecondKey], "YES");

    EXPECT_EQ(stored[appkeys::kMainMenu],
              fnd::Value::array({"行程分析", "车辆状态", "车辆位置", "违章查询"}));
    for (const char* key : {appkeys::kUpdataVersionWarnning, appkeys::kActivityWarnning,
                            appkeys::kVolationWarnning, appkeys::kFlowWarnning, appkeys::kSuspenMenu})
        EXPECT_EQ(stored[key], 1) << key;
    EXPECT_EQ(stored[VQApns::kDeviceTokenKey], "");
    EXPECT_GE(store.flushCount(), 1);  // the first-run values are on disk at once

    auto& app = ui::Application::shared();
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(app.calls(),
              (Strings{"launch", "registerUserNotificationSettings 7", "setApplicationIconBadgeNumber 0"}));
    // Remote registration is the answer to the settings being delivered, not part of the launch:
    // the exact list above does not contain it yet, and only this delivery makes it the last call.
    app.deliverNotificationSettings(7);
    EXPECT_EQ(app.calls().back(), "registerForRemoteNotifications");

    EXPECT_EQ(ops(kits::shareStandIn().calls),
              (Strings{"setAppKey", "openSingleSignOn", "setWechatApp", "setQQApp", "setWechatMessageType"}));
    // The indexes below follow the order just checked, so share[0] is setAppKey and share[4] is
    // setWechatMessageType. Expected values that are settings are read through fnd::setting, so
    // the test follows the deployment in use.
    auto share = kits::shareStandIn().calls.all();
    EXPECT_EQ(share[0].args, fnd::Value::array({fnd::setting(deployment::kSharingAppKey)}));
    EXPECT_EQ(share[1].args, fnd::Value::array({"sina", ""}));
    const auto redirect = fnd::setting(appsettings::kShareRedirectAddress);
    EXPECT_EQ(share[2].args, fnd::Value::array({fnd::setting(appsettings::kWeChatAppId),
                                                fnd::setting(appsettings::kWeChatAppSecret), redirect}));
    EXPECT_EQ(share[3].args, fnd::Value::array({fnd::setting(appsettings::kQqAppId),
                                                fnd::setting(appsettings::kQqAppKey), redirect}));
    EXPECT_EQ(share[4].args, fnd::Value::array({2}));
    EXPECT_EQ(ops(kits::mapKitStandIn().calls), (Strings{"MapManager.start"}));
    EXPECT_EQ(ops(kits::navigationStandIn().calls),
              (Strings{"initServices", "stopServices", "startServicesAsync"}));
    // Index 2 is startServicesAsync, the last of the three navigation calls checked above.
    EXPECT_EQ(kits::navigationStandIn().calls.all()[2].args, fnd::Value::array({false, false}));
    // The start-up registers the push channel before the launch page loads and asks for its
    // channel binding.
    EXPECT_EQ(ops(kits::pushStandIn().calls), (Strings{"registerChannel", "bindChannel"}));
    auto push = kits::pushStandIn().calls.named("registerChannel");
    ASSERT_EQ(push.size(), 1u);
    // The first argument is the launch options, null here because launch() was given none. The
    // notification test further down finds its payload in the same place.
    EXPECT_EQ(push[0].args,
              fnd::Value::array({nullptr, fnd::setting(appsettings::kPushApiKey), 1, "", "", "", true}));

    // The steps' own log lines come in the start-up's order.
    std::vector<long> order{logIndex("url = "), logIndex("defaultsFromPlistNamed"),
                            logIndex("device ======="), logIndex("联网成功")};
    // A text that is never logged gives -1. In the middle, as in {3, -1, 8, 9}, that breaks the
    // sorting, but at the front {-1, 4, 8, 9} is still sorted. The check on front() closes that
    // gap.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << ::testing::PrintToString(order);
    EXPECT_GE(order.front(), 0);
    EXPECT_GE(logIndex("Error excluding skinVer from backup"), 0);  // no skin downloaded yet

    // No skin: the storyboard's launch page is shown with its guide; its last page presents
    // the tab bar.
    auto root = driver.keyWindow()->rootViewController();
    EXPECT_TRUE(std::dynamic_pointer_cast<::OpenViewController>(root));
    EXPECT_FALSE(driver.visibleTabBarController());
    auto guide = driver.find<ui::ScrollView>("mySV");
    ASSERT_TRUE(guide);
    // Pages count from 0, so the last one is kGuidePages - 1. The tab bar must not show until the
    // button on that page is tapped.
    ASSERT_TRUE(ui::drive::swipeToPage(driver, guide, OpenViewController::kGuidePages - 1));
    ASSERT_TRUE(driver.tap("guide_3"));
    driver.settle();
    ASSERT_TRUE(driver.visibleTabBarController());
    EXPECT_EQ(driver.visibleTabBarController()->viewControllers().size(), 4u);

    // Seen once: the store holds it, and nothing registered stands behind it.
    store.remove(OpenViewController::kSecondKey);
    EXPECT_FALSE(store.has(OpenViewController::kSecondKey));
}

// The first-run values may be written only where nothing is stored yet, or each start would undo
// the user's choices. The device token is the exception and is emptied on every start.
TEST_F(AppTest, SecondStartKeepsTheUsersValuesAndClearsTheDeviceToken) {
    launch();
    auto& store = fnd::defaults();
    // The new values differ from the first-run ones, one menu entry instead of four and 0 instead
    // of 1, so a start that wrote the defaults again would show up.
    store.set(appkeys::kMainMenu, fnd::Value::array({"违章查询"}));
    store.set(appkeys::kFlowWarnning, 0);
    store.set(VQApns::kDeviceTokenKey, "left over");
    store.synchronize();

    restart();
    // The store is fetched again after the restart instead of being read through the reference
    // taken before it.
    auto& again = fnd::defaults();
    EXPECT_EQ(again.arrayForKey(appkeys::kMainMenu), fnd::Value::array({"违章查询"}));
    EXPECT_EQ(again.integerForKey(appkeys::kFlowWarnning), 0);
    EXPECT_EQ(again.integerForKey(appkeys::kUpdataVersionWarnning), 1);
    EXPECT_EQ(again.stringForKey(VQApns::kDeviceTokenKey), "");
    EXPECT_EQ(again.stringForKey(scoketDelegate::kHostKey), "127.0.0.1");  // registered again
    // The guide was seen on the first start: the launch page waits, then shows the tab bar.
    EXPECT_FALSE(driver.find("mySV"));
    // With the guide already seen, nothing is presented until the full kLaunchWait has passed, so
    // the same question has to be asked before and after the time moves on.
    EXPECT_FALSE(driver.visibleTabBarController());
    driver.advance(OpenViewController::kLaunchWait);
    driver.settle();
    EXPECT_TRUE(driver.visibleTabBarController());
}

// The skin's own root page is used only for a version above 1.0. "1" and "1.0" both stay on the
// launch page while "1.01" is enough to leave it, and an empty or absent version counts as no
// skin.
TEST_F(AppTest, StoredSkinVersionChoosesTheWindow) {
    struct Case {
        const char* skinVer;  // nullptr: absent
        bool ownWindow;
    };
    for (const auto& c : std::vector<Case>{
             {nullptr, false}, {"", false}, {"1", false}, {"1.0", false}, {"1.01", true}, {"2", true}}) {
        auto& store = fnd::defaults();
        if (c.skinVer)
            store.set(home::kSkinVerKey, c.skinVer);
        else
            store.remove(home::kSkinVerKey);
        store.set(OpenViewController::kSecondKey,
                  "YES");  // past the guide, so a launch page presents after its wait
        store.synchronize();
        restart();
        // The wait runs in every case, also where a skin is expected, so that a launch page shown
        // by mistake would have time to present its tab bar and be counted below.
        driver.advance(OpenViewController::kLaunchWait);
        driver.settle();
        const std::string label = c.skinVer ? c.skinVer : "(absent)";
        auto keyRoot = driver.keyWindow()->rootViewController();
        EXPECT_EQ(delegate->window, driver.keyWindow()) << label;
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<VQRootViewController>(keyRoot)), c.ownWindow)
            << label;
        // The delegate's viewController is the window's root only on the skin road. Comparing with
        // ownWindow checks both directions in one line.
        EXPECT_EQ(delegate->viewController == keyRoot, c.ownWindow) << label;
        // Only a shown launch page goes on to present the storyboard's tab bar.
        auto made = ui::SceneRegistry::named("Main")->instantiated();
        // The count belongs to one start: the first four cases each expect exactly 1, which could
        // not hold if the list went on growing across restarts.
        EXPECT_EQ(std::count(made.begin(), made.end(), "MAIN_TABBAR"), c.ownWindow ? 0 : 1) << label;
        if (c.ownWindow) {
            EXPECT_EQ(ui::Application::shared().windows().size(), 1u) << label;
            auto home = delegate->viewController->tabBarController()->selectedViewController();
            EXPECT_EQ(std::dynamic_pointer_cast<ui::NavigationStack>(home)->topViewController()->title(),
                      "首页")
                << label;
        }
    }
}

// Version 8.0 is the first to use the newer registration call. "10.3.1" guards the comparison
// itself: as plain text it sorts before "8.0" and would pick the old call.
TEST_F(AppTest, SystemVersionChoosesTheNotificationRegistration) {
    struct Case {
        const char* version;
        const char* call;
    };
    for (const auto& c : std::vector<Case>{{"7.1", "registerForRemoteNotificationTypes 7"},
                                           {"8.0", "registerUserNotificationSettings 7"},
                                           {"10.3.1", "registerUserNotificationSettings 7"}}) {
        // The version has to be in place before the restart, since the start-up chooses the call
        // from it.
        fnd::device().systemVersion = c.version;
        restart();
        auto calls = ui::Application::shared().calls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.call), calls.end()) << c.version;
        // rfind with position 0 matches only at the start of the text, so this counts every call
        // beginning with "register". Exactly 1 means that the two ways exclude each other and that
        // no remote registration follows before the settings are delivered.
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const std::string& s) { return s.rfind("register", 0) == 0; }),
                  1)
            << c.version;
    }
}

TEST_F(AppTest, LaunchFromANotificationHandsThePayloadToThePushKit) {
    fnd::Value payload{{"infoType", "1"}, {"infoId", "88"}, {"aps", {{"alert", "新消息"}}}};
    launch(fnd::Value{{kLaunchOptionsRemoteNotificationKey, payload}});
    // The launch page loads, and asks for its channel binding, after the start-up.
    EXPECT_EQ(ops(kits::pushStandIn().calls),
              (Strings{"registerChannel", "handleNotification", "bindChannel"}));
    auto push = kits::pushStandIn().calls.all();
    // The channel registration gets the launch options as a whole, with the payload under its key,
    // while handleNotification gets only the payload taken out of them.
    EXPECT_EQ(push[0].args[0][kLaunchOptionsRemoteNotificationKey], payload);
    EXPECT_EQ(push[1].args[0], payload);
    // The line names the payload's keys, never its contents.
    const auto line = logIndex("从消息启动:");
    ASSERT_GE(line, 0);
    const auto text = fnd::Runtime::current().log().lines()[static_cast<size_t>(line)];
    // The payload has no errCode, so the summary says so and then lists the top-level keys in the
    // payload's order. The nested "alert" key is not listed.
    EXPECT_NE(text.find("no errCode, keys infoType, infoId, aps"), std::string::npos) << text;
    EXPECT_EQ(text.find("新消息"), std::string::npos) << text;
    // The action itself waits for the system to deliver the payload.
    EXPECT_TRUE(fnd::notifications().posted("PUSH_MESSAGE").empty());
}

TEST_F(AppTest, SplashCountsFiveSecondsOverTheLaunchPageAndPostsWhenItGoes) {
    // The splash needs its stored version before the launch, and its picture comes from the skin
    // folder. The two are independent: the next test has the version without the file.
    fnd::defaults().set(home::kSplashVerKey, "1.5");
    writeSkinFile("qd01.png");
    launch();
    auto window = driver.keyWindow();
    auto splash = window->findByName<ui::ImageView>("ADImageView");
    ASSERT_TRUE(splash);
    ASSERT_TRUE(splash->image());
    EXPECT_EQ(splash->image()->name(), "qd01.png");
    EXPECT_EQ(splash->frame(), window->bounds());
    // The splash is the last overlay, so it lies on top of the page, which is already in place as
    // the window's root underneath.
    EXPECT_EQ(window->overlays().back(), splash);
    EXPECT_TRUE(std::dynamic_pointer_cast<::OpenViewController>(window->rootViewController()));

    auto skip = splash->findByName<ui::Button>("skipButton");
    ASSERT_TRUE(skip);
    // The window is 320 wide, so the button starts at 320 - 40 - 10 = 270 and ends at 310, which
    // leaves 10 points to the right edge.
    EXPECT_EQ(skip->frame(), (ui::Rect{320 - 40 - 10, 30, 40, 40}));
    EXPECT_EQ(skip->currentTitle(), "   5\n 跳过");
    // The button only displays the count and takes no taps itself. Closing early works through a
    // tap on the splash, as the next test does.
    EXPECT_FALSE(skip->isUserInteractionEnabled());
    // The count starts at 5 and drops by one each second, so after 4 seconds it reads 1 and the
    // cover is still up. The fifth second removes it and posts the notification.
    driver.advance(4);
    EXPECT_EQ(skip->currentTitle(), "   1\n 跳过");
    EXPECT_TRUE(splash->superview());
    EXPECT_TRUE(fnd::notifications().posted(kAddGifNotification).empty());
    driver.advance(1);
    EXPECT_FALSE(splash->superview());
    EXPECT_EQ(fnd::notifications().posted(kAddGifNotification).size(), 1u);
}

// Closing the splash does not stop its count, so the notification is posted twice, and whatever
// listens for it has to cope with the second one.
TEST_F(AppTest, TappingTheSplashClosesItAtOnceAndTheCountPostsAgainLater) {
    fnd::defaults().set(home::kSplashVerKey, "2");
    fnd::defaults().set(home::kSkinVerKey, "2");
    launch();  // no qd01.png: a transparent cover that still takes the taps
    auto window = driver.keyWindow();
    EXPECT_TRUE(std::dynamic_pointer_cast<VQRootViewController>(window->rootViewController()));
    auto splash = window->findByName<ui::ImageView>("ADImageView");
    ASSERT_TRUE(splash);
    EXPECT_FALSE(splash->image());
    driver.advance(2);
    // The tap in the message runs only when the assertion has already failed, so a passing run
    // taps once.
    ASSERT_TRUE(driver.tap(splash)) << driver.tap(splash).reason;
    EXPECT_FALSE(splash->superview());
    EXPECT_EQ(fnd::notifications().posted(kAddGifNotification).size(), 1u);
    // 2 seconds before the tap and 3 after it make up the full 5, at which point the count ends
    // and posts although the splash is long gone.
    driver.advance(3);
    EXPECT_EQ(fnd::notifications().posted(kAddGifNotification).size(), 2u);
}

TEST_F(AppTest, LifecycleLogsUploadsAtBackgroundAndSavesTheStoreAtTermination) {
    launch();
    int uploads = 0;
    // The upload hook is replaced by a counter once the app is launched, so the test sees that
    // going to the background calls it exactly once.
    delegate->backgroundJournalUpload = [&](ui::Application&) { ++uploads; };
    driver.enterBackground();
    EXPECT_GE(logIndex("applicationWillResignActive"), 0);
    EXPECT_GE(logIndex("applicationDidEnterBackground"), 0);
    EXPECT_EQ(uploads, 1);

    const auto store = fnd::pathJoin(fnd::documentsDirectory(), "VOLMA.sqlite");
    EXPECT_FALSE(fnd::files::exists(store));  // made on first use only
    ui::Application::shared().deliverTerminate();
    EXPECT_GE(logIndex("applicationWillTerminate"), 0);
    EXPECT_TRUE(fnd::files::exists(store));
    // A negative index means that the line was never logged, so opening the store at termination
    // raised no error.
    EXPECT_LT(logIndex("Unresolved error"), 0);
    restart();
    ui::Application::shared().deliverTerminate();  // an existing store opens again
    EXPECT_LT(logIndex("Unresolved error"), 0);
}

TEST_F(AppTest, AStoreThatCannotOpenIsLoggedAndLeftAsItWas) {
    const auto store = fnd::pathJoin(fnd::documentsDirectory(), "VOLMA.sqlite");
    // 4096 bytes of 'x' lack the header that every SQLite file starts with, so the file exists but
    // cannot be opened as a database.
    const std::string junk(4096, 'x');
    fnd::files::writeAtomic(store, junk);
    launch();
    // The file is in place from before the launch, but the error is looked for after termination,
    // which is when the store gets opened.
    ui::Application::shared().deliverTerminate();
    const auto line = logIndex("Unresolved error");
    ASSERT_GE(line, 0);
    const auto text = fnd::Runtime::current().log().lines()[static_cast<size_t>(line)];
    // Domain, code, description and reason must all be in the one line found above, so a single
    // log entry is enough to diagnose the failure.
    EXPECT_NE(text.find("YOUR_ERROR_DOMAIN"), std::string::npos);
    EXPECT_NE(text.find("9999"), std::string::npos);
    EXPECT_NE(text.find("Failed to initialize the application's saved data"), std::string::npos);
    EXPECT_NE(text.find("There was an error creating or loading the application's saved data."),
              std::string::npos);
    // A failed open must neither delete nor recreate the file, so the bytes are compared with what
    // was written. The context stays null, and callers have to expect that.
    EXPECT_EQ(fnd::files::read(store), junk);
    EXPECT_FALSE(delegate->managedObjectContext());
}

TEST_F(AppTest, TheSkinFolderIsKeptOutOfBackups) {
    // The folder has to exist before the launch, because the exclusion is set on an existing
    // folder. The first test shows the other case, where its absence is logged as an error.
    fnd::files::createDirectories(skinFolder());
    launch();
    EXPECT_TRUE(fnd::files::isExcludedFromBackup(skinFolder()));
    EXPECT_LT(logIndex("Error excluding"), 0);
}

// The app against the local service, found only through the settings bundle's addresses: no
// address is stored and no host overrides it.
using BundleAddressTest = launchtest::LaunchTest;

TEST_F(BundleAddressTest, TheLaunchPageReachesTheServiceAtTheBundlesAddress) {
    ASSERT_TRUE(show());
    // The port comes from the registered defaults alone. If it were stored, the messages received
    // below would not prove that the bundle's address was used.
    EXPECT_FALSE(fnd::defaults().storedSnapshot().contains(scoketDelegate::kPortKey));
    EXPECT_EQ(received(msg::checkAppVersion).size(), 1u);
    EXPECT_EQ(received(msg::uploadPushChannel).size(), 1u);
}

TEST_F(BundleAddressTest, ASkinStartNeverLoadsTheLaunchPageAndSendsNothing) {
    fnd::defaults().set(home::kSkinVerKey, "2");
    // Even where the user has set the server in the settings app.
    fnd::defaults().set(scoketDelegate::kHostKey, "127.0.0.1");
    // The port is that of the running service, so any message the launch page might send would
    // arrive there and be caught by the loop below.
    fnd::defaults().set(scoketDelegate::kPortKey, static_cast<int>(service->socketPort()));
    EXPECT_FALSE(start());
    driver.advance(OpenViewController::kLaunchWait);
    driver.settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<VQRootViewController>(driver.keyWindow()->rootViewController()));
    // Only the home tab's own requests go out (badges, package versions with their handshake);
    // none of the launch page's.
    for (const auto& r : service->socket().received()) {
        // The loop limits what may be sent and does not demand anything: a start that sends no
        // message passes too.
        const auto type = r.header.messageType;
        const auto function = r.header.function;
        EXPECT_TRUE(msg::queryMenuBadges.is(type, function) || msg::querySkinVersions.is(type, function) ||
                    msg::fetchRandom.is(type, function))
            << static_cast<int>(type) << "/" << function;
    }
    // Asking for the channel binding is the launch page's work, so its absence is a second sign,
    // next to the scene count below, that the page was never loaded.
    EXPECT_TRUE(kits::pushStandIn().calls.named("bindChannel").empty());
    auto made = ui::SceneRegistry::named("Main")->instantiated();
    EXPECT_EQ(std::count(made.begin(), made.end(), scenes::kLaunch), 0);
}

}  // namespace
