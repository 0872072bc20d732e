#include "home/HomePageViewController.h"

#include <algorithm>
#include <typeinfo>

#include "connection/HomePageHook.h"
#include "connection/JournalEvents.h"
#include "connection/Messages.h"
#include "connection/PageHolders.h"
#include "connection/ProfileFile.h"
#include "connection/VehicleDataRequest.h"
#include "connection/clearLoginState.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/Device.h"
#include "foundation/Files.h"
#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "home/HomeRules.h"
#include "home/ReminderRules.h"
#include "home/VQAddInterestsController.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Constraints.h"
#include "ui/Gestures.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "ui/SceneRegistry.h"
#include "ui/Screen.h"
#include "widgets/UIButtonCountDown.h"

namespace {

// The panel's design frames; initView reads its sizes from these before any constraint.
constexpr double kPanelHeight = 220;
constexpr double kGauge = 140;
constexpr double kStar = kGauge / 8;
constexpr double kBoxWidth = (320.0 / 2 - 30) / 3;
constexpr double kBoxHeight = 60;

bool loggedIn() {
    return fnd::defaults().integerForKey("VOLMAisLogin") != 0;
}

// Only a "dcmNo" that is the empty text means no unit; a missing profile or key does not.
bool unitUnbound() {
    auto profile = ProfileFile::read();
    if (!profile) return false;
    const auto& dcmNo = fnd::member(*profile, vehicledata::kUnitKey);
    return dcmNo.is_string() && dcmNo.get_ref<const std::string&>().empty();
}

void showUnboundAlert() {
    ui::AlertView::create(home::kUnboundTitle, home::kUnboundMessage, nullptr, home::kOk)->show();
}

std::shared_ptr<ui::Label> label(ui::Rect frame, const char* name, const std::string& text = {}) {
    auto l = ui::Label::create(frame);
    l->setName(name);
    l->setText(text);
    l->setTextColor(ui::Color::whiteColor());
    l->setTextAlignment(ui::TextAlignment::Center);
    return l;
}

std::shared_ptr<ui::ImageView> imageView(ui::Rect frame, const char* name, const char* image = nullptr) {
    auto v = ui::ImageView::create(frame);
    v->setName(name);
    if (image) v->setImage(ui::Image::named(image));
    return v;
}

}  // namespace

std::optional<fnd::Bytes> HomePageViewController::getMainData() {
    return holders::lastVehicleData();
}

std::optional<std::string> HomePageViewController::getcurrentCity() {
    return holders::currentCity();
}

// ---- the scene ----

