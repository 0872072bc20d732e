/*
 * Runs the home page: it builds the scroll view with the driving panel and the tile grid, sends
 * the page's requests and routes the replies back into those parts. loadView creates the views and
 * attaches the helpers, and viewDidLoad then relies on them to lay out, observe notifications and
 * send the first requests. Replies come to getData, which sorts them by message type and queues
 * the panel and reminder work for the main thread. Login state decides what the buttons open and
 * whether a report may be shown, and a logout drops the pending report and resets the panel.
 */
#include "home/HomePageViewController.h"

#include <typeinfo>

#include "connection/HomePageHook.h"
#include "connection/JournalEvents.h"
#include "connection/Messages.h"
#include "connection/PageHolders.h"
#include "connection/VehicleDataRequest.h"
#include "connection/clearLoginState.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "home/HomeRules.h"
#include "home/HomeTileTaps.h"
#include "home/SkinPackages.h"
#include "ui/AlertView.h"
#include "ui/Gestures.h"
#include "ui/Image.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "ui/SceneRegistry.h"
#include "ui/Screen.h"

// The raw body of the last accepted report, kept in the holders rather than in the page. getData
// stores it there just before it fills the panel.
std::optional<fnd::Bytes> HomePageViewController::getMainData() {
    return holders::lastVehicleData();
}

std::optional<std::string> HomePageViewController::getcurrentCity() {
    return holders::currentCity();
}

// ---- the scene ----

void HomePageViewController::loadView() {
    // The base class runs first, since the code below reads the root view and its bounds. These
    // frames are the design frames that the panel's layOut measures later.
    Page::loadView();
    auto self = this->self<HomePageViewController>();
    const auto& root = view();
    const double W = root->bounds().width();
    root->setBackgroundColor(ui::Color::rgb255(244, 249, 253));

    // With a root 568 high the scroll view is 460 high: it starts at 64 and ends 44 above the
    // bottom.
    auto scroll = ui::ScrollView::create({0, 64, W, root->bounds().height() - 108});
    scroll->setName("myscrollView");
    root->addSubview(scroll);
    myscrollView = scroll;

    panel_.build(*scroll, W);
    if (auto detail = panel_.detailAnalysisButton.lock()) {
        detail->addTarget(
            self, "buttonClick:", [](HomePageViewController& page) { page.buttonClick(); },
            ui::ControlEvent::TouchUpInside);
    }

    // The panel's height serves as both offset and height, so the tiles run from 220 to 440 within
    // the scroll view.
    auto tiles =
        ui::ScrollView::create({0, HomeDrivingPanel::kPanelHeight, W, HomeDrivingPanel::kPanelHeight});
    tiles->setName("secondScrollView");
    tiles->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self));
    scroll->addSubview(tiles);
    secondScrollView = tiles;

    auto left = ui::BarButtonItem::withImage(ui::Image::named("个人中心.png"));
    left->setName("leftBarButtonItem");
    left->setTarget(self,
                    "leftBarButtonClick:", [](HomePageViewController& page) { page.leftBarButtonClick(); });
    navigationItem().setLeftBarButtonItem(left);
    leftBarButtonItem = left;
    auto title = ui::Label::create({0, 0, 100, 44});
    title->setName("titleLabel");
    title->setText("首页");
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setTextColor(ui::Color::rgb255(0, 174, 239));
    navigationItem().titleView = title;
    titleLabel = title;

    std::weak_ptr<defaultScoketDelegate> replies = std::static_pointer_cast<defaultScoketDelegate>(self);
    std::weak_ptr<HomePageViewController> weak = self;
    // The callback holds the page weakly, so storing it does not keep the page alive. With no
    // page, no navigation stack or no such scene it opens nothing.
    reminders_->attach(replies, [weak](const std::string& identifier) {
        auto page = weak.lock();
        auto nav = page ? page->navigationController() : nullptr;
        if (!nav) return;
        if (auto next = page->scene(identifier)) nav->pushViewController(next, true);
    });
    // Must come after the scroll view exists, because the packages add their images to it.
    packages_->attach(root, scroll, replies);
}

