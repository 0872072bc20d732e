/*
 * Carries the application from launch to termination. Start-up registers the kits and the settings
 * defaults, then reads the stored skin and splash versions to decide whether its own window and
 * the splash go up. A push payload is unpacked into urlStr, infoId and type, and actionWithIndex
 * works from these fields once the user answers an alert or a timer finds the tab bar on screen.
 * The object store is built on demand, context from coordinator from model, and is saved at
 * termination. The window has to exist before the splash is added, since the splash is a subview
 * of it.
 */
#include "app/AppDelegate.h"

#include <algorithm>

#include "VQ.IOS.SDK/VQApns.h"
#include "connection/BodySummary.h"
#include "connection/DeploymentKeys.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/Deployment.h"
#include "foundation/Device.h"
#include "foundation/Files.h"
#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/Notifications.h"
#include "foundation/Plist.h"
#include "foundation/UserDefaults.h"
#include "home/HomeRules.h"
#include "home/SkinPackages.h"
#include "kits/Navigation.h"
#include "kits/PushChannel.h"
#include "kits/Sharing.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "widgets/UIButtonCountDown.h"

namespace {

constexpr const char* kSettingsBundle = "Settings";
constexpr const char* kChildPaneType = "PSChildPaneSpecifier";
constexpr const char* kStoreFile = "VOLMA.sqlite";
constexpr const char* kModelName = "VOLMA";

// The skip button's colours: main at the end, count while counting.
const ui::Color kSplashMainColor = ui::Color::rgb255(84, 180, 98, 1.0);
const ui::Color kSplashCountColor = ui::Color::rgb255(153, 149, 157, 0.3);

// A stored version text counts when it is non-empty and above 1.0.
bool versionAboveOne(const std::string& text) {
    // The comparison is strict: a stored "1.0" gives false, "1.5" gives true.
    return !text.empty() && fnd::doubleValue(text) > 1.0;
}

std::string hexOf(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Read as unsigned, so that bytes from 0x80 up don't turn into negative indexes. The byte 0xAF
    // gives 10 for the high half and 15 for the low half, hence "af".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    return ui::Application::shared().delegateAs<AppDelegate>();
}

// ---- start-up ----

bool AppDelegate::applicationDidFinishLaunchingWithOptions(ui::Application& app, const fnd::Value& options) {
    // Downloaded skins can be fetched again, so they stay out of backups.
    addSkipBackupAttributeToItemAtURL(skinFolderPath());

    kits::SocialShare::setAppKey(fnd::setting(deployment::kSharingAppKey));
    kits::SocialShare::openSingleSignOn(kits::sharePlatforms::sina, "");
    // One redirect address serves both the WeChat and the QQ set-up.
    const auto redirect = fnd::setting(appsettings::kShareRedirectAddress);
    kits::SocialShare::setWechatApp(fnd::setting(appsettings::kWeChatAppId),
                                    fnd::setting(appsettings::kWeChatAppSecret), redirect);
    kits::SocialShare::setQQApp(fnd::setting(appsettings::kQqAppId), fnd::setting(appsettings::kQqAppKey),
                                redirect);
    kits::SocialShare::setWechatMessageType(2);

    // Throws SettingsBundleFault for a broken package. Nothing here catches it, so none of the
    // later steps run in that case.
    registerDefaultsFromSettingsBundle();

    // The delegate owns the manager and hands it only a weak pointer to itself, so the two don't
    // keep each other alive.
    if (!mapManager) mapManager = std::make_shared<kits::MapManager>();
    mapManager->start(weak_from_this());

    auto& navigation = kits::NavigationService::shared();
    navigation.initServices();
    navigation.stopServices();
    navigation.startServicesAsync({}, {});

    auto& store = fnd::defaults();
    // Drops the token stored by an earlier run. The system delivers the current one later, through
    // the registration callback.
    store.set(VQApns::kDeviceTokenKey, "");

    // From iOS 8 on, registration takes two steps: the notification types here, then the remote
    // registration from applicationDidRegisterUserNotificationSettings. Older systems do both in
    // the one call of the other branch.
    if (fnd::device().systemVersionValue() >= 8.0)
        app.registerUserNotificationSettings(ui::Application::kNotificationTypesAll);
    else
        app.registerForRemoteNotificationTypes(ui::Application::kNotificationTypesAll);

    kits::PushChannel::registerChannel(options, fnd::setting(appsettings::kPushApiKey), 1, "", "", "", true);

    // The type is tested first, because options need not be an object when the app was started
    // without a payload.
    if (options.is_object() && options.contains(kLaunchOptionsRemoteNotificationKey)) {
        const auto& payload = options[kLaunchOptionsRemoteNotificationKey];
        fnd::log("从消息启动:" + parsedBodySummary(payload));
        // The payload's action follows when the system delivers it to the handler.
        kits::PushChannel::handleNotification(payload);
    }

    app.setApplicationIconBadgeNumber(0);
    fnd::log(fnd::format("device =======%@", fnd::device().deviceName));

    // kSuspenMenu doubles as the mark that the first-run values were written. Once it is stored,
    // later starts leave the menu and the warning switches as they are.
    if (!store.has(appkeys::kSuspenMenu)) initMainViewOrder();

    const auto splashVer = store.stringForKey(home::kSplashVerKey);
    const auto skinVer = store.stringForKey(home::kSkinVerKey);
    // Replaces `window`. launchApplication compares that pointer after the launch and skips the
    // storyboard's first page when it has changed. With skin "1.2" and splash "1.0" the own window
    // appears without a splash.
    if (versionAboveOne(skinVer)) setViewOwnControllers();
    // After the own window, so the splash lies over whichever window is shown.
    if (versionAboveOne(splashVer)) addADImageView();
    return true;
}

void AppDelegate::initMainViewOrder() {
    auto& store = fnd::defaults();
    // Overwrites whatever is stored, so the caller has to check for the first run.
    store.set(appkeys::kMainMenu, fnd::Value::array({"行程分析", "车辆状态", "车辆位置", "违章查询"}));
    for (const char* key : {appkeys::kUpdataVersionWarnning, appkeys::kActivityWarnning,
                            appkeys::kVolationWarnning, appkeys::kFlowWarnning})
        store.set(key, 1);
    // Set after the other values, because its presence tells later starts that they are in place.
    store.set(appkeys::kSuspenMenu, 1);
    store.synchronize();
}

bool AppDelegate::addSkipBackupAttributeToItemAtURL(const std::string& path) {
    fnd::log(fnd::format("url = %@", path));
    if (fnd::files::excludeFromBackup(path)) return true;
    // The existence check only chooses the wording of the log line; the result is false either
    // way.
    const char* why = fnd::files::exists(path) ? "the item could not be marked" : "no such file or folder";
    fnd::log(fnd::format("Error excluding %@ from backup %@", fnd::lastPathComponent(path), why));
    return false;
}

std::string AppDelegate::applicationDocumentsDirectory() const {
    return fnd::documentsDirectory();
}

// ---- settings bundle ----

void AppDelegate::registerDefaultsFromSettingsBundle() {
    fnd::defaults().registerDefaults(defaultsFromPlistNamed("Root"));
}

fnd::Value AppDelegate::defaultsFromPlistNamed(const std::string& name) {
    // Each top-level call starts with an empty list of open pages, which the recursion below
    // shares.
    std::vector<std::string> open;
    return defaultsFromPlist(name, open);
}

// Walks the pages depth first. `open` holds the names on the path from the first page to the
// current one. Root leading to A and A back to Root throws, while two entries of Root that both
// lead to A are fine, as A has been taken off the list before the second visit.
fnd::Value AppDelegate::defaultsFromPlist(const std::string& name, std::vector<std::string>& open) {
    fnd::log("defaultsFromPlistNamed");
    auto bundle = fnd::mainBundle().pathForResource(kSettingsBundle, "bundle");
    if (!bundle || !fnd::files::isDirectory(*bundle))
        throw SettingsBundleFault("Could not find Settings.bundle while loading defaults.");
    const auto file = fnd::format("%@.plist", name);
    // A page that is its own child would never end.
    if (std::find(open.begin(), open.end(), name) != open.end())
        throw SettingsBundleFault(
            fnd::format("Child plist '%@' includes itself while loading defaults.", file));
    auto page = fnd::plist::readFile(fnd::pathJoin(*bundle, file));
    if (!page || !page->is_object())
        throw SettingsBundleFault(fnd::format("Could not load plist '%@' while loading defaults.", file));
    auto specifiers = page->find("PreferenceSpecifiers");
    if (specifiers == page->end() || !specifiers->is_array())
        throw SettingsBundleFault(
            fnd::format("Could not find preferences entry in plist '%@' while loading defaults.", file));

    open.push_back(name);
    fnd::Value result = fnd::Value::object();
    // Entries are taken in order and a later value replaces an earlier one under the same key. A
    // child page's values therefore override those above its entry and are overridden by those
    // below it.
    for (const auto& entry : *specifiers) {
        if (!entry.is_object()) continue;
        auto key = entry.find("Key");
        auto value = entry.find("DefaultValue");
        // Both the key and the default are needed; an entry lacking either adds no value but may
        // still lead to a child page.
        if (key != entry.end() && key->is_string() && value != entry.end())
            result[key->get<std::string>()] = *value;
        auto entryType = entry.find("Type");
        if (entryType == entry.end() || *entryType != kChildPaneType) continue;
        auto child = entry.find("File");
        if (child == entry.end() || !child->is_string())
            throw SettingsBundleFault(fnd::format("Unable to get child plist name from plist '%@'", file));
        const auto childDefaults = defaultsFromPlist(child->get<std::string>(), open);
        for (const auto& [k, v] : childDefaults.items()) result[k] = v;
    }
    // Takes the page off the path so that a sibling entry can open it again. A throw skips this,
    // which does no harm: the list belongs to defaultsFromPlistNamed and goes away with the
    // exception.
    open.pop_back();
    fnd::log(fnd::format("default = %@", result));
    return result;
}

// ---- own window and splash ----

void AppDelegate::setViewOwnControllers() {
    // The earlier window is released by this field here; from now on the splash and tabBarIsUp
    // work with the new one.
    window = ui::Window::create(ui::screen::bounds());
    viewController = VQRootViewController::create();
    window->makeKeyAndVisible();
    window->setRootViewController(viewController);
}

void AppDelegate::addADImageView() {
    if (!window) return;
    auto splash = ui::ImageView::create();
    splash->setName("ADImageView");
    // A missing picture leaves a transparent cover that still takes the taps until it closes.
    splash->setImage(ui::Image::fromFile(fnd::format("%@/qd01.png", skinFolderPath())));
    splash->setBounds(window->bounds());
    splash->setCenter(window->center());

    auto tap = ui::TapGestureRecognizer::create();
    tap->numberOfTapsRequired = 1;
    tap->numberOfTouchesRequired = 1;
    // The callback receives the delegate as an argument instead of capturing it, so the closure
    // itself holds no reference to it.
    tap->addTarget(shared_from_this(),
                   "removeAddImageViewFromSuperView:", [](AppDelegate& self, ui::GestureRecognizer& g) {
                       self.removeAddImageViewFromSuperView(g);
                   });
    splash->addGestureRecognizer(tap);
    // Image views on iOS ignore touches by default. Without this neither the tap recognizer nor
    // the skip button inside the splash would react.
    splash->setUserInteractionEnabled(true);
    window->addSubview(splash);

    // Leaves 10 points to the right edge: on a screen 375 points wide the button starts at 375 -
    // 40 - 10 = 325 and ends at 365.
    auto skip = ui::Button::create(ui::Rect{ui::screen::bounds().width() - 40 - 10, 30, 40, 40});
    skip->setName("skipButton");
    skip->titleLabel()->setFont(ui::Font::system(15));
    // Zero lifts the line limit. The title text passed to the countdown begins with a line break
    // and needs more than one line.
    skip->titleLabel()->setNumberOfLines(0);
    // Half of the 40-point side, which makes the square button a circle once it is clipped.
    skip->layer()->setCornerRadius(20);
    skip->setClipsToBounds(true);
    splash->addSubview(skip);
    UIButtonCountDown::startWithTime(skip, 5, "", "\n 跳过", kSplashMainColor, kSplashCountColor);
}

void AppDelegate::removeAddImageViewFromSuperView(ui::GestureRecognizer& recognizer) {
    auto view = recognizer.view();
    // A splash that has already left its window is ignored, so each removal posts the notification
    // once.
    if (!view || !view->superview()) return;
    view->removeFromSuperview();
    fnd::notifications().post(kAddGifNotification);
}

// ---- lifecycle ----

void AppDelegate::applicationWillResignActive(ui::Application&) {
    fnd::log("applicationWillResignActive");
}

void AppDelegate::applicationDidEnterBackground(ui::Application& app) {
    fnd::log("applicationDidEnterBackground");
    // The hook is empty until launchApplication has the journal uploader install it.
    if (backgroundJournalUpload) backgroundJournalUpload(app);
}

void AppDelegate::applicationWillTerminate(ui::Application&) {
    fnd::log("applicationWillTerminate");
    saveContext();
}

// ---- push and URLs ----

void AppDelegate::applicationDidRegisterUserNotificationSettings(ui::Application& app, int /*types*/) {
    app.registerForRemoteNotifications();
}

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application&,
                                                                              const std::string& token) {
    // The token arrives as raw bytes. Only the log gets the hex form; the push channel receives
    // the bytes unchanged.
    fnd::log(fnd::format("test:<%@>", hexOf(token)));
    kits::PushChannel::registerDeviceToken(token);
}

void AppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application&,
                                                                              const std::string& error) {
    fnd::log(fnd::format("DeviceToken 获取失败，原因：%@", error));
}

void AppDelegate::applicationDidReceiveRemoteNotification(ui::Application&, const fnd::Value& userInfo) {
    // This form only forwards and logs. It neither fills the payload fields nor starts an action.
    kits::PushChannel::handleNotification(userInfo);
    fnd::log(parsedBodySummary(userInfo));
}

void AppDelegate::applicationDidReceiveRemoteNotification(ui::Application& app, const fnd::Value& userInfo,
                                                          std::function<void(int)> completionHandler) {
    fnd::log("收到消息推送啦");
    // Answered before any work: iOS expects the answer within about 30 seconds, while the wait for
    // the tab bar may last 60.
    if (completionHandler) completionHandler(0);

    const PushPayload payload = readPushPayload(userInfo);
    // These fields hold one payload at a time. The alert's answer and the timer read them when
    // they fire, so they act on the payload that came last.
    urlStr = payload.url;
    infoId = payload.infoId;
    type = payload.type;

    // With the app in front the user is asked first and the answer comes back through alertView.
    // In other states the action follows without a question.
    if (app.applicationState() == ui::Application::State::Active) {
        const std::optional<std::string>& message = payload.alert;
        ui::AlertView::create("提示", message, shared_from_this(), "取消", {"查看详情"})->show();
        return;
    }
    waitForTabBarThenAct();
}