void HomePageViewController::loadView() {
    Page::loadView();
    auto self = std::static_pointer_cast<HomePageViewController>(shared_from_this());
    const auto& root = view();
    const double W = root->bounds().width();
    const auto initial = home::initialPanel();
    root->setBackgroundColor(ui::Color::rgb255(244, 249, 253));

    auto scroll = ui::ScrollView::create({0, 64, W, root->bounds().height() - 108});
    scroll->setName("myscrollView");
    root->addSubview(scroll);
    myscrollView = scroll;

    auto backdrop = imageView({0, 0, W, kPanelHeight}, "backgroundImageView");
    backdrop->setBackgroundColor(ui::Color::rgb255(0, 163, 224));
    scroll->addSubview(backdrop);
    backgroundImageView = backdrop;

    auto gauge = imageView({10, 20, kGauge, kGauge}, "roundBackgroundImageView", "quan.png");
    scroll->addSubview(gauge);
    roundBackgroundImageView = gauge;

    auto mileage = label({10, 35, kGauge, 20}, "totalMileage", initial.mileage);
    mileage->setFont(ui::Font::system(12));
    scroll->addSubview(mileage);
    totalMileage = mileage;
    auto words = label({10, 55, kGauge, kGauge / 6}, "currentOilWearWords", "平均油耗");
    words->setFont(ui::Font::system(12));
    scroll->addSubview(words);
    currentOilWearWords = words;
    auto gas = imageView({30, 90, kGauge / 8, kGauge / 7}, "gasImageView", "油箱.png");
    scroll->addSubview(gas);
    gasImageView = gas;
    auto oil = label({47, 65, 4 * kGauge / 8, 60}, "oilWearLabel", initial.oilWear);
    oil->setFont(ui::Font::boldSystem(24));
    oil->setAdjustsFontSizeToFitWidth(true);
    scroll->addSubview(oil);
    oilWearLabel = oil;
    auto unit = label({0, 0, 0, 0}, "oilUnitLabel");
    scroll->addSubview(unit);
    oilUnitLabel = unit;
    auto currentOil = label({0, 0, 0, 0}, "currentOilWear");
    scroll->addSubview(currentOil);
    currentOilWear = currentOil;
    auto change = label({35, 125, kGauge / 2, 20}, "wordsLabel", "较上期");
    change->setFont(ui::Font::system(11));
    scroll->addSubview(change);
    wordsLabel = change;
    auto arrow = imageView({103, 130, 5, 10}, "arrowImageView", initial.arrow->c_str());
    scroll->addSubview(arrow);
    arrowImageView = arrow;
    auto percent = label({110, 125, 50, 20}, "lastPercent");
    percent->setFont(ui::Font::system(11));
    scroll->addSubview(percent);
    lastPercent = percent;

    auto rank = label({W / 2, 20, W / 4, kGauge / 4}, "rankLabel", initial.rank);
    rank->setFont(ui::Font::system(13));
    rank->setTextAlignment(ui::TextAlignment::Left);
    scroll->addSubview(rank);
    rankLabel = rank;
    for (int i = 0; i < 5; ++i) {
        auto star = imageView({W / 2 + i * (kStar + 5), 55, kStar, kStar}, "starLevel", "空星.png");
        scroll->addSubview(star);
        starLevel.push_back(star);
    }
    const char* titles[] = {"急加速", "急转弯", "急刹车"};
    const char* titleNames[] = {"rapidAccelerationLabel", "sharpTurnLabel", "rapidBrakeLabel"};
    const char* timesNames[] = {"RapidAccelerationTimes", "SharpTurnTimes", "RapidBrakeTimes"};
    std::weak_ptr<ui::Label>* titleOutlets[] = {&rapidAccelerationLabel, &sharpTurnLabel, &rapidBrakeLabel};
    std::weak_ptr<ui::Label>* timesOutlets[] = {&RapidAccelerationTimes, &SharpTurnTimes, &RapidBrakeTimes};
    for (int i = 0; i < 3; ++i) {
        auto box = ui::View::create({W / 2 + i * (kBoxWidth + 10), 90, kBoxWidth, kBoxHeight});
        box->setName("indexViews");
        scroll->addSubview(box);
        indexViews.push_back(box);
        auto title = label({0, 0, kBoxWidth, kBoxHeight / 3}, titleNames[i], titles[i]);
        title->setFont(ui::Font::system(11));
        box->addSubview(title);
        *titleOutlets[i] = title;
        auto times = label({0, kBoxHeight / 3, kBoxWidth / 2, kBoxHeight * 2 / 3}, timesNames[i],
                           initial.accelerations);
        times->setFont(ui::Font::boldSystem(20));
        times->setAdjustsFontSizeToFitWidth(true);
        box->addSubview(times);
        *timesOutlets[i] = times;
        auto third =
            label({kBoxWidth / 2, kBoxHeight / 3, kBoxWidth / 2, kBoxHeight * 2 / 3}, "labels", "次");
        third->setFont(ui::Font::system(11));
        box->addSubview(third);
        labels.push_back(third);
    }
    auto dot = imageView({15, kPanelHeight - 30, 10, 10}, "littleRoundImageView", "小圆点.png");
    scroll->addSubview(dot);
    littleRoundImageView = dot;
    auto evaluation = label({30, kPanelHeight - 35, W / 2, 20}, "evaluationLabel");
    evaluation->setFont(ui::Font::system(12));
    evaluation->setTextAlignment(ui::TextAlignment::Left);
    evaluation->setAdjustsFontSizeToFitWidth(true);
    scroll->addSubview(evaluation);
    evaluationLabel = evaluation;
    auto detail = ui::Button::create(ui::Button::Type::Custom, {W - 90, kPanelHeight - 50, 100, 50});
    detail->setName("detailAnalysisButton");
    detail->setTitle("详细分析");
    detail->setTitleColor(ui::Color::whiteColor());
    detail->setImage(ui::Image::named("详细箭头.png"));
    detail->addTarget(
        self, "buttonClick:", [](HomePageViewController& page) { page.buttonClick(); },
        ui::ControlEvent::TouchUpInside);
    scroll->addSubview(detail);
    detailAnalysisButton = detail;

    auto tiles = ui::ScrollView::create({0, kPanelHeight, W, kPanelHeight});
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
}

