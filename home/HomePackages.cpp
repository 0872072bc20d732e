/*
 * Sends the stored package versions to the server, downloads the packages the reply calls for, and
 * puts the installed skin's images over the home page. The reply to downLoadPics goes to the page,
 * which hands its body to packagesReply; that starts one download per step with a URL. attach has
 * to run first, because it supplies the views and the reply receiver, all held weakly. The object
 * must be owned by a shared_ptr, since its tap targets use shared_from_this. The versions in the
 * user defaults link one run to the next.
 */
#include "home/HomePackages.h"

#include "connection/Messages.h"
#include "connection/defaultSocket.h"
#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/Notifications.h"
#include "foundation/UserDefaults.h"
#include "home/SkinPackages.h"
#include "ui/AnimatedImageView.h"
#include "ui/Button.h"
#include "ui/Constraints.h"
#include "ui/ImageCodec.h"
#include "ui/Screen.h"
#include "widgets/UIButtonCountDown.h"

namespace {

// Keeps "nothing stored" apart from a stored value: a missing key gives nullopt rather than an
// empty string. Both the version query and packageSteps read the stored versions through it.
std::optional<std::string> storedText(const char* key) {
    auto v = fnd::defaults().object(key);
    if (!v) return std::nullopt;
    return fnd::textOf(*v);
}

// The floating image's and the animated image's place: the page's left edge, the top of the
// scroll view, the screen's width and half its height less the bars.
void layOutOverPanel(ui::View& view, const ui::ViewPtr& root) {
    // On a screen 568 high this gives 568 / 2 - 64 = 220, the panel's designed height.
    const auto screen = ui::screen::bounds();
    view.makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::leftOf(root));
        make.top().equalTo(0);
        make.width().equalTo(screen.width());
        make.height().equalTo(screen.height() / 2 - 64);
    });
}

}  // namespace

void HomePackages::attach(std::weak_ptr<ui::View> root, std::weak_ptr<ui::ScrollView> scroll,
                          std::weak_ptr<defaultScoketDelegate> replies) {
    root_ = std::move(root);
    scroll_ = std::move(scroll);
    replies_ = std::move(replies);
}

// ---- the request and the reply ----

void HomePackages::downLoadPics() {
    // Both versions are read at the time of the call, so a later query reports whatever has been
    // recorded since.
    const auto params = home::skinVersionParams(storedText(home::kSkinVerKey),
                                                storedText(home::kSplashVerKey), ui::screen::pixelSize());
    defaultSocket::defaultsocket().requestWithMessageType(msg::querySkinVersions, 0, params, replies_.lock());
}

// A body that does not parse, or is not an object, is treated as an empty object, so packageSteps
// still runs on a valid value.
void HomePackages::packagesReply(const fnd::Bytes& body) {
    auto reply = fnd::parseJson(body);
    downLoadDic = reply && reply->is_object() ? *reply : fnd::Value::object();
    auto& store = fnd::defaults();
    for (const auto& step : home::packageSteps(downLoadDic, storedText)) {
        // The two parts of a step are independent: a URL starts a download, while storeNow records
        // the version here without waiting for one.
        if (step.url) startDownload(*step.url, step.package, step.version);
        if (step.storeNow) store.set(home::packageInfo(step.package).versionKey, step.version);
    }
    // One synchronize after the loop covers every version stored by it.
    store.synchronize();
}

void HomePackages::startDownload(const std::string& url, home::Package package, const std::string& version) {
    // Each download installs and records only its own package; that does not need the page.
    std::weak_ptr<HomePackages> weak = weak_from_this();
    // Counted up before the task is created, so a completion can't bring the count below zero.
    // downloadTask is replaced by each call, so after several steps the count, not the task, tells
    // how many are still running.
    ++downloadsRunning;
    downloadTask =
        net::download(url, [weak, package, version](net::HttpTask&, const net::DownloadResult& result) {
            // Counted down before the result is examined, so a failed download leaves the count
            // too.
            if (auto packages = weak.lock()) --packages->downloadsRunning;
            if (!result.response.ok || result.file.empty()) {
                fnd::log(fnd::format("skin package download failed: %@", result.response.error));
                return;
            }
            // Reached only with a good response and a file. It uses nothing but captured copies
            // and the result, so the package is installed even when this object is gone.
            home::installPackage(package, version, result.file, result.suggestedName);
        });
}

// ---- the skin's images ----