bool AppDelegate::tabBarIsUp() const {
    // Without a window or a root page there is nothing yet that could receive the action, so the
    // wait goes on.
    auto root = window ? window->rootViewController() : nullptr;
    if (!root) return false;
    // The own window's root is the tab bar itself.
    if (std::dynamic_pointer_cast<VQRootViewController>(root)) return true;
    // The launch page presents the tab bar when the start is over.
    return root->presentedViewController() != nullptr;
}

void AppDelegate::waitForTabBarThenAct() {
    // Only the latest payload's action runs: a newer payload ends the older wait.
    if (pushWaitTimer_) pushWaitTimer_->invalidate();
    // With a look every 0.5 seconds, the 60-second limit allows roughly 120 looks.
    const double deadline = fnd::now() + kPushActionWaitLimit;
    // The delegate holds the timer, so a strong capture would form a cycle and keep both alive.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    pushWaitTimer_ =
        fnd::Timer::scheduleImmediate(kPushActionLookInterval, [weak, deadline](fnd::Timer& timer) {
            auto self = weak.lock();
            if (!self) {
                timer.invalidate();
                return;
            }
            // Tested before the deadline, so a tab bar found at the last look still gets its
            // action.
            if (self->tabBarIsUp()) {
                timer.invalidate();
                self->actionWithIndex(self->type);
                return;
            }
            if (fnd::now() >= deadline) {
                timer.invalidate();
                fnd::log(fnd::format("push action %ld dropped: no tab bar after %d s", self->type,
                                     static_cast<int>(kPushActionWaitLimit)));
            }
        });
}