void HomePageViewController::viewDidLoad() {
    auto self = std::static_pointer_cast<HomePageViewController>(shared_from_this());
    if (auto nav = navigationController(); nav && nav.get() != static_cast<ui::Page*>(this)) {
        auto item = nav->tabBarItem();
        item.setImage(ui::Image::named("首页.png"));
        item.setSelectedImage(ui::Image::named("首页-点击.png"));
        nav->setTabBarItem(item);
    }
    startLocationService();

    const auto bounds = view()->bounds();
    myFrame = {0, 0, bounds.width() / 3, (bounds.height() / 2 - 64) / 2};

    const auto stored = fnd::defaults().object(home::kMainMenuKey);
    if (stored && stored->is_array()) {
        mainMenuArray.emplace();
        // Entries that are no text get no tile and leave the page's list.
        for (const auto& entry : *stored) {
            if (entry.is_string()) mainMenuArray->push_back(entry.get<std::string>());
        }
    }

    std::weak_ptr<HomePageViewController> weak = self;
    fnd::notifications().addObserver(std::weak_ptr<void>(self), home::kAddMenuNotification,
                                     [weak](const fnd::Notification& n) {
                                         if (auto page = weak.lock()) page->addMenuButton(n);
                                     });
    fnd::notifications().addObserver(std::weak_ptr<void>(self), home::kDeleteMenuNotification,
                                     [weak](const fnd::Notification& n) {
                                         if (auto page = weak.lock()) page->deleteMenuButton(n);
                                     });
    // The page stays loaded across a logout: the next person must not see this driver's figures.
    fnd::notifications().addObserver(std::weak_ptr<void>(self), kUserLogoutNotification,
                                     [weak](const fnd::Notification&) {
                                         if (auto page = weak.lock()) page->clearDrivingPanel();
                                     });

    addPageController();
    isEditing = false;
    initView();
    addRefesh();
    addMenu();

    auto delegate = std::static_pointer_cast<defaultScoketDelegate>(self);
    defaultSocket::defaultsocket().requestWithMessageType(msg::queryMenuBadges, 0, fnd::Value(), delegate);
    if (loggedIn()) requestVehicleData();

    auto bell = ui::Button::create(ui::Button::Type::Custom, {0, 0, 30, 30});
    bell->setName("rightBarButton");
    bell->setImage(ui::Image::named("铃铛.png"));
    bell->addTarget(
        self, "rightBarButtonClick:", [](HomePageViewController& page) { page.rightBarButtonClick(); },
        ui::ControlEvent::TouchUpInside);
    redPointImageView = MyImageView::create({20, 5, 5, 5});
    redPointImageView->setName("redPointImageView");
    redPointImageView->setHidden(true);
    bell->addSubview(redPointImageView);
    auto bellItem = ui::BarButtonItem::withCustomView(bell);
    bellItem->setName("rigthBarButtonItem");
    navigationItem().setRightBarButtonItem(bellItem);
    rigthBarButtonItem = bellItem;

    itmeNames.assign(home::kMenuNames.begin(), home::kMenuNames.end());

    existSkinver = false;
    const auto skin = fnd::defaults().stringForKey("skinVer");
    if (!skin.empty() && fnd::floatValue(skin) > 1.0f) {
        existSkinver = true;
        addSmallMonkey();
    }
    downLoadPics();
    addNotification();
}

void HomePageViewController::viewWillAppear(bool) {
    writeJournal::writeJournalWithFirstNo(journal::kHomeTabAppear, "");
    writeJournal::writeJournalWithFirstNo(journal::kHomeAppear, "");
    writeJournal::getKorvonData();
    if (auto nav = navigationController()) nav->setToolbarHidden(true);
    applyBadges();
}

// ---- refresh ----