void HomePageViewController::viewDidLoad() {
    auto self = this->self<HomePageViewController>();
    // The item is changed as a local value and then handed back with setTabBarItem, which is what
    // applies the two pictures.
    if (auto nav = navigationController(); nav && nav.get() != static_cast<ui::Page*>(this)) {
        auto item = nav->tabBarItem();
        item.setImage(ui::Image::named("首页.png"));
        item.setSelectedImage(ui::Image::named("首页-点击.png"));
        nav->setTabBarItem(item);
    }
    startLocationService();

    // A third of the width and half of what remains of the upper half make one cell: in a 320 by
    // 568 view about 106.7 by (284 - 64) / 2 = 110. addMenu computes the same size, so change both
    // together.
    const auto bounds = view()->bounds();
    grid_.attach(secondScrollView, std::static_pointer_cast<BJGridItemDelegate>(self),
                 {0, 0, bounds.width() / 3, (bounds.height() / 2 - 64) / 2});
    grid_.loadStoredMenu();

    std::weak_ptr<HomePageViewController> weak = self;
    // Each observer below is registered with a weak owner and a weak capture, so the notification
    // center does not keep the page alive.
    fnd::notifications().addObserver(std::weak_ptr<void>(self), home::kAddMenuNotification,
                                     [weak](const fnd::Notification& n) {
                                         if (auto page = weak.lock()) page->addMenuButton(n);
                                     });
    fnd::notifications().addObserver(std::weak_ptr<void>(self), home::kDeleteMenuNotification,
                                     [weak](const fnd::Notification& n) {
                                         if (auto page = weak.lock()) page->deleteMenuButton(n);
                                     });
    // The page stays loaded across logins and logouts: the figures shown are always those of
    // the account logged in now, without waiting for a pull or the next start.
    fnd::notifications().addObserver(std::weak_ptr<void>(self), kUserLogoutNotification,
                                     [weak](const fnd::Notification&) {
                                         if (auto page = weak.lock()) page->userLoggedOut();
                                     });
    fnd::notifications().addObserver(std::weak_ptr<void>(self), kUserLoginNotification,
                                     [weak](const fnd::Notification&) {
                                         if (auto page = weak.lock()) page->userLoggedIn();
                                     });

    addPageController();
    grid_.isEditing = false;
    initView();
    // Comes before the requests, so the indicator is already turning when the first reply stops
    // it.
    addRefesh();
    addMenu();

    auto delegate = std::static_pointer_cast<defaultScoketDelegate>(self);
    // Sent whether or not anyone is logged in. Its reply also stops the start-up indicator, which
    // matters when no report is requested: logged out, or with the unit unbound.
    defaultSocket::defaultsocket().requestWithMessageType(msg::queryMenuBadges, 0, fnd::Value(), delegate);
    if (home::loggedIn()) requestVehicleData();

    auto bell = ui::Button::create(ui::Button::Type::Custom, {0, 0, 30, 30});
    bell->setName("rightBarButton");
    bell->setImage(ui::Image::named("铃铛.png"));
    bell->addTarget(
        self, "rightBarButtonClick:", [](HomePageViewController& page) { page.rightBarButtonClick(); },
        ui::ControlEvent::TouchUpInside);
    // Starts hidden; showPanel sets its visibility from the panel's fill.
    redPointImageView = MyImageView::create({20, 5, 5, 5});
    redPointImageView->setName("redPointImageView");
    redPointImageView->setHidden(true);
    bell->addSubview(redPointImageView);
    auto bellItem = ui::BarButtonItem::withCustomView(bell);
    bellItem->setName("rigthBarButtonItem");
    // The plain bell is installed before the skin check below, so that addSkinBarButtons can
    // replace it; in the other order the bell would cover the skin's button.
    navigationItem().setRightBarButtonItem(bellItem);
    rigthBarButtonItem = bellItem;

    itmeNames.assign(home::kMenuNames.begin(), home::kMenuNames.end());

    existSkinver = false;
    const auto skin = fnd::defaults().stringForKey(home::kSkinVerKey);
    // Only a version above 1 counts as a skin: "1.0" leaves the plain look, "1.2" adds the skin's
    // images. The same flag later selects the skin's backdrop in showPanel.
    if (!skin.empty() && fnd::floatValue(skin) > 1.0f) {
        existSkinver = true;
        addSmallMonkey();
    }
    // Asked after the check above, so the images just put up belong to the version recorded before
    // this query.
    downLoadPics();
    addNotification();
}