void AppDelegate::alertView(ui::AlertView&, int buttonIndex) {
    // Index 0 is the cancel button and 1 the first of the other titles, "查看详情". Cancelling leaves
    // the payload fields set but performs nothing.
    if (buttonIndex == 1) actionWithIndex(type);
}

void AppDelegate::actionWithIndex(long index) {
    switch (index) {
        case 3:
            // Not a valid address: nothing opens.
            fnd::urlOpener().open(urlStr);
            break;
        case 2:
            fnd::notifications().post(pushkeys::kPushActivity);
            break;
        case 1:
            // Without an infoId the observers get an empty object, not an entry holding null.
            fnd::notifications().post(
                pushkeys::kPushMessage, nullptr,
                infoId.is_null() ? fnd::Value::object() : fnd::Value{{pushkeys::kInfoId, infoId}});
            break;
        default:
            break;
    }
}

void AppDelegate::applicationDidReceiveLocalNotification(ui::Application&, const fnd::Value& notification) {
    fnd::log("接收本地通知啦！！！");
    kits::PushChannel::showLocalNotificationAtFront(notification, "");
}

void AppDelegate::testLocalNotifi() {
    fnd::log("测试本地通知啦！！！");
    kits::LocalNotification note;
    note.fireAfter = 5;
    note.body = "这是本地通知";
    note.badge = 3;
    note.actions = {"打开", "关闭"};
    kits::PushChannel::scheduleLocalNotification(note);
}