void HomePageViewController::addRefesh() {
    auto scroll = myscrollView.lock();
    if (!scroll) return;
    const double H = view()->bounds().height();
    scroll->setContentSize({0, ui::screen::bounds().height() < 568 ? H : H - 64});
    scroll->setShowsVerticalScrollIndicator(false);
    auto self = std::static_pointer_cast<HomePageViewController>(shared_from_this());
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

bool HomePageViewController::isRefreshing() const {
    return refresh_ && refresh_->isRefreshing();
}
void HomePageViewController::beginRefreshing() {
    if (refresh_) refresh_->beginRefreshing();
}
void HomePageViewController::endRefreshing() {
    if (refresh_) refresh_->endRefreshing();
}

void HomePageViewController::refreshPulled() {
    writeJournal::writeJournalWithFirstNo(journal::kHomeRefresh, "");
    beginRefreshing();
    if (!loggedIn()) {
        pushHidingTabBar(scene(home::kLoginScene), false);
        endRefreshing();
        return;
    }
    if (!requestVehicleData()) endRefreshing();
}

bool HomePageViewController::requestVehicleData() {
    if (unitUnbound()) {
        showUnboundAlert();
        return false;
    }
    auto self = std::dynamic_pointer_cast<defaultScoketDelegate>(shared_from_this());
    defaultSocket::defaultsocket().requestWithMessageType(msg::queryVehicleData, 0,
                                                          vehicledata::queryVehicleDataParameters(), self);
    return true;
}

// ---- navigation ----

ui::PagePtr HomePageViewController::scene(const std::string& identifier) const {
    auto board = storyboard();
    if (!board) board = ui::SceneRegistry::named("Main");
    return board->instantiateViewControllerWithIdentifier(identifier);
}

void HomePageViewController::pushHidingTabBar(const ui::PagePtr& page, bool animated) {
    auto nav = navigationController();
    if (!page || !nav) return;
    setHidesBottomBarWhenPushed(true);
    nav->pushViewController(page, animated);
    setHidesBottomBarWhenPushed(false);
}

void HomePageViewController::leftBarButtonClick() {
    writeJournal::writeJournalWithFirstNo(journal::kHomeLeftBarButton, "");
    pushHidingTabBar(scene(loggedIn() ? home::kPersonalScene : home::kLoginScene));
}

void HomePageViewController::rightBarButtonClick() {
    writeJournal::writeJournalWithFirstNo(journal::kHomeRightBarButton, "");
    pushHidingTabBar(scene(loggedIn() ? home::kMessagesScene : home::kLoginScene));
}

void HomePageViewController::gridItemDidClicked(BJGridItem& item) {
    const auto count = static_cast<long>(gridItems.size());
    const bool addTile = item.index == count - 1;
    const home::TapState state{.loggedIn = loggedIn(),
                               .unitUnbound = unitUnbound(),
                               .memberLoggedIn = fnd::defaults().has("KORVION_IS_LOGIN"),
                               .member = fnd::defaults().integerForKey("ismember") != 0};
    const auto decision = home::decideTap(
        addTile ? std::nullopt : std::optional<std::string>(item.menuName.value_or("")), state);
    if (decision.journal && !addTile) {
        fnd::log(fnd::format("numStr= %@", *decision.journal));
        writeJournal::writeJournalWithFirstNo(*decision.journal, "");
    }
    fnd::log(fnd::format("%ld,%lud", item.index, count));

    switch (decision.action) {
        case home::TapAction::AddInterests:
            writeJournal::writeJournalWithFirstNo(journal::kHomeTileAdded, "");
            pushHidingTabBar(std::make_shared<VQAddInterestsController>());
            break;
        case home::TapAction::Scene:
            pushHidingTabBar(scene(decision.scene));
            break;
        case home::TapAction::Rescue:
            pushHidingTabBar(ui::SceneRegistry::createPage("RescueViewController"));
            break;
        case home::TapAction::UnboundAlert:
            showUnboundAlert();
            break;
        case home::TapAction::MemberLogin:
            writeJournal::getKorvonData();
            break;
        case home::TapAction::MemberAlert:
            ui::AlertView::create(home::kMemberOnlyTitle, std::nullopt, nullptr, home::kOk)->show();
            break;
    }
}

// ---- replies ----

void HomePageViewController::getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long) {
    std::weak_ptr<HomePageViewController> weak =
        std::static_pointer_cast<HomePageViewController>(shared_from_this());
    fnd::dispatchMain([weak] {
        if (auto page = weak.lock()) page->endRefreshing();
    });
    if (msg::queryVehicleData.is(modelNumber, typeNumber)) {
        auto reply = fnd::parseJson(body);
        if (!reply || !reply->is_object() || fnd::member(*reply, "errCode") != "0") return;
        fnd::dispatchMain([weak, body, reply = *reply] {
            auto page = weak.lock();
            // A report that lands after a logout belongs to the previous user.
            if (!page || !loggedIn()) return;
            holders::setLastVehicleData(body);
            page->fillDrivingPanel(reply);
        });
    } else if (msg::queryMenuBadges.is(modelNumber, typeNumber)) {
        auto list = home::badgeList(body);
        if (!list) return;
        indexArray = std::move(*list);
        applyBadges();
    } else if (msg::queryReminders.is(modelNumber, typeNumber)) {
        ui::dispatchMainForPage(*this, [reply = fnd::parseJson(body)](HomePageViewController& page) {
            page.showReminder(reply);
        });
    } else if (msg::querySkinVersions.is(modelNumber, typeNumber)) {
        packagesReply(body);
    }
}

void HomePageViewController::error(const net::SocketError&) {
    endRefreshing();
}
void HomePageViewController::readTimeOut() {
    endRefreshing();
}
void HomePageViewController::writeTimeOut() {
    endRefreshing();
}

void HomePageViewController::applyBadges() {
    for (const auto& tile : gridItems) {
        tile->rightTopImageView->setHidden(true);
        if (!indexArray || !tile->menuName) continue;
        const auto* entry = home::badgeEntryFor(*indexArray, *tile->menuName);
        if (!entry) continue;
        std::weak_ptr<ui::ImageView> badge = tile->rightTopImageView;
        fnd::dispatchMain([badge, image = home::badgeImageForFlag(*entry)] {
            auto view = badge.lock();
            if (!view) return;
            view->setHidden(false);
            if (image) view->setImage(ui::Image::named(*image));
        });
    }
}

