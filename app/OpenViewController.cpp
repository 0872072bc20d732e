/*
 * Drives the first page of a run, from the launch picture to the tab bar, and the requests made
 * meanwhile. viewDidLoad starts the timer, builds the picture or the guide and sends the requests;
 * the tab bar then follows either the wait in viewDidAppear or a tap on the last guide page.
 * Replies come back to getData, which tells them apart by message type. Two stored defaults steer
 * later starts: kSecondKey skips the guide, and kAppVersionKey holds the version last recorded, so
 * that a change can be reported.
 */
#include "app/OpenViewController.h"

#include <map>

#include "app/MainStoryboard.h"
#include "connection/BodySummary.h"
#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "connection/completeTask.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "foundation/Bundle.h"
#include "foundation/Device.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "kits/PushChannel.h"
#include "ui/Animation.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/PageDispatch.h"
#include "ui/SceneRegistry.h"

namespace {

// The names are what the service receives, shared model numbers included.
const std::map<std::string, std::string>& deviceModels() {
    // Built on the first call and kept for the run; the keys must match the hardware identifier
    // exactly.
    static const std::map<std::string, std::string> kModels = {
        {"iPhone1,1", "iPhone 2G (A1203)"},
        {"iPhone1,2", "iPhone 3G (A1241/A1324)"},
        {"iPhone2,1", "iPhone 3GS (A1303/A1325)"},
        {"iPhone3,1", "iPhone 4 (A1332)"},
        {"iPhone3,2", "iPhone 4 (A1332)"},
        {"iPhone3,3", "iPhone 4 (A1349)"},
        {"iPhone4,1", "iPhone 4S (A1387/A1431)"},
        {"iPhone5,1", "iPhone 5 (A1428)"},
        {"iPhone5,2", "iPhone 5 (A1429/A1442)"},
        {"iPhone5,3", "iPhone 5c (A1456/A1532)"},
        {"iPhone5,4", "iPhone 5c (A1507/A1516/A1526/A1529)"},
        {"iPhone6,1", "iPhone 5s (A1453/A1533)"},
        {"iPhone6,2", "iPhone 5s (A1457/A1518/A1528/A1530)"},
        {"iPhone7,1", "iPhone 6 Plus (A1522/A1524)"},
        {"iPhone7,2", "iPhone 6 (A1549/A1586)"},
        {"iPhone8,1", "iPhone 6S (A1549/A1586)"},
        {"iPhone8,2", "iPhone 6S Plus (A1549/A1586)"},
        {"iPod1,1", "iPod Touch 1G (A1213)"},
        {"iPod2,1", "iPod Touch 2G (A1288)"},
        {"iPod3,1", "iPod Touch 3G (A1318)"},
        {"iPod4,1", "iPod Touch 4G (A1367)"},
        {"iPod5,1", "iPod Touch 5G (A1421/A1509)"},
        {"iPad1,1", "iPad 1G (A1219/A1337)"},
        {"iPad2,1", "iPad 2 (A1395)"},
        {"iPad2,2", "iPad 2 (A1396)"},
        {"iPad2,3", "iPad 2 (A1397)"},
        {"iPad2,4", "iPad 2 (A1395+New Chip)"},
        {"iPad2,5", "iPad Mini 1G (A1432)"},
        {"iPad2,6", "iPad Mini 1G (A1454)"},
        {"iPad2,7", "iPad Mini 1G (A1455)"},
        {"iPad3,1", "iPad 3 (A1416)"},
        {"iPad3,2", "iPad 3 (A1403)"},
        {"iPad3,3", "iPad 3 (A1430)"},
        {"iPad3,4", "iPad 4 (A1458)"},
        {"iPad3,5", "iPad 4 (A1459)"},
        {"iPad3,6", "iPad 4 (A1460)"},
        {"iPad4,1", "iPad Air (A1474)"},
        {"iPad4,2", "iPad Air (A1475)"},
        {"iPad4,3", "iPad Air (A1476)"},
        {"iPad4,4", "iPad Mini 2G (A1489)"},
        {"iPad4,5", "iPad Mini 2G (A1490)"},
        {"iPad4,6", "iPad Mini 2G (A1491)"},
        {"i386", "iPhone Simulator"},
        {"x86_64", "iPhone Simulator"},
    };
    return kModels;
}

// Only the value's presence and text matter to the requests; all values go as texts.
void copyText(fnd::Value& to, const char* toKey, const fnd::Value& from, const char* fromKey) {
    // A missing or null member leaves the target key out altogether instead of sending an empty
    // text.
    if (from.is_object() && from.contains(fromKey) && !from[fromKey].is_null())
        to[toKey] = fnd::stringMember(from, fromKey);
}

// False for a body that gave no JSON object, so callers may dereference the reply after a true
// result. The code is compared as text, \"0\" meaning success.
bool succeeded(const std::optional<fnd::Value>& reply) {
    return reply && reply->is_object() && fnd::stringMember(*reply, "errCode") == "0";
}

}  // namespace

