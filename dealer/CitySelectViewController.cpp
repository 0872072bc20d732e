/*
 * Shows the city table, fills it from the stored copy or the service each time the page appears,
 * and hands a tapped city back to the page that opened it. viewDidAppear lets citylist::checkCache
 * choose the source; either way the groups end up in tableArr, which the table callbacks read
 * after reloadData. Each label's recognizer carries its finished text, so a tap goes straight to
 * handBack, which passes the text on and pops the page.
 */
#include "dealer/CitySelectViewController.h"

#include "dealer/CityList.h"
#include "dealer/DealerRequests.h"
#include "dealer/DealerViews.h"
#include "foundation/Clock.h"
#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/NavigationStack.h"
#include "ui/Screen.h"
#include "widgets/Alerts.h"
#include "widgets/MyHttpRequestFailed.h"

void CitySelectViewController::viewDidLoad() {
    dealerviews::addBackdrop(view(), "carstore5.png");
    const ui::Rect screen = ui::screen::bounds();
    table = ui::TableView::create({0, 64, screen.width(), screen.height() - 60}, ui::TableStyle::Plain);
    table->setName("table");
    table->setSeparatorStyle(ui::SeparatorStyle::None);
    table->setBackgroundColor(ui::Color::clearColor());
    auto self = this->self<CitySelectViewController>();
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(table);
    indicator_ = dealerviews::addSpinner(view());
    setbackbutton();
}

void CitySelectViewController::viewWillAppear(bool) {
    setTitle(citylist::kTitle);
}

void CitySelectViewController::viewDidAppear(bool) {
    const double now = fnd::now();
    // Taken before any request, so the saved age counts from the start of the load and not from
    // the arrival of the reply.
    const std::string stamp = citylist::cacheDate(now);
    auto& store = fnd::defaults();
    const auto check =
        citylist::checkCache(store.object(citylist::kCacheKey), store.object(citylist::kCacheDateKey), now);
    fnd::log(fnd::format("date %f", static_cast<double>(check.age)));
    switch (check.use) {
        case citylist::CacheUse::Request:
            loadFromService(stamp);
            break;
        case citylist::CacheUse::Cached:
            // Cached is returned only when checkCache was given a list of 26 groups under this
            // key, so the optional holds a value here.
            tableArr = *store.object(citylist::kCacheKey);
            table->reloadData();
            break;
        case citylist::CacheUse::Failed:
            widgets::showAlert(std::string(citylist::kCacheFailed), std::nullopt, nullptr);
            break;
    }
    // Reached after all three outcomes; loadFromService returns only once its request has ended,
    // so the spinner covers the whole load.
    if (indicator_) indicator_->stopAnimating();
}

// Both failure cases return before tableArr and the store are touched, so a list already on screen
// stays there and the stored copy keeps its old date.
void CitySelectViewController::loadFromService(const std::string& stamp) {
    const auto reply = DealerRequests::queryCities();
    dic = reply ? *reply : fnd::Value();
    switch (DealerRequests::resultKind(reply)) {
        case DealerRequests::ResultKind::NoReply:
            MyHttpRequestFailed::failedWithTip(citylist::kNoNetworkTip, view());
            return;
        case DealerRequests::ResultKind::Text:
            MyHttpRequestFailed::failedWithTip(citylist::kNoDataTip, view());
            return;
        default:
            break;
    }
    tableArr = citylist::groupsFrom(DealerRequests::resultOf(reply));
    table->reloadData();
    auto& store = fnd::defaults();
    // List and date are written together. checkCache judges the list by this date, so changing one
    // without the other would give the list a wrong age.
    store.set(citylist::kCacheKey, tableArr);
    store.set(citylist::kCacheDateKey, stamp);
}

int CitySelectViewController::numberOfSections(ui::TableView&) {
    // tableArr starts empty, so the table has no sections until a load succeeds. After that there
    // are 26, including letters that have no cities.
    return tableArr.empty() ? 0 : citylist::kSectionCount;
}