// ---- the grid ----

void HomePageViewController::addPageController() {
    auto dots = ui::PageControl::create({0, 0, 80, 20});
    dots->setName("myPageControl");
    dots->setUserInteractionEnabled(false);
    dots->setCurrentPageIndicatorTintColor(ui::Color::rgb255(0, 163, 224));
    dots->setPageIndicatorTintColor(ui::Color::lightGrayColor());
    view()->addSubview(dots);
    myPageControl = dots;
}

void HomePageViewController::addMenu() {
    auto tiles = secondScrollView.lock();
    if (!tiles) return;
    auto self = std::static_pointer_cast<HomePageViewController>(shared_from_this());
    gridItems.clear();
    const auto bounds = view()->bounds();
    auto add = BJGridItem::initWithTitle(std::nullopt, std::nullopt, std::string(home::kAddTileImage), 0,
                                         false, {bounds.width() / 3, (bounds.height() / 2 - 64) / 2});
    add->setName("addButton");
    add->delegate = std::static_pointer_cast<BJGridItemDelegate>(self);
    tiles->addSubview(add);
    gridItems.push_back(add);
    addButton = add;
    if (mainMenuArray) {
        const auto names = *mainMenuArray;
        for (size_t i = 0; i < names.size(); ++i) AddbuttonWithName(names[i], static_cast<int>(i % 3), false);
    }
    if (auto dots = myPageControl.lock())
        dots->setNumberOfPages(home::pageCountFor(static_cast<int>(gridItems.size())));
}

void HomePageViewController::storeMainMenu() {
    // A list that was missing stays missing: there is nothing to store.
    if (!mainMenuArray) return;
    fnd::defaults().set(home::kMainMenuKey, fnd::Value(*mainMenuArray));
    fnd::defaults().synchronize();
}

void HomePageViewController::AddbuttonWithName(const std::string& name, int badge, bool save) {
    auto tiles = secondScrollView.lock();
    auto add = addButton.lock();
    if (!tiles || !add) return;
    const int c = static_cast<int>(gridItems.size());
    if (c / home::kTilesPerPage >= home::kMaxPositions / home::kTilesPerPage) {
        fnd::log(home::kGridFullLog);
        return;
    }
    auto self = std::static_pointer_cast<HomePageViewController>(shared_from_this());
    const double areaWidth = tiles->bounds().width();
    auto tile = BJGridItem::initWithTitle(name, name + ".png", std::nullopt, c - 1, true, myFrame.size);
    tile->menuName = name;
    tile->setFrame(home::tileFrame(c - 1, myFrame.size, areaWidth));
    if (save && mainMenuArray) {
        mainMenuArray->push_back(name);
        storeMainMenu();
    }
    if (const char* image = home::badgeImageForKind(badge)) {
        tile->rightTopImageView->setImage(ui::Image::named(image));
    } else {
        tile->rightTopImageView->setHidden(true);
    }
    tile->delegate = std::static_pointer_cast<BJGridItemDelegate>(self);
    gridItems.insert(gridItems.begin() + (c - 1), tile);
    tiles->addSubview(tile);

    add->setFrame(home::tileFrame(c, myFrame.size, areaWidth));
    fnd::log(
        fnd::format("add button col:%d,row:%d,page:%d", home::columnOf(c), home::rowOf(c), home::pageOf(c)));
    const int page = c / home::kTilesPerPage;
    add->index += 1;
    tiles->setContentSize({(page + 1) * areaWidth, 0});
    showTilePage(page);
}

void HomePageViewController::showTilePage(int page) {
    auto tiles = secondScrollView.lock();
    if (!tiles) return;
    const int pages = home::pageCountFor(static_cast<int>(gridItems.size()));
    // The count first: a dot beyond the old count could not light.
    auto dots = myPageControl.lock();
    if (dots) dots->setNumberOfPages(pages);
    page = std::clamp(page, 0, std::max(0, pages - 1));
    tiles->setContentOffset({page * tiles->bounds().width(), 0}, false);
    if (dots) dots->setCurrentPage(page);
}

void HomePageViewController::addMenuButton(const fnd::Notification& n) {
    writeJournal::writeJournalWithFirstNo(journal::kHomeTileAdded, "");
    if (!n.object.is_string()) return;
    AddbuttonWithName(n.object.get<std::string>(), 0, true);
}

void HomePageViewController::deleteMenuButton(const fnd::Notification& n) {
    if (!mainMenuArray || !n.object.is_string()) return;
    const auto& name = n.object.get_ref<const std::string&>();
    for (size_t i = 0; i < mainMenuArray->size(); ++i) {
        if ((*mainMenuArray)[i] == name) {
            gridItemDidDeleted(nullptr, static_cast<long>(i));
            return;
        }
    }
}