void HomePageViewController::viewWillAppear(bool) {
    writeJournal::writeJournalWithFirstNo(journal::kHomeTabAppear, "");
    writeJournal::writeJournalWithFirstNo(journal::kHomeAppear, "");
    writeJournal::getKorvonData();
    if (auto nav = navigationController()) nav->setToolbarHidden(true);
    // Done on every appearance, not just after a badge reply, so the tiles are brought up to date
    // when the user comes back.
    grid_.applyBadges();
}

void HomePageViewController::viewWillDisappear(bool animated) {
    Page::viewWillDisappear(animated);
    reminders_->stopListening();
}

// ---- refresh ----

void HomePageViewController::addRefesh() {
    // The page needs this scroll view for the tap and the refresh control; without it neither is
    // created.
    auto scroll = myscrollView.lock();
    if (!scroll) return;
    const double H = view()->bounds().height();
    // The content is the full view height on screens shorter than 568 and 64 less on others: a
    // view 480 high gets 480, one 568 high gets 504. The zero width leaves nothing to scroll
    // sideways.
    scroll->setContentSize({0, ui::screen::bounds().height() < 568 ? H : H - 64});
    scroll->setShowsVerticalScrollIndicator(false);
    auto self = this->self<HomePageViewController>();
    auto tap = ui::TapGestureRecognizer::create();
    tap->addTarget(self, "handleSingleTap:", [](HomePageViewController& page) { page.handleSingleTap(); });
    scroll->addGestureRecognizer(tap);
    refresh_ = ui::RefreshControl::create();
    refresh_->setName("refreshControl");
    refresh_->attachTo(scroll);
    refresh_->addTarget(
        self, "refresh:", [](HomePageViewController& page) { page.refreshPulled(); },
        ui::ControlEvent::ValueChanged);
    // Shown until the first reply; beginning in code runs no refresh.
    refresh_->beginRefreshing();
}

// Handles a pull by the user. Logged out, it opens the login page and stops the indicator at once,
// since no request is sent whose reply would stop it.
void HomePageViewController::refreshPulled() {
    writeJournal::writeJournalWithFirstNo(journal::kHomeRefresh, "");
    beginRefreshing();
    if (!home::loggedIn()) {
        pushHidingTabBar(scene(home::kLoginScene), false);
        endRefreshing();
        return;
    }
    refreshVehicleData();
}

void HomePageViewController::refreshVehicleData() {
    // Needed for userLoggedIn, which arrives here with no pull to start the indicator; after a
    // pull it repeats the call already made.
    beginRefreshing();
    // A false result means that no request went out and no reply will follow, so the indicator has
    // to stop here.
    if (!requestVehicleData()) endRefreshing();
}

void HomePageViewController::userLoggedIn() {
    // The broadcast is queued: a logout may have run before it.
    if (home::loggedIn()) refreshVehicleData();
}

void HomePageViewController::userLoggedOut() {
    // A report asked for before the logout belongs to the previous account, whenever it lands
    // (after the next login too); its outcome no longer stops the indicator, so it stops here.
    defaultSocket::defaultsocket().forgetReplies(*this, msg::queryVehicleData);
    // Stopping the indicator and clearing the panel here covers what is already on screen. A
    // report that had reached the main queue before the logout is caught by the login check in
    // getData.
    endRefreshing();
    clearDrivingPanel();
}

// Returns whether a request was sent. It tests only the unit binding, so callers check the login
// first, as viewDidLoad, refreshPulled and userLoggedIn do.
bool HomePageViewController::requestVehicleData() {
    if (home::unitUnbound()) {
        home::showUnboundAlert();
        return false;
    }
    defaultSocket::defaultsocket().requestWithMessageType(
        msg::queryVehicleData, 0, vehicledata::queryVehicleDataParameters(), self<HomePageViewController>());
    return true;
}