int CitySelectViewController::numberOfRows(ui::TableView&, int section) {
    // The table may ask before anything is loaded, so the section is checked against the real size
    // before indexing.
    if (section < 0 || static_cast<size_t>(section) >= tableArr.size()) return 0;
    return citylist::rowCount(tableArr[static_cast<size_t>(section)]);
}

std::optional<std::string> CitySelectViewController::titleForHeader(ui::TableView&, int section) {
    return citylist::letterOf(section);
}

std::vector<std::string> CitySelectViewController::sectionIndexTitles(ui::TableView&) {
    std::vector<std::string> titles;
    for (int k = 0; k < citylist::kSectionCount; ++k) titles.push_back(citylist::letterOf(k));
    return titles;
}

int CitySelectViewController::sectionForSectionIndexTitle(ui::TableView&, const std::string&, int index) {
    // Index titles and sections both run from A to Z without gaps, so the positions match: "C" is
    // title 2 and section 2. Leaving empty letters out of one of them would break this.
    return index;
}

// Row n shows cities 2n and 2n + 1 of its group, so row 3 shows 6 on the left and 7 on the right.
// The cell is built anew on each call, so no old text or recognizer can linger in it.
ui::TableViewCellPtr CitySelectViewController::cellForRow(ui::TableView&, const ui::IndexPath& ip) {
    auto cell = ui::TableViewCell::create();
    cell->setBackgroundColor(ui::Color::clearColor());
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    static const fnd::Value none;
    // A section beyond the loaded groups gets the null group; cityAt then answers null for both
    // halves and the labels stay blank.
    const fnd::Value& group =
        static_cast<size_t>(ip.section) < tableArr.size() ? tableArr[static_cast<size_t>(ip.section)] : none;
    auto left = cityLabel(group, 2 * ip.row, 5, &CitySelectViewController::tap1Click);
    left->setName("label1");
    auto right = cityLabel(group, 2 * ip.row + 1, 160, &CitySelectViewController::tap2Click);
    right->setName("label2");
    cell->contentView()->addSubview(left);
    cell->contentView()->addSubview(right);
    label1 = left;
    label2 = right;
    return cell;
}

std::shared_ptr<ui::Label> CitySelectViewController::cityLabel(
    const fnd::Value& group, int index, double x,
    void (CitySelectViewController::*action)(ui::GestureRecognizer&)) {
    auto label = ui::Label::create({x, 10, 150, 20});
    label->setFont(ui::Font::system(14));
    label->setUserInteractionEnabled(true);
    const fnd::Value& city = citylist::cityAt(group, index);
    if (city.is_null()) return label;  // no city here: empty and deaf
    label->setText(fnd::stringMember(city, "CITY_NAME"));
    auto tap = ui::TapGestureRecognizer::create();
    // The text is fixed when the label is built, so a tap needs no lookup in tableArr and does not
    // depend on the list staying the same.
    tap->setPayload(citylist::handBackText(city));
    auto self = this->self<CitySelectViewController>();
    // Even indexes are the left column and odd ones the right, which must agree with the action
    // cellForRow passes: index 6 comes with tap1Click, index 7 with tap2Click.
    tap->addTarget(self, index % 2 == 0 ? "tap1Click:" : "tap2Click:",
                   [action](CitySelectViewController& page, ui::GestureRecognizer& g) { (page.*action)(g); });
    label->addGestureRecognizer(tap);
    return label;
}

void CitySelectViewController::tap1Click(ui::GestureRecognizer& recognizer) {
    handBack(recognizer);
}

void CitySelectViewController::tap2Click(ui::GestureRecognizer& recognizer) {
    handBack(recognizer);
}

void CitySelectViewController::handBack(const ui::GestureRecognizer& recognizer) {
    // The receiver is held weakly. If it is gone the text is dropped, but the page still pops. The
    // text is delivered before the pop starts, so the receiver has it by the time it shows again.
    if (auto receiver = carstore.lock()) receiver->changeCityNameLabel(fnd::textOf(recognizer.payload()));
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