void HomePageViewController::gridItemDidDeleted(BJGridItem*, long index) {
    // The add tile (last) is never deleted.
    if (index < 0 || index + 1 >= static_cast<long>(gridItems.size())) return;
    auto tiles = secondScrollView.lock();
    const auto i = static_cast<size_t>(index);
    auto gone = gridItems[i];
    gridItems.erase(gridItems.begin() + index);
    // Only the entry at that position: with a name stored twice, the other tile keeps its entry,
    // so the grid still mirrors the list.
    if (mainMenuArray && i < mainMenuArray->size()) {
        mainMenuArray->erase(mainMenuArray->begin() + index);
        storeMainMenu();
    }
    ui::animate(BJGridItem::kRemoveDuration, [&] {
        ui::Rect previous = gone->frame();
        for (size_t j = i; j < gridItems.size(); ++j) {
            const ui::Rect was = gridItems[j]->frame();
            gridItems[j]->setFrame(previous);
            gridItems[j]->index = static_cast<long>(j);
            previous = was;
        }
    });
    gone->removeFromSuperview();
    const int n = static_cast<int>(gridItems.size());
    if (!tiles) return;
    const double areaWidth = tiles->bounds().width();
    tiles->setContentSize({home::pageCountFor(n) * areaWidth, tiles->bounds().height()});
    // The page shown stays unless it is gone; then the last one that is left.
    showTilePage(home::pageForOffset(tiles->contentOffset().x, areaWidth));
}

void HomePageViewController::gridItemDidEnterEditingMode(BJGridItem&) {
    for (const auto& tile : gridItems) tile->enableEditing();
    if (auto add = addButton.lock()) {
        add->disableEditing();
        add->closeButtonEnabled();
    }
    isEditing = true;
}

void HomePageViewController::handleSingleTap() {
    fnd::log("i'm in");
    if (isEditing) {
        for (const auto& tile : gridItems) tile->disableEditing();
        if (auto add = addButton.lock()) add->disableEditing();
    }
    isEditing = false;
}

void HomePageViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView != secondScrollView.lock().get()) return;
    if (auto dots = myPageControl.lock())
        dots->setCurrentPage(home::pageForOffset(scrollView.contentOffset().x, scrollView.bounds().width()));
}

// ---- the panel ----