// ---- navigation ----

ui::PagePtr HomePageViewController::scene(const std::string& identifier) const {
    // A page that was not created from a storyboard has none to ask, so the "Main" one stands in.
    auto board = storyboard();
    if (!board) board = ui::SceneRegistry::named("Main");
    return board->instantiateViewControllerWithIdentifier(identifier);
}

void HomePageViewController::pushHidingTabBar(const ui::PagePtr& page, bool animated) {
    auto nav = navigationController();
    if (!page || !nav) return;
    // The flag is raised only around the push, so the pushed page hides the tab bar and the home
    // page has its own back on return. A null page or a missing stack returns before the flag is
    // touched.
    setHidesBottomBarWhenPushed(true);
    nav->pushViewController(page, animated);
    setHidesBottomBarWhenPushed(false);
}

void HomePageViewController::leftBarButtonClick() {
    writeJournal::writeJournalWithFirstNo(journal::kHomeLeftBarButton, "");
    // The login state is read at the tap, so the same button leads to the login page or the
    // personal page without being rebuilt.
    pushHidingTabBar(scene(home::loggedIn() ? home::kPersonalScene : home::kLoginScene));
}

void HomePageViewController::rightBarButtonClick() {
    writeJournal::writeJournalWithFirstNo(journal::kHomeRightBarButton, "");
    pushHidingTabBar(scene(home::loggedIn() ? home::kMessagesScene : home::kLoginScene));
}

void HomePageViewController::gridItemDidClicked(BJGridItem& item) {
    // tapTile decides what the tile does; the page lends it the tile count, the push that hides
    // the tab bar, and the scene lookup.
    home::tapTile(item, static_cast<long>(grid_.gridItems.size()),
                  {.push = [this](const ui::PagePtr& page) { pushHidingTabBar(page); },
                   .scene = [this](const std::string& identifier) { return scene(identifier); }});
}

// ---- replies ----

void HomePageViewController::getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long) {
    // Queued before the body is looked at, so a reply of any type, even an unreadable one, stops
    // the indicator.
    ui::dispatchMainForPage(*this, [](HomePageViewController& page) { page.endRefreshing(); });
    if (msg::queryVehicleData.is(modelNumber, typeNumber)) {
        auto reply = fnd::parseJson(body);
        // Success is the text "0" in errCode. Any other outcome leaves both the stored report and
        // the panel as they were.
        if (!reply || !reply->is_object() || fnd::member(*reply, "errCode") != "0") return;
        // The body and the parsed reply are captured by value, because the closure runs later,
        // when getData's own arguments may be gone.
        ui::dispatchMainForPage(*this, [body, reply = *reply](HomePageViewController& page) {
            // A report that lands after a logout belongs to the previous user.
            if (!home::loggedIn()) return;
            holders::setLastVehicleData(body);
            page.fillDrivingPanel(reply);
        });
    } else if (msg::queryMenuBadges.is(modelNumber, typeNumber)) {
        auto list = home::badgeList(body);
        // An unusable list leaves the grid's present badges in place instead of clearing them.
        if (!list) return;
        grid_.setBadges(std::move(*list));
    } else if (msg::queryReminders.is(modelNumber, typeNumber)) {
        // The parse result is passed on without a test, so showReminder also receives the empty
        // result of a body that did not parse.
        ui::dispatchMainForPage(*this, [reply = fnd::parseJson(body)](HomePageViewController& page) {
            page.showReminder(reply);
        });
    } else if (msg::querySkinVersions.is(modelNumber, typeNumber)) {
        packages_->packagesReply(body);
    }
}

// ---- the grid ----

void HomePageViewController::addMenu() {
    const auto bounds = view()->bounds();
    grid_.addMenu({bounds.width() / 3, (bounds.height() / 2 - 64) / 2});
}