OpenViewController::~OpenViewController() {
    // The timer repeats, so it has to be stopped when the page goes.
    if (time) time->invalidate();
}

// ---- page lifecycle ----

void OpenViewController::viewDidLoad() {
    ui::Page::viewDidLoad();

    std::weak_ptr<OpenViewController> weak = self<OpenViewController>();
    // The page holds the timer; a strong capture would keep the page alive and its destructor,
    // which stops the timer, would not run.
    time = fnd::Timer::schedule(kUploadInterval, true, [weak](fnd::Timer&) {
        if (auto page = weak.lock()) page->uploadFileButton();
    });

    writeJournal::getKorvonData();

    auto image = ui::ImageView::create(view()->bounds());
    image->setImage(ui::Image::named(kLaunchImage));
    image->setName("startImage");
    view()->addSubview(image);
    // The view tree owns the image view, and the field only refers to it weakly. The same holds
    // for mySV and bottomPC.
    startImage = image;

    // Read before addScrollView, which stores this key. viewDidAppear relies on the remembered
    // answer: asking the defaults again there would find the key on the first start too and cover
    // the guide after two seconds.
    isSecond = fnd::defaults().has(kSecondKey);
    if (!isSecond) addScrollView();

    checkVersion();
    upLoadChannelId();
    getActivityImage();
    getAppversion();
}

void OpenViewController::viewDidAppear(bool animated) {
    ui::Page::viewDidAppear(animated);
    // On the first start the guide stays until the user taps its last page.
    if (!isSecond) return;
    // The launch image stays for the wait; the block animates nothing.
    std::weak_ptr<OpenViewController> weak = self<OpenViewController>();
    // An animation with an empty block serves as a timer of kLaunchWait seconds. The completion
    // ignores its flag, so the tab bar is presented even if the animation was cut short.
    ui::animate(
        kLaunchWait, 0, ui::Curve::Linear, [] {},
        [weak](bool) {
            if (auto page = weak.lock()) page->presentMainTabBar();
        });
}

void OpenViewController::presentMainTabBar() {
    auto board = storyboard();
    // A page that was not made from a storyboard falls back to the registered one. If the scene
    // can't be built, nothing is presented.
    if (!board) board = ui::SceneRegistry::named("Main");
    if (auto tabs = board->instantiateViewControllerWithIdentifier(scenes::kMainTabBar))
        presentViewController(tabs, false);
}

// ---- the guide ----

void OpenViewController::addScrollView() {
    const ui::Rect bounds = view()->bounds();
    const double w = bounds.size.width, h = bounds.size.height;

    auto scroll = ui::ScrollView::create(bounds);
    scroll->setName("mySV");
    scroll->setDelegate(self<OpenViewController>());
    scroll->setPagingEnabled(true);
    // Four pages side by side: on a view 320 wide the content is 1280 wide and the pages start at
    // 0, 320, 640 and 960. The height of 0 leaves nothing to scroll vertically.
    scroll->setContentSize({w * kGuidePages, 0});
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(false);
    for (int i = 0; i < kGuidePages; ++i) {
        const std::string name = "guide_" + std::to_string(i);
        auto page = ui::ImageView::create({{w * i, 0}, {w, h}});
        page->setImage(ui::Image::named(name + ".png"));
        page->setName(name);
        // Only the last page, i == 3, takes the tap, so the guide is left from its end.
        if (i == kGuidePages - 1) {
            page->setUserInteractionEnabled(true);
            auto tap = ui::TapGestureRecognizer::create();
            tap->addTarget(self<OpenViewController>(), "enterMainView:",
                           [](OpenViewController& p, ui::GestureRecognizer& g) { p.enterMainView(g); });
            page->addGestureRecognizer(tap);
        }
        scroll->addSubview(page);
    }
    view()->addSubview(scroll);
    mySV = scroll;
    // Added after the scroll view so that the dots lie on top of the pictures.
    addBottomPage();

    // Seen from the moment it shows, even if the app ends before the user leaves it.
    auto& store = fnd::defaults();
    // viewDidLoad tests only whether the key exists, so its text doesn't matter.
    store.set(kSecondKey, "YES");
    store.synchronize();
}