void HomePageViewController::initView() {
    const auto root = view();
    auto scroll = myscrollView.lock();
    auto backdrop = backgroundImageView.lock();
    auto gauge = roundBackgroundImageView.lock();
    auto mileage = totalMileage.lock();
    auto words = currentOilWearWords.lock();
    auto gas = gasImageView.lock();
    auto oil = oilWearLabel.lock();
    auto change = wordsLabel.lock();
    auto arrow = arrowImageView.lock();
    auto percent = lastPercent.lock();
    auto rank = rankLabel.lock();
    auto dot = littleRoundImageView.lock();
    auto evaluation = evaluationLabel.lock();
    auto detail = detailAnalysisButton.lock();
    auto tiles = secondScrollView.lock();
    auto dots = myPageControl.lock();
    if (!scroll || !backdrop || !gauge || !rank || !tiles || !dots || starLevel.size() != 5 ||
        indexViews.size() != 3)
        return;

    // Sizes as designed, read before any constraint changes them.
    const double S = ui::screen::bounds().height();
    const bool tall = S >= 568;
    const double W = root->bounds().width(), H = root->bounds().height();
    const double RW = gauge->bounds().width(), RH = gauge->bounds().height();
    const double BW = backdrop->bounds().width();
    const double GW = gas->bounds().width();
    std::vector<double> starWidths;
    for (const auto& s : starLevel) starWidths.push_back(s->bounds().width());
    std::vector<ui::Size> boxSizes;
    for (const auto& b : indexViews) boxSizes.push_back(b->bounds().size);

    if (tall) {
        scroll->makeConstraints([&](ui::ConstraintMaker& make) {
            make.top().equalTo(64);
            make.left().equalTo(ui::leftOf(root));
            make.right().equalTo(ui::rightOf(root));
            make.bottom().equalTo(44);
        });
    } else {
        scroll->setFrame({0, 64, W, H - 108});
    }
    backdrop->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::leftOf(root));
        make.top().equalTo(0);
        make.width().equalTo(W);
        make.height().equalTo(H / 2 - 64);
    });
    const double side = tall ? W / 2 - 20 : W / 2 - 25;
    gauge->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().height().equalTo(side);
        make.top().equalTo(ui::topOf(backdrop)).offset(20);
        make.left().equalTo(ui::leftOf(backdrop)).offset(10);
    });
    mileage->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalTo(ui::centerXOf(gauge));
        make.top().equalTo(ui::topOf(gauge)).offset(15);
        make.width().equalTo(ui::widthOf(gauge));
        make.height().equalTo(20);
    });
    words->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalTo(ui::centerXOf(gauge));
        make.width().equalTo(ui::widthOf(gauge));
        make.height().equalTo(RH / 6);
        make.top().equalTo(ui::bottomOf(mileage));
    });
    gas->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::leftOf(gauge)).offset(20);
        make.top().equalTo(ui::centerYOf(gauge));
        make.width().equalTo(RW / 8);
        make.height().equalTo(RW / 7);
    });
    oil->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::rightOf(gas));
        make.centerY().equalTo(ui::centerYOf(gauge)).offset(5);
        make.width().equalTo(4 * GW);
        make.height().equalTo(60);
    });
    change->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::leftOf(gas)).offset(5);
        make.width().equalTo(RW / 2);
        make.height().equalTo(20);
        make.bottom().equalTo(ui::bottomOf(gauge)).offset(-25);
    });
    arrow->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::rightOf(change)).offset(-2);
        make.centerY().equalTo(ui::centerYOf(change));
        make.width().equalTo(5);
        make.height().equalTo(10);
    });
    percent->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::rightOf(arrow)).offset(2);
        make.width().equalTo(50);
        make.height().equalTo(20);
        make.centerY().equalTo(ui::centerYOf(arrow));
    });
    rank->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::topOf(gauge));
        make.left().equalTo(ui::centerXOf(backdrop));
        make.width().equalTo(BW / 2);
        make.height().equalTo(RH / 4);
    });
    for (size_t i = 0; i < starLevel.size(); ++i) {
        starLevel[i]->makeConstraints([&](ui::ConstraintMaker& make) {
            make.width().height().equalTo(RW / 8);
            make.top().equalTo(ui::bottomOf(rank));
            make.left().equalTo(ui::leftOf(rank)).offset(static_cast<double>(i) * (starWidths[i] + 5));
        });
    }
    // The boxes grow with the screen; stepping them by their designed 320-point width would lay
    // them over each other on a wider one, so they step by the width they get.
    const double boxWidth = (BW / 2 - 30) / 3;
    for (size_t i = 0; i < indexViews.size(); ++i) {
        indexViews[i]->layer()->setBorderColor(ui::Color::whiteColor());
        indexViews[i]->layer()->setBorderWidth(0.5);
        indexViews[i]->makeConstraints([&](ui::ConstraintMaker& make) {
            make.top().equalTo(ui::centerYOf(gauge));
            make.width().equalTo(boxWidth);
            make.left().equalTo(ui::leftOf(rank)).offset(static_cast<double>(i) * (boxWidth + 10));
            make.bottom().equalTo(ui::bottomOf(gauge)).offset(-10);
        });
    }
    const double bottomGap = tall ? 20 : 7;
    dot->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::leftOf(backdrop)).offset(15);
        make.bottom().equalTo(ui::bottomOf(backdrop)).offset(-bottomGap);
        make.width().equalTo(10);
        make.height().equalTo(10);
    });
    evaluation->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::topOf(dot));
        make.left().equalTo(ui::rightOf(dot)).offset(5);
        make.right().equalTo(ui::centerXOf(backdrop)).offset(30);
        make.bottom().equalTo(ui::bottomOf(backdrop)).offset(-bottomGap);
    });
    detail->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(100);
        make.centerY().equalTo(ui::centerYOf(evaluation));
        make.right().equalTo(ui::rightOf(backdrop)).offset(10);
        make.height().equalTo(tall ? 50 : 45);
    });
    // Laid from the left edge, the insets put the arrow after the title; centred, the arrow's
    // inset moves it only half way, onto the title's last characters.
    detail->setContentHorizontalAlignment(ui::Button::ContentAlignment::Left);
    detail->setImageEdgeInsets({0, 80, 0, 0});
    detail->setTitleEdgeInsets({0, 0, 0, 20});

    std::shared_ptr<ui::Label> titles[] = {rapidAccelerationLabel.lock(), sharpTurnLabel.lock(),
                                           rapidBrakeLabel.lock()};
    std::shared_ptr<ui::Label> times[] = {RapidAccelerationTimes.lock(), SharpTurnTimes.lock(),
                                          RapidBrakeTimes.lock()};
    for (size_t i = 0; i < 3; ++i) {
        // Across as wide as the box became, so a count stays under its title on wider screens.
        const ui::Size box{boxWidth, boxSizes[i].height};
        if (titles[i]) {
            titles[i]->makeConstraints([&](ui::ConstraintMaker& make) {
                make.top().left().equalTo(0);
                make.width().equalTo(box.width);
                make.height().equalTo(box.height / 3);
            });
        }
        if (times[i]) {
            times[i]->makeConstraints([&](ui::ConstraintMaker& make) {
                make.left().equalTo(0);
                make.top().equalTo(ui::bottomOf(titles[i]));
                make.width().equalTo(box.width / 2);
                make.height().equalTo(box.height * 2 / 3);
            });
        }
        labels[i]->makeConstraints([&](ui::ConstraintMaker& make) {
            make.right().bottom().equalTo(0);
            make.width().equalTo(box.width / 2);
            make.height().equalTo(box.height * 2 / 3);
        });
    }

    tiles->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(backdrop));
        make.left().equalTo(ui::leftOf(root));
        make.right().equalTo(ui::rightOf(root));
        make.height().equalTo(H / 2 - 64);
    });
    tiles->setPagingEnabled(true);
    tiles->setShowsHorizontalScrollIndicator(false);
    dots->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(tiles));
        make.centerX().equalTo(ui::centerXOf(tiles));
        make.width().equalTo(80);
        make.height().equalTo(20);
    });
}

