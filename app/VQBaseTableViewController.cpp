/*
 * Builds the menu table and takes each tap through the checks that stand before a page.
 * viewDidLoad makes this page the table's data source and delegate, then, for a menu with a tab,
 * calls initData, where a subclass fills the group fields and calls buildArrays. The table reads
 * the resulting arrays by section and row. A tap is flattened by row() into an index into
 * controllers, and the class name found there decides which checks apply, so that list must follow
 * the displayed row order.
 */
#include "app/VQBaseTableViewController.h"

#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "VQ.IOS.SDK/VQSession.h"
#include "connection/MemberProfile.h"
#include "connection/MemberProfileKeys.h"
#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "connection/writeJournal.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"
#include "ui/Screen.h"

namespace {

const ui::Color kBackground = ui::Color::rgb255(244, 249, 253);
const ui::Color kBlue = ui::Color::rgb255(0, 174, 239);

}  // namespace

void menuJournal(const std::string& firstNo) {
    writeJournal::writeJournalWithFirstNo(firstNo, "");
}

void VQBaseTableViewController::loadView() {
    auto table = ui::TableView::create(ui::screen::bounds(), ui::TableStyle::Grouped);
    table->setName("tableView");
    setView(table);
}

// The cast gives null when the page's view is not a table. The const_cast is there because view()
// is called on a non-const page.
std::shared_ptr<ui::TableView> VQBaseTableViewController::tableView() const {
    return std::dynamic_pointer_cast<ui::TableView>(const_cast<VQBaseTableViewController*>(this)->view());
}

void VQBaseTableViewController::viewDidLoad() {
    auto table = tableView();
    table->setBackgroundColor(kBackground);
    auto self = this->self<VQBaseTableViewController>();
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));

    // Every page of this tab's stack shows its title in the menu blue.
    if (auto nav = navigationController(); nav && nav.get() != static_cast<ui::Page*>(this)) {
        // The attributes are read, changed and written back, so only the colour differs from what
        // the bar had.
        auto attributes = nav->navigationBar()->titleTextAttributes();
        attributes.color = kBlue;
        nav->navigationBar()->setTitleTextAttributes(attributes);
    }

    // Cleared before initData runs below, because that is where a subclass fills the list.
    controllers.clear();

    const auto bounds = table->bounds();
    auto activity = ui::ActivityIndicator::create();
    activity->setName("MYactivity");
    // Half the spinner's 20-point side is taken off the centre: a table 320 wide puts it at x =
    // 150, spanning 150 to 170.
    activity->setFrame({bounds.width() / 2 - 10, bounds.height() / 2 - 10, 20, 20});
    activity->setImages(ui::Image::named("background.png"), ui::Image::named("spinner.png"));
    activity->setHidesWhenStopped(true);
    table->addSubview(activity);
    activity->setHidden(true);
    // Only a weak reference is kept, so users of MYactivity() must check for null.
    MYactivity_ = activity;

    table->setRowHeight(60);
    table->setSectionHeaderHeight(20);
    table->setSectionFooterHeight(1);

    if (auto tab = menuTab()) {
        if (auto nav = navigationController(); nav && nav.get() != static_cast<ui::Page*>(this)) {
            // The item is a local copy, so the new images reach the stack only through
            // setTabBarItem.
            auto item = nav->tabBarItem();
            item.setImage(ui::Image::named(tab->image));
            item.setSelectedImage(ui::Image::named(tab->selectedImage));
            nav->setTabBarItem(item);
        }
        setTitle(tab->title);
        initData();
    }
}

void VQBaseTableViewController::viewWillAppear(bool /*animated*/) {
    if (auto tab = menuTab()) {
        menuJournal(tab->firstEvent);
        menuJournal(tab->secondEvent);
    }
}

void VQBaseTableViewController::viewWillDisappear(bool /*animated*/) {
    if (auto activity = MYactivity()) activity->stopAnimating();
}

int VQBaseTableViewController::numberOfRows(ui::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(textAry.size())) return 0;
    return static_cast<int>(textAry[static_cast<size_t>(section)].size());
}

// Colours and selection style are set once, when a cell is made; customCell sets text, subtitle,
// icon and accessory every time, so a reused cell shows nothing of its former row.
ui::TableViewCellPtr VQBaseTableViewController::cellForRow(ui::TableView& table, const ui::IndexPath& ip) {
    auto cell = table.dequeueReusableCell(menutext::kCellId);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::CellStyle::Subtitle, menutext::kCellId);
        cell->textLabel()->setTextColor(ui::Color::rgb255(51, 51, 51));
        cell->detailTextLabel()->setTextColor(ui::Color::rgb255(190, 190, 190));
        cell->setSelectionStyle(ui::CellSelectionStyle::None);
    }
    return customCell(cell, ip);
}

ui::TableViewCellPtr VQBaseTableViewController::customCell(const ui::TableViewCellPtr& cell,
                                                           const ui::IndexPath& ip) {
    auto at = [&](const std::vector<Group>& groups) -> std::string {
        // A negative index turns into a huge size_t and fails the same bounds test as one that is
        // too large; both give an empty string.
        const auto s = static_cast<size_t>(ip.section), r = static_cast<size_t>(ip.row);
        return s < groups.size() && r < groups[s].size() ? groups[s][r] : std::string();
    };
    cell->setAccessoryType(ui::CellAccessory::DisclosureIndicator);
    cell->textLabel()->setAttributedText({at(textAry), 6, ui::Font::system(17), std::nullopt});
    if (cell->detailTextLabel()) cell->detailTextLabel()->setText(at(detaileTextAry));
    cell->imageView()->setImage(ui::Image::named(at(imgNames)));
    return cell;
}