void OpenViewController::addBottomPage() {
    const ui::Rect bounds = view()->bounds();
    // Centred at the bottom edge: in a view of 320 by 568 the frame starts at 140, 548 and is 40
    // by 20.
    auto dots = ui::PageControl::create({{bounds.size.width / 2 - 20, bounds.size.height - 20}, {40, 20}});
    dots->setName("bottomPC");
    dots->setNumberOfPages(kGuidePages);
    // The dots only follow the scroll view; a touch on them must not move them away from the page
    // shown.
    dots->setUserInteractionEnabled(false);
    dots->setCurrentPageIndicatorTintColor(ui::Color::whiteColor());
    dots->setPageIndicatorTintColor(ui::Color::grayColor());
    view()->addSubview(dots);
    bottomPC = dots;
}

void OpenViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The scroll view has its delegate before the dots exist, so an early scroll event finds
    // nothing to update.
    if (auto dots = bottomPC.lock()) dots->setCurrentPage(scrollView.currentPage());
}

void OpenViewController::enterMainView(ui::GestureRecognizer&) {
    presentMainTabBar();
}

// ---- launch-time requests ----

void OpenViewController::send(const SocketMessage& message, const fnd::Value& parameters) {
    // Passing this page as the receiver is what brings the reply to getData.
    defaultSocket::defaultsocket().requestWithMessageType(message, 0, parameters, self<OpenViewController>());
}

void OpenViewController::checkVersion() {
    auto parameters = fnd::mainBundle().plistTemplate("AppVersion").value_or(fnd::Value::object());
    // The template may be missing or of another type; members can only be set on an object. The
    // two values below replace any the template holds.
    if (!parameters.is_object()) parameters = fnd::Value::object();
    parameters["appNo"] = kAppNo;
    parameters["deviceType"] = "0";
    send(msg::checkAppVersion, parameters);
}

void OpenViewController::upLoadChannelId() {
    // No profile: an empty user id. A profile without one: the key is left out.
    std::optional<std::string> userId;
    // Three outcomes: no file gives an empty id, a profile with an id gives that id, and a file
    // that can't be read counts like a profile without one.
    if (!fnd::files::exists(ProfileFile::path())) {
        userId = "";
    } else if (auto profile = ProfileFile::read(); profile && profile->contains("userId")) {
        userId = fnd::stringMember(*profile, "userId");
    }
    const std::string version = fnd::mainBundle().shortVersion();
    fnd::log("appversion is:" + version);
    const std::string model = getCurrentDeviceModel();
    fnd::log("手机型号: " + model);
    fnd::log("手机系统版本: " + fnd::device().systemVersion);

    std::weak_ptr<OpenViewController> weak = self<OpenViewController>();
    // The texts are captured by value because the callback may outlive this call. If the binding
    // yields no ids, the request still goes out, just without those keys.
    kits::PushChannel::bindChannel([weak, userId, version, model](const fnd::Value& result, const auto&) {
        auto page = weak.lock();
        if (!page) return;
        fnd::Value parameters = fnd::Value::object();
        if (userId) parameters["userId"] = *userId;
        copyText(parameters, "channelId", result, "channel_id");
        copyText(parameters, "userIdMsgPush", result, "user_id");
        copyText(parameters, "requestId", result, "request_id");
        parameters["deviceType"] = "4";
        parameters["tag"] = "";
        parameters["versionNo"] = version;
        parameters["phoneType"] = model;
        page->send(msg::uploadPushChannel, parameters);
    });
}

void OpenViewController::getActivityImage() {
    // Needs both the login mark and a profile with a user id; otherwise nothing is sent and a
    // picture address stored earlier stays.
    if (!fnd::defaults().has(session::kLoggedInKey)) return;
    auto profile = ProfileFile::read();
    if (!profile || !profile->contains("userId")) return;
    send(msg::queryActivityImage, {{"userId", fnd::stringMember(*profile, "userId")}});
}