void HomePageViewController::handleSingleTap() {
    fnd::log("i'm in");
    // The tap recognizer from addRefesh sits on the whole scroll view, so a tap there is what ends
    // tile editing.
    grid_.endEditing();
}

// ---- the panel ----

void HomePageViewController::initView() {
    // layOut takes its sizes from the design frames before adding constraints, so the frames set
    // in loadView still matter although constraints follow.
    panel_.layOut(view(), myscrollView.lock(), secondScrollView.lock(), grid_.myPageControl.lock());
}

void HomePageViewController::showPanel(const home::PanelFill& fill, bool report) {
    // The dot is created late in viewDidLoad, so a fill that comes earlier skips it and still
    // updates the panel.
    if (redPointImageView) redPointImageView->setHidden(fill.redDotHidden);
    panel_.show(fill, report, existSkinver);
}

void HomePageViewController::buttonClick() {
    writeJournal::writeJournalWithFirstNo(journal::kHomeButton, "");
    auto nav = navigationController();
    // Raised for the whole choice and lowered on the last line. There is no return in between, so
    // every branch, including the alert, leaves the flag off; an early return added here would
    // have to reset it.
    setHidesBottomBarWhenPushed(true);
    if (!home::loggedIn()) {
        if (auto page = scene(home::kLoginScene); page && nav) nav->pushViewController(page, true);
    } else if (home::unitUnbound()) {
        home::showUnboundAlert();
    } else if (auto page = scene(home::kTripScene); page && nav) {
        nav->pushViewController(page, true);
    }
    setHidesBottomBarWhenPushed(false);
}

// ---- packages ----

void HomePageViewController::addSmallMonkey() {
    // Adds the images first, then turns the title red and swaps both bar buttons, so the page's
    // own bar changes together with the skin.
    packages_->addSmallMonkey();
    if (auto title = titleLabel.lock()) title->setTextColor(ui::Color::redColor());
    addSkinBarButtons();
}

void HomePageViewController::addSkinBarButtons() {
    auto self = this->self<HomePageViewController>();
    // Builds one skinned bar item. The pointer to the action is captured by value, since the
    // closure outlives this call and runs at a tap; the object it is called on comes from the
    // target.
    const auto barButton = [&](const char* name, const char* image, const char* selector,
                               void (HomePageViewController::*action)()) {
        auto button = ui::Button::create(ui::Button::Type::Custom, {0, 0, 30, 30});
        button->setName(name);
        button->setBackgroundImage(ui::Image::fromFile(skinFile(image)));
        button->addTarget(
            self, selector, [action](HomePageViewController& page) { (page.*action)(); },
            ui::ControlEvent::TouchUpInside);
        return ui::BarButtonItem::withCustomView(button);
    };
    auto right = barButton("rightBarButton", "sy04.png",
                           "rightBarButtonClick:", &HomePageViewController::rightBarButtonClick);
    // Replaces the item in the bar and then the page's reference to it, so the two stay in step.
    // The actions are the same ones the plain buttons use.
    navigationItem().setRightBarButtonItem(right);
    rigthBarButtonItem = right;
    auto left = barButton("leftBarButton", "sy03.png",
                          "leftBarButtonClick:", &HomePageViewController::leftBarButtonClick);
    navigationItem().setLeftBarButtonItem(left);
    leftBarButtonItem = left;
}

void registerHomeScenes() {
    // Has to run before "Main" is asked for the home scene, since this call ties the scene's
    // identifier to the class.
    ui::SceneRegistry::named("Main")->registerScene<HomePageViewController>(HomePageViewController::kSceneId);
    // The stopper reports whether the page was a home page, not whether a refresh was running. It
    // still returns true when the scroll view is gone and endRefreshing is skipped.
    setHomePageRefreshStopper([](const std::shared_ptr<defaultScoketDelegate>& page) {
        // That exact class only: a subclass of the home page keeps its refresh running.
        if (!page || typeid(*page) != typeid(HomePageViewController)) return false;
        auto home = std::dynamic_pointer_cast<HomePageViewController>(page);
        if (home && home->myscrollView.lock()) home->endRefreshing();
        return true;
    });
}