void HomePackages::addSmallMonkey() {
    // The shared pointer is needed as the target of the tap and the close button below. Without a
    // root view nothing is added.
    auto self = shared_from_this();
    auto root = root_.lock();
    if (!root) return;
    const auto screen = ui::screen::bounds();
    // On a 320 by 568 screen the frame starts at x = 320 * 2 / 3 - 40, about 173, and y = 568 - 49
    // - 80 = 439, so its lower edge is 49 above the bottom of the screen.
    auto monkey = ui::ImageView::create({screen.width() * 2 / 3 - 40, screen.height() - 49 - 80, 80, 80});
    monkey->setName("smallMonkey");
    monkey->setImage(ui::Image::fromFile(skinFile("sy41.png")));
    monkey->setContentMode(ui::ContentMode::AspectFit);
    root->addSubview(monkey);

    auto top = ui::ImageView::create();
    top->setName("topImageView");
    top->setImage(ui::Image::fromFile(skinFile("syd01_float.png")));
    top->setContentMode(ui::ContentMode::ScaleToFill);
    top->setUserInteractionEnabled(true);
    if (auto scroll = scroll_.lock()) scroll->addSubview(top);
    layOutOverPanel(*top, root);
    auto tap = ui::TapGestureRecognizer::create();
    tap->numberOfTapsRequired = 1;
    tap->numberOfTouchesRequired = 1;
    tap->addTarget(self, "removeTopImageViewFromSuperView",
                   [](HomePackages& packages) { packages.removeTopImageViewFromSuperView(); });
    top->addGestureRecognizer(tap);
    topImageView = top;

    // The 60-point frame is larger than its 30-point picture, which leaves a wider area to hit. On
    // a 320-wide screen it runs from x = 270 to 330, past the image's right edge.
    auto close = ui::Button::create(ui::Button::Type::Custom, {screen.width() - 50, -10, 60, 60});
    close->setName("closeButton");
    close->setImage(reSizeImage(ui::Image::fromFile(skinFile("close.png")), {30, 30}));
    close->setUserInteractionEnabled(true);
    // With AllEvents one touch can call the action more than once; the superview test in
    // removeTopImageViewFromSuperView makes the repeats do nothing.
    close->addTarget(
        self, "removeTopImageViewFromSuperView",
        [](HomePackages& packages) { packages.removeTopImageViewFromSuperView(); },
        ui::ControlEvent::AllEvents);
    top->addSubview(close);
}

ui::ImagePtr HomePackages::reSizeImage(const ui::ImagePtr& image, ui::Size size) {
    return ui::images::resized(image, size, 1);
}

void HomePackages::removeTopImageViewFromSuperView() {
    if (auto top = topImageView.lock(); top && top->superview()) top->removeFromSuperview();
}

// ---- the animated image ----

void HomePackages::addNotification() {
    std::weak_ptr<HomePackages> weak = weak_from_this();
    // The observer and its closure both hold this object weakly, so the registration does not keep
    // it alive.
    fnd::notifications().addObserver(std::weak_ptr<void>(weak.lock()), kAddGifNotification,
                                     [weak](const fnd::Notification&) {
                                         if (auto packages = weak.lock()) packages->addGif();
                                     });
}

void HomePackages::addGif() {
    auto& store = fnd::defaults();
    if (home::gifIsNew(store.stringForKey(home::kGifVerKey), store.stringForKey(home::kDisplayedGifKey)))
        addTopGif();
}

void HomePackages::addTopGif() {
    // Adds the layer whether or not the version is new; addGif makes that test before calling.
    auto self = shared_from_this();
    auto gif = ui::AnimatedImageView::create();
    gif->setName("gifImageView");
    // A file that is missing or does not decode leaves the layer empty.
    gif->loadFile(skinFile("sy100.gif"));
    gif->setUserInteractionEnabled(true);
    auto tap = ui::TapGestureRecognizer::create();
    tap->numberOfTapsRequired = 1;
    tap->numberOfTouchesRequired = 1;
    tap->addTarget(self,
                   "removeGifImageViewFromSuperView:", [](HomePackages& packages, ui::GestureRecognizer& g) {
                       packages.removeGifImageViewFromSuperView(g);
                   });
    gif->addGestureRecognizer(tap);
    if (auto scroll = scroll_.lock()) scroll->addSubview(gif);
    layOutOverPanel(*gif, root_.lock());

    const double W = ui::screen::bounds().width();
    // A corner radius of 20 on a 40 by 40 button makes it a circle, placed 10 points in from the
    // top and right edges.
    auto skip = ui::Button::create(ui::Rect{W - 40 - 10, 10, 40, 40});
    skip->setName("gifSkipButton");
    skip->titleLabel()->setFont(ui::Font::system(15));
    skip->titleLabel()->setNumberOfLines(0);
    skip->layer()->setCornerRadius(20);
    gif->addSubview(skip);
    UIButtonCountDown::startWithTime(skip, 5, "", "\n 跳过", ui::Color::rgb255(84, 180, 98, 1.0),
                                     ui::Color::rgb255(153, 149, 157, 0.3));

    auto& store = fnd::defaults();
    // The version is marked as displayed when the layer goes up, not when it is dismissed, so that
    // addGif has it to compare at the next notification.
    store.set(home::kDisplayedGifKey, store.stringForKey(home::kGifVerKey));
    store.synchronize();
}

void HomePackages::removeGifImageViewFromSuperView(ui::GestureRecognizer& tap) {
    // The view comes from the recognizer, so no pointer to the animated image has to be kept.
    auto view = tap.view();
    if (view && view->superview()) view->removeFromSuperview();
}

std::string skinFile(const char* name) {
    return fnd::format("%@/%@", home::skinFolder(), name);
}