bool AppDelegate::applicationHandleOpenURL(ui::Application&, const std::string& url) {
    return kits::SocialShare::handleOpenUrl(url);
}

bool AppDelegate::applicationOpenURL(ui::Application&, const std::string& url, const std::string&,
                                     const fnd::Value&) {
    // Same path as applicationHandleOpenURL; the source application and the annotation play no
    // part in the answer.
    return kits::SocialShare::handleOpenUrl(url);
}

void AppDelegate::onGetNetworkState(int state) {
    fnd::log(state == 0 ? std::string("联网成功") : fnd::format("onGetNetworkState %d", state));
}

// ---- the object store ----

const coredata::ManagedObjectModel& AppDelegate::managedObjectModel() {
    // Built on first use. The returned reference points into this delegate and is valid only as
    // long as the delegate lives.
    if (!model_) model_ = coredata::ManagedObjectModel{kModelName, 1};
    return *model_;
}

std::shared_ptr<coredata::PersistentStoreCoordinator> AppDelegate::persistentStoreCoordinator() {
    // Only a successful open is kept. After a failure the field stays null, so the next call tries
    // to open the file again.
    if (coordinator_) return coordinator_;
    const auto path = fnd::pathJoin(applicationDocumentsDirectory(), kStoreFile);
    coredata::StoreError storeError;
    coordinator_ = coredata::PersistentStoreCoordinator::open(managedObjectModel(), path, &storeError);
    if (coordinator_) return coordinator_;
    // The store carries no data, so the app goes on without it.
    coredata::StoreError error;
    error.domain = "YOUR_ERROR_DOMAIN";
    error.code = 9999;
    error.userInfo = {
        {"description", "Failed to initialize the application's saved data"},
        {"failureReason", "There was an error creating or loading the application's saved data."},
        {"underlyingError", storeError.describe()}};
    fnd::log(fnd::format("Unresolved error %@, %@", error.describe(), error.userInfo));
    return nullptr;
}

std::shared_ptr<coredata::ManagedObjectContext> AppDelegate::managedObjectContext() {
    if (context_) return context_;
    // A null coordinator is passed on as a null context, and nothing is cached, so callers must
    // check the result.
    auto coordinator = persistentStoreCoordinator();
    if (!coordinator) return nullptr;
    context_ = std::make_shared<coredata::ManagedObjectContext>(coordinator);
    return context_;
}

void AppDelegate::saveContext() {
    // Creates the store if nothing has used it yet; a fresh context without changes then ends the
    // call at the next line.
    auto context = managedObjectContext();
    if (!context || !context->hasChanges()) return;
    coredata::StoreError error;
    // A failed save is only logged, and the changes stay unsaved in the context.
    if (!context->save(&error))
        fnd::log(fnd::format("Unresolved error %@, %@", error.describe(), error.userInfo));
}