void HomePageViewController::fillDrivingPanel(const fnd::Value& reply) {
    showPanel(home::panelFill(reply), true);
}

void HomePageViewController::clearDrivingPanel() {
    showPanel(home::initialPanel(), false);
}

void HomePageViewController::showPanel(const home::PanelFill& fill, bool report) {
    if (redPointImageView) redPointImageView->setHidden(fill.redDotHidden);
    if (auto l = rankLabel.lock()) l->setText(fill.rank);
    if (auto l = oilWearLabel.lock()) l->setText(fill.oilWear);
    if (auto l = totalMileage.lock()) l->setText(fill.mileage);
    if (auto l = RapidBrakeTimes.lock()) l->setText(fill.brakes);
    if (auto l = SharpTurnTimes.lock()) l->setText(fill.turns);
    if (auto l = RapidAccelerationTimes.lock()) l->setText(fill.accelerations);

    if (auto backdrop = backgroundImageView.lock()) {
        if (!report) {
            // As the scene has it: no skin picture, the plain blue.
            backdrop->setImage(nullptr);
            const auto rgb = home::backdropColour(fill.colour);
            backdrop->setBackgroundColor(ui::Color::rgb255(rgb[0], rgb[1], rgb[2]));
        } else if (existSkinver) {
            backdrop->setImage(
                ui::Image::fromFile(home::skinFolder() + "/" + home::skinBackdropFile(fill.colour)));
            backdrop->setContentMode(ui::ContentMode::ScaleToFill);
        } else {
            const auto rgb = home::backdropColour(fill.colour);
            backdrop->setBackgroundColor(ui::Color::rgb255(rgb[0], rgb[1], rgb[2]));
        }
    }
    if (auto gauge = roundBackgroundImageView.lock())
        gauge->setImage(ui::Image::named(home::gaugeImage(fill.colour)));

    if (auto l = lastPercent.lock()) l->setText(fill.change);
    if (auto arrow = arrowImageView.lock(); arrow && fill.arrow)
        arrow->setImage(ui::Image::named(*fill.arrow));

    for (const auto& star : starLevel) star->setImage(ui::Image::named("空星.png"));
    for (int i = 0; i < fill.stars && i < static_cast<int>(starLevel.size()); ++i)
        starLevel[static_cast<size_t>(i)]->setImage(ui::Image::named("满心.png"));
    if (auto l = evaluationLabel.lock()) l->setText(fill.description);
}

void HomePageViewController::buttonClick() {
    writeJournal::writeJournalWithFirstNo(journal::kHomeButton, "");
    auto nav = navigationController();
    setHidesBottomBarWhenPushed(true);
    if (!loggedIn()) {
        if (auto page = scene(home::kLoginScene); page && nav) nav->pushViewController(page, true);
    } else if (unitUnbound()) {
        showUnboundAlert();
    } else if (auto page = scene(home::kTripScene); page && nav) {
        nav->pushViewController(page, true);
    }
    setHidesBottomBarWhenPushed(false);
}

void registerHomeScenes() {
    ui::SceneRegistry::named("Main")->registerScene<HomePageViewController>(HomePageViewController::kSceneId);
    setHomePageRefreshStopper([](const std::shared_ptr<defaultScoketDelegate>& page) {
        // That exact class only: a subclass of the home page keeps its refresh running.
        if (!page || typeid(*page) != typeid(HomePageViewController)) return false;
        auto home = std::dynamic_pointer_cast<HomePageViewController>(page);
        if (home && home->myscrollView.lock()) home->endRefreshing();
        return true;
    });
}