void OpenViewController::getAppversion() {
    auto& store = fnd::defaults();
    const std::string current = fnd::mainBundle().shortVersion();
    fnd::log("new appversion is:" + current);
    // With no stored version there is nothing to compare, so the current one is recorded and no
    // update is reported.
    if (!store.has(kAppVersionKey)) {
        fnd::log("old appversion is:(null)");
        store.set(kAppVersionKey, current);
        store.synchronize();
        return;
    }
    const std::string stored = store.stringForKey(kAppVersionKey);
    fnd::log("old appversion is:" + stored);
    // Any difference counts, a step back included. With \"2.1\" stored and \"2.2\" running the
    // update is reported, but the stored text stays \"2.1\" until getData sees the task accepted.
    // A failed report is therefore repeated at the next start.
    if (stored != current) updateVeison();
}

void OpenViewController::updateVeison() {
    if (fnd::defaults().integerForKey(session::kLoggedInKey) == 0) return;
    auto profile = ProfileFile::read();
    if (!profile) return;
    completeTask(fnd::stringMember(*profile, "userId"), tasks::kUpdate, self<OpenViewController>());
}

std::string OpenViewController::deviceModelName(const std::string& identifier) {
    // \"iPhone7,2\" gives \"iPhone 6 (A1549/A1586)\", while \"iPhone9,1\" is not in the table and
    // is returned unchanged.
    auto it = deviceModels().find(identifier);
    return it == deviceModels().end() ? identifier : it->second;
}

std::string OpenViewController::getCurrentDeviceModel() {
    return deviceModelName(fnd::device().modelIdentifier);
}

void OpenViewController::alertView(ui::AlertView& alertView, int buttonIndex) {
    // The tag keeps other alerts out, and 0 is the index of the alert's single button. The event
    // is written to the journal even when there is no address to open.
    if (alertView.tag() != kUpdateAlertTag || buttonIndex != 0) return;
    writeJournal::writeJournalWithFirstNo(kUpdateJournalCode, "");
    if (!downloadURL.empty()) fnd::urlOpener().open(downloadURL);
}

// ---- replies ----

void OpenViewController::getData(const fnd::Bytes& body, long modelNumber, long typeNumber,
                                 long /*errorNumber*/) {
    // May yield nothing for a damaged body, so the branches that use the reply check succeeded
    // first.
    const auto reply = fnd::parseJson(body);
    if (msg::checkAppVersion.is(modelNumber, typeNumber)) {
        fnd::log("检查更新：" + bodySummary(body));
        const std::string build = fnd::mainBundle().buildVersion();
        fnd::log("appVersion:" + build);
        if (!succeeded(reply)) return;
        // Compared as numbers, since as text \"999\" would rank above \"1000\". Build 305 against
        // a versionNo of 306 shows the alert; an equal or lower number ends here.
        if (fnd::integerValue(build) >= fnd::integerValue((*reply).value("versionNo", fnd::Value()))) return;
        const std::string address = fnd::stringMember(*reply, "downloadAddr");
        // Set before the alert is queued, so alertView finds it. An address that isn't valid
        // becomes empty: the alert still appears, but its button opens nothing.
        downloadURL = fnd::UrlOpener::isValidUrl(address) ? address : std::string();
        ui::dispatchMainForPage(*this, [](OpenViewController& page) {
            auto alert = ui::AlertView::create(kUpdateTitle, std::nullopt, page.self<OpenViewController>(),
                                               kUpdateButton);
            alert->setTag(kUpdateAlertTag);
            alert->show();
        });
    } else if (msg::uploadPushChannel.is(modelNumber, typeNumber)) {
        fnd::log("pushstr is :" + bodySummary(body));
    } else if (msg::queryActivityImage.is(modelNumber, typeNumber)) {
        if (!succeeded(reply)) return;
        auto& store = fnd::defaults();
        // Only the address is kept; the picture itself is not loaded here.
        store.set(kImgUrlKey, fnd::stringMember(*reply, "imgUrl"));
        store.synchronize();
    } else if (msg::completeTask.is(modelNumber, typeNumber)) {
        if (!succeeded(reply)) return;
        auto& store = fnd::defaults();
        // Completes what getAppversion began: with the running version recorded, the next start
        // finds no difference and reports nothing.
        store.set(kAppVersionKey, fnd::mainBundle().shortVersion());
        store.synchronize();
    }
}

// ---- journal upload ----

void OpenViewController::_setupManager() {
    // One uploader serves all rounds of the page. A new one per tick would start with an empty
    // in-flight list and queue files that are still on their way.
    if (!requestsManager) requestsManager = JournalUploader::create(JournalUploader::Owner::LaunchPage);
    requestsManager->_setupManager();
}

void OpenViewController::uploadFileButton() {
    // Must come first, because requestsManager is null until the first round.
    _setupManager();
    requestsManager->uploadFileButton();
}