// Adds the sizes of the earlier sections to the row. With sections of 3, 2 and 2 rows, section 1
// row 1 gives 3 + 1 = 4 and section 2 row 0 gives 3 + 2 + 0 = 5.
int VQBaseTableViewController::row(const ui::IndexPath& ip) const {
    auto count = [&](size_t s) { return s < textAry.size() ? static_cast<int>(textAry[s].size()) : 0; };
    if (ip.section == 0) return ip.row;
    if (ip.section == 1) return count(0) + ip.row;
    return count(0) + count(1) + ip.row;
}

bool VQBaseTableViewController::isLoggedIn() {
    return fnd::defaults().integerForKey(session::kLoggedInKey) != 0;
}

ui::PagePtr VQBaseTableViewController::instantiateScene(const std::string& identifier) const {
    auto board = storyboard();
    if (!board) board = ui::SceneRegistry::named("Main");
    return board->instantiateViewControllerWithIdentifier(identifier);
}

// Does nothing without a page or a navigation stack. The flag is true only around the push, so it
// does not stay set on this page afterwards.
void VQBaseTableViewController::openHidingTabBar(const ui::PagePtr& page) {
    auto nav = navigationController();
    if (!page || !nav) return;
    setHidesBottomBarWhenPushed(true);
    nav->pushViewController(page, true);
    setHidesBottomBarWhenPushed(false);
}

void VQBaseTableViewController::didSelectRow(ui::TableView& /*table*/, const ui::IndexPath& ip) {
    const int index = row(ip);
    // Rows a subclass handles itself have no entry.
    if (index < 0 || index >= static_cast<int>(controllers.size())) return;
    const std::string name = controllers[static_cast<size_t>(index)];

    // The violation query opens as a storyboard scene and returns before the login check; the
    // pages further down are created by class name.
    if (name == "VQViolationQueryController") {
        openHidingTabBar(instantiateScene(menutext::kViolationScene));
        return;
    }
    // The store query skips every check below and goes straight to the push at the end.
    if (name != "CarStoreQueryViewController") {
        if (!isLoggedIn()) {
            openHidingTabBar(instantiateScene(menutext::kLoginScene));
            return;
        }
        // The test is for the key's presence, not its value. Once it is stored, these three pages
        // open without another member login.
        if ((name == "VQScheduleController" || name == "VQMyAppointController" ||
             name == "VQMaintainQueryController") &&
            !fnd::defaults().has(loginByVin::kKorvionIsLogin)) {
            // Stays null when there is no profile or its VIN is not a string; the login is still
            // attempted with that null.
            fnd::Value vin = nullptr;
            if (auto profile = ProfileFile::read();
                profile && profile->contains("vin") && (*profile)["vin"].is_string())
                vin = (*profile)["vin"];
            if (!startWithVin(vin)) return;
        }
        if (name == "VQScheduleController" && fnd::defaults().integerForKey(member::kIsMember) == 0) {
            ui::AlertView::create(std::nullopt, menutext::kMemberOnly, nullptr, menutext::kOk)->show();
            return;
        }
    }
    openHidingTabBar(ui::SceneRegistry::createPage(name));
}

// Sends the request and waits for the reply before returning, so didSelectRow can go on or stop on
// the result. The spinner stops directly on success and in the posted block on failure.
bool VQBaseTableViewController::startWithVin(const fnd::Value& vin) {
    auto activity = MYactivity();
    if (activity) activity->startAnimating();
    // Taken before the request and handed to storeSuccess with the reply, so it describes the
    // session that asked, not the one current when the reply arrives.
    const uint64_t generation = VQSession::generation();
    fnd::Value params =
        loginByVin::request(vin.is_string() ? fnd::Value(fnd::toUpper(vin.get<std::string>())) : vin, "");
    auto reply = VQHTTPRequest::PostServiceData(msg::loginByVin.service, msg::loginByVin.code, params);
    // The order matters: nothing is stored unless a reply came and carries the success code, and a
    // failed store counts as a failed login.
    if (reply && loginByVin::errorOf(*reply) == msg::kHttpSuccess &&
        loginByVin::storeSuccess(*reply, {.korvionFlag = true, .sessionValues = true}, generation)) {
        if (activity) activity->stopAnimating();
        return true;
    }
    // Hand-written: the alert shows even when the page has closed meanwhile.
    std::weak_ptr<ui::ActivityIndicator> weak = activity;
    fnd::dispatchMain([weak] {
        ui::AlertView::create(menutext::kMemberLoginFailedTitle, menutext::kMemberLoginFailed, nullptr,
                              menutext::kOk)
            ->show();
        if (auto a = weak.lock()) a->stopAnimating();
    });
    return false;
}

// Clears first, so a repeated call does not double the rows.
void VQBaseTableViewController::buildArrays() {
    textAry.clear();
    imgNames.clear();
    detaileTextAry.clear();
    const Group* texts[] = {&textGroupOne, &textGroupTwo, &textGroupThree};
    const Group* images[] = {&imgGroupOne, &imgGroupTwo, &imgGroupThree};
    const Group* details[] = {&detailTextGroupOne, &detailTextGroupTwo, &detailTextGroupThree};
    for (size_t s = 0; s < 3; ++s) {
        // Only the text group decides whether a section exists. All three arrays then grow
        // together, which keeps one section index valid for each; an empty group in the middle
        // moves the later sections up.
        if (texts[s]->empty()) continue;
        textAry.push_back(*texts[s]);
        imgNames.push_back(*images[s]);
        detaileTextAry.push_back(*details[s]);
    }
}
