// The dealer query page's four loads against the local service: what each sends through which
// client, the heading, the lists and the alerts after success and after each failure; the
// one-day cache on the virtual clock; the brand filter across loads.
#include <gtest/gtest.h>

#include <cmath>

#include "QueryFixture.h"
#include "connection/Messages.h"
#include "net/Reachability.h"

namespace {

using querytest::kQueryDealers;
using querytest::QueryPageTest;
using sim::HttpService;
namespace dl = dealerlist;

// Alerts are compared as title, a bar, then message. A bar at the start means there is no title,
// one at the end that there is no message.
constexpr const char* kNotFound = "对不起,未能查询到相关专营店|请检查网络环境";
constexpr const char* kUnreachable = "|检测到当前网络不可用,请联网后重试";
constexpr const char* kWholeFailed = "读取专营店数据失败,请稍后再试|";
constexpr const char* kSearchFailed = "|对不起,未能查询到相关专营店";

// What the page showed before the load: a cached list of its own.
fnd::Value cachedDealers() {
    // The two records differ in brand, "2" and "1", and the page starts on brand "2". So the first
    // alone is shown while allTableArr holds both, which lets the cases tell the two lists apart.
    return fnd::Value::array({querytest::dealer("C001", "缓存示范店", "杭州市", "2", "120.1", "30.2"),
                              querytest::dealer("C002", "缓存科尔文店", "杭州市", "1", "120.2", "30.3")});
}

// List leaves the service's own answer in place. Text is an answer whose result is a sentence
// instead of records, NoReply an exchange without an answer, and Unreachable stops the page before
// it sends.
enum class Reply { List, Text, NoReply, Unreachable };

// Each case opens the page on a fresh cache, sets up one outcome, starts one load and compares the
// request, alerts, heading and lists. After a failure the located and whole loads leave the old
// lists alone, a picked city empties both, and a name search empties the shown rows but keeps
// allTableArr.
TEST_F(QueryPageTest, FourLoadsTheirParametersClientsAndFailures) {
    struct Case {
        const char* name;
        dl::Load load;
        Reply reply;
        const char* params;  // the page's parameters on the wire, "" when nothing went out
        std::vector<std::string> alerts;
        const char* heading;
        const char* rows;  // shown
        const char* all;   // allTableArr
    };
    // The request is compared as JSON text, so the order of the keys counts as well as their
    // values. The unused filters still go out, as empty strings.
    constexpr const char* kTail =
        R"("DLR_CODE":"","PROVINCE_ID":"","CITY_ID":"","COUNTY_ID":"","CURRENTPAGE":"","PAGESIZE":"","DLR_ID":""})";
    // Case::params holds bare pointers into these strings, so they have to stay alive and
    // unchanged as long as the table. The city loads carry a CITY key; the name search and the
    // whole list leave it out altogether.
    const std::string located = std::string(R"({"CITY":"上海市","DLR_SHORT_NAME":"",)") + kTail;
    // A picked city goes out shortened: "哈尔滨 0451" is sent as "哈尔", while the heading still reads
    // "哈尔滨4S店". The located city is sent in full, as "上海市".
    const std::string picked = std::string(R"({"CITY":"哈尔","DLR_SHORT_NAME":"",)") + kTail;
    const std::string pickedBeijing = std::string(R"({"CITY":"北京","DLR_SHORT_NAME":"",)") + kTail;
    const std::string byName = std::string(R"({"DLR_SHORT_NAME":"示范",)") + kTail;
    const std::string whole = std::string(R"({"DLR_SHORT_NAME":"",)") + kTail;
    const char* cached = "缓存示范店";
    const char* cachedAll = "缓存示范店,缓存科尔文店";
    // Without a network, the located, picked and name loads raise two alerts, their own first and
    // the network one second. The located load is silent when the service answers with text,
    // though a picked city alerts on the same answer.
    const std::vector<Case> cases = {
        {"located: list",
         dl::Load::LocatedCity,
         Reply::List,
         located.c_str(),
         {},
         "上海市4S店",
         "上海示范4S店,上海浦东示范4S店",
         "上海示范4S店,上海浦东示范4S店,上海嘉定4S店"},
        {"located: text",
         dl::Load::LocatedCity,
         Reply::Text,
         located.c_str(),
         {},
         "上海市4S店",
         cached,
         cachedAll},
        {"located: no reply",
         dl::Load::LocatedCity,
         Reply::NoReply,
         located.c_str(),
         {kNotFound},
         "上海市4S店",
         cached,
         cachedAll},
        {"located: unreachable",
         dl::Load::LocatedCity,
         Reply::Unreachable,
         "",
         {kNotFound, kUnreachable},
         "上海市4S店",
         cached,
         cachedAll},
        {"picked: list",
         dl::Load::PickedCity,
         Reply::List,
         pickedBeijing.c_str(),
         {},
         "北京4S店",
         "北京望京4S店",
         "北京望京4S店,北京亦庄4S店"},
        {"picked: text",
         dl::Load::PickedCity,
         Reply::Text,
         picked.c_str(),
         {kNotFound},
         "哈尔滨4S店",
         "",
         ""},
        {"picked: no reply",
         dl::Load::PickedCity,
         Reply::NoReply,
         picked.c_str(),
         {kNotFound},
         "哈尔滨4S店",
         "",
         ""},
        {"picked: unreachable",
         dl::Load::PickedCity,
         Reply::Unreachable,
         "",
         {kNotFound, kUnreachable},
         "哈尔滨4S店",
         "",
         ""},
        {"name: list",
         dl::Load::NameSearch,
         Reply::List,
         byName.c_str(),
         {},
         "",
         "上海示范4S店,上海浦东示范4S店",
         "上海示范4S店,上海浦东示范4S店"},
        {"name: text", dl::Load::NameSearch, Reply::Text, byName.c_str(), {kSearchFailed}, "", "", cachedAll},
        {"name: no reply",
         dl::Load::NameSearch,
         Reply::NoReply,
         byName.c_str(),
         {kSearchFailed},
         "",
         "",
         cachedAll},
        {"name: unreachable",
         dl::Load::NameSearch,
         Reply::Unreachable,
         "",
         {kSearchFailed, kUnreachable},
         "",
         "",
         cachedAll},
        {"whole: list",
         dl::Load::WholeList,
         Reply::List,
         whole.c_str(),
         {},
         "",
         "上海示范4S店,上海浦东示范4S店,北京望京4S店,南京河西4S店",
         "上海示范4S店,上海浦东示范4S店,上海嘉定4S店,北京望京4S店,北京亦庄4S店,南京河西4S店"},
        {"whole: text",
         dl::Load::WholeList,
         Reply::Text,
         whole.c_str(),
         {kWholeFailed},
         "",
         cached,
         cachedAll},
        {"whole: no reply",
         dl::Load::WholeList,
         Reply::NoReply,
         whole.c_str(),
         {kWholeFailed},
         "",
         cached,
         cachedAll},
        // The direct client has no network alert of its own.
        {"whole: unreachable",
         dl::Load::WholeList,
         Reply::Unreachable,
         "",
         {kWholeFailed},
         "",
         cached,
         cachedAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The forced network status is global and outlives a case, so the unreachable cases would
        // otherwise spoil the next opening.
        net::reachability::force(net::NetworkStatus::ReachableViaWiFi);
        // An hour-old cache is still valid, so the page opens on known rows without needing the
        // service.
        storeCache(cachedDealers(), 3600);
        auto page = open();
        ASSERT_TRUE(page);
        ASSERT_EQ(shownNames(*page), cached);
        // Whatever the opening sent is dropped here, so the count below covers just the load under
        // test.
        http().clearReceived();
        // The alert log keeps growing over the cases, so this index marks where the current one
        // begins.
        const size_t alertsBefore = driver.alertLog().size();

        // The outcome is arranged after the page has opened; done earlier, it could be used up by,
        // or break, the opening itself.
        switch (c.reply) {
            case Reply::List:
                break;
            case Reply::Text:
                // The service does answer here, with an error code and a sentence in result, so
                // the page has to notice that the result is no list.
                http().script(kQueryDealers, HttpService::business({{"error", msg::kHttpNoData},
                                                                    {"errormessage", "未查询到相关专营店"},
                                                                    {"result", "未查询到相关专营店"}}));
                break;
            case Reply::NoReply:
                http().script(kQueryDealers, HttpService::noReply());
                break;
            case Reply::Unreachable:
                net::reachability::force(net::NetworkStatus::NotReachable);
                break;
        }
        switch (c.load) {
            case dl::Load::LocatedCity:
                // The geocoder's answer must be in place before the fix arrives, because the fix
                // is what sets off the lookup and then the load.
                geocodeCity("上海市");
                page->startLocationService();
                deliverFix();
                break;
            case dl::Load::PickedCity:
                // The list case needs a city with dealers in the service's data. The failures use
                // a three-character name, so that the shortened CITY and the full heading differ.
                page->changeCityNameLabel(c.reply == Reply::List ? "北京 010" : "哈尔滨 0451");
                break;
            case dl::Load::NameSearch:
                ASSERT_TRUE(driver.type(page->search, "示范"));
                break;
            case dl::Load::WholeList:
                // With the hour-old cache still in place requestAllStore would send nothing. Two
                // days, 172800 seconds, is past the limit of 86400 and forces the request.
                storeCache(cachedDealers(), 2 * 86400);
                page->requestAllStore();
                break;
        }
        driver.settle();

        const auto sent = paramsOf(kQueryDealers);
        // An empty params string stands for no request at all; otherwise there must be exactly
        // one, so a repeated load fails too.
        if (*c.params) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(fnd::toJson(sent[0]), c.params);
        } else {
            EXPECT_TRUE(sent.empty());
        }
        std::vector<std::string> shownAlerts;
        // An absent title or message becomes an empty string, which gives the same form as the
        // alert constants above.
        for (size_t i = alertsBefore; i < driver.alertLog().size(); ++i)
            shownAlerts.push_back(driver.alertLog()[i].title.value_or("") + "|" +
                                  driver.alertLog()[i].message.value_or(""));
        EXPECT_EQ(shownAlerts, c.alerts);
        EXPECT_EQ(page->cityNameLabel->text(), c.heading);
        // The indicator has to stop on each outcome, also when nothing was sent.
        EXPECT_FALSE(page->indicator()->isAnimating());
        if (c.load == dl::Load::NameSearch && c.reply != Reply::List) {
            // The failed search leaves the list on screen until its alert is dismissed.
            EXPECT_EQ(shownNames(*page), cached);
            // The search's own alert comes first and carries tag 101; without a network the second
            // alert follows it. The loop below therefore dismisses panels until none is left.
            EXPECT_EQ(driver.alertLog()[alertsBefore].tag, 101);
            while (!driver.panelsOnScreen().empty()) ASSERT_TRUE(driver.answerAlert("确定"));
        } else {
            while (!driver.panelsOnScreen().empty()) ASSERT_TRUE(driver.answerAlert("确定"));
        }
        // The rows are compared after the dismissal because that is the moment a failed search
        // empties them.
        driver.settle();
        EXPECT_EQ(shownNames(*page), c.rows);
        EXPECT_EQ(names(page->lists.allTableArr), c.all);
        // The page leaves the stack, so the next case opens a new one with none of this one's
        // lists.
        ASSERT_TRUE(driver.back());
        driver.settle();
    }
}

TEST_F(QueryPageTest, TheWholeListCacheOnTheVirtualClock) {
    const fnd::Value old = cachedDealers();
    struct Case {
        const char* name;
        fnd::Value stored;
        // A negative value puts the stored date in the future: -3 * 86400 means three days ahead.
        double secondsAgo;
        bool failReload;
        bool requested;
        const char* rows;
        bool cacheRewritten;  // else the old list and date stay
    };
    // The limit is inclusive: at 86400 seconds the cache still counts, at 86401 it does not. The
    // empty and the malformed list are a minute old, so their content alone causes the reload.
    // After a failed reload the page shows no rows, because the expired list was never put on
    // screen.
    const Case cases[] = {
        {"written a day ago: fresh", old, 86400, false, false, "缓存示范店", false},
        {"a day and a second: reloaded", old, 86401, false, true,
         "上海示范4S店,上海浦东示范4S店,北京望京4S店,南京河西4S店", true},
        {"in the future: fresh", old, -3 * 86400, false, false, "缓存示范店", false},
        {"zero records: reloaded", fnd::Value::array(), 60, false, true,
         "上海示范4S店,上海浦东示范4S店,北京望京4S店,南京河西4S店", true},
        {"not a list of records: reloaded", fnd::Value::array({"x", 1}), 60, false, true,
         "上海示范4S店,上海浦东示范4S店,北京望京4S店,南京河西4S店", true},
        {"failed reload keeps the old cache", old, 2 * 86400, true, true, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        http().clearReceived();
        // The stored time has whole seconds; the page opens on a whole second.
        rt.advance(std::ceil(rt.now()) - rt.now());
        // The clock stands on a whole second here. A leftover fraction would be lost in the stored
        // date and could push an age of exactly 86400 over the limit.
        storeCache(c.stored, c.secondsAgo);
        // Both dates are taken before open(), since a successful reload replaces the stored one.
        const std::string oldDate = fnd::defaults().stringForKey(dl::kCacheDateKey);
        // The new cache date is expected to equal the clock as it stood before the page opened.
        const std::string loadStart = dl::cacheDate(rt.now());
        // The page loads while it opens, so the failure has to be scripted first.
        if (c.failReload) http().script(kQueryDealers, HttpService::noReply());
        auto page = open();
        EXPECT_EQ(paramsOf(kQueryDealers).size(), c.requested ? 1u : 0u);
        if (c.failReload) {
            ASSERT_TRUE(driver.answerAlert("确定"));
        }
        EXPECT_EQ(shownNames(*page), c.rows);
        if (c.cacheRewritten) {
            // The cache takes all six dealers, although brand "2" leaves four on screen. A later
            // brand change can then be served from the full list.
            EXPECT_EQ(names(*fnd::defaults().object(dl::kCacheKey)),
                      "上海示范4S店,上海浦东示范4S店,上海嘉定4S店,北京望京4S店,北京亦庄4S店,南京河西4S店");
            EXPECT_EQ(fnd::defaults().stringForKey(dl::kCacheDateKey), loadStart);
        } else {
            // Neither a valid cache nor a failed reload touches the stored list or its date, so an
            // expired cache stays expired and the next opening tries again.
            EXPECT_EQ(fnd::defaults().object(dl::kCacheKey), c.stored);
            EXPECT_EQ(fnd::defaults().stringForKey(dl::kCacheDateKey), oldDate);
        }
        EXPECT_EQ(page->cityNameLabel->text(), "");
        ASSERT_TRUE(driver.back());
        driver.settle();
    }
}

TEST_F(QueryPageTest, BrandPicksKeepLabelAndRowsTogetherAcrossLoadsAndAppearances) {
    auto page = open();  // no cache: the whole list
    ASSERT_TRUE(page);
    // The label is looked up through the navigation item on each call, as the control is rebuilt
    // when the page appears again and a saved pointer could show the old one. "?" marks a missing
    // control or label.
    auto brandLabel = [&] {
        auto item = page->navigationItem().rightBarButtonItem();
        auto label = item ? item->customView()->findByName<ui::Label>("brandLable") : nullptr;
        return label ? label->text() : std::string("?");
    };
    EXPECT_EQ(brandLabel(), "Velmo");
    EXPECT_EQ(shownNames(*page), "上海示范4S店,上海浦东示范4S店,北京望京4S店,南京河西4S店");

    struct Pick {
        int row;
        const char* label;
        const char* rows;
    };
    // Row 0 lifts the filter and shows all six dealers; rows 1 and 2 split them into two and four.
    // KORVAN comes again at the end so that the steps after the loop start from a brand other than
    // the initial one.
    const Pick picks[] = {
        {1, "KORVAN", "上海嘉定4S店,北京亦庄4S店"},
        {0, "全部", "上海示范4S店,上海浦东示范4S店,上海嘉定4S店,北京望京4S店,北京亦庄4S店,南京河西4S店"},
        {2, "Velmo", "上海示范4S店,上海浦东示范4S店,北京望京4S店,南京河西4S店"},
        {1, "KORVAN", "上海嘉定4S店,北京亦庄4S店"},
    };
    for (const auto& p : picks) {
        ASSERT_TRUE(driver.tap(page->brandLable));
        ASSERT_TRUE(page->brandView && page->brandView->isShown());
        EXPECT_EQ(page->brandView->title(), "品牌");
        auto cell = page->brandView->cellForRow({0, p.row});
        ASSERT_TRUE(cell);
        // The list pads its names with three spaces, while the label in the navigation bar has
        // none.
        EXPECT_EQ(cell->contentView()->findByName<ui::Label>("brandName")->text(),
                  std::string("   ") + p.label);
        ASSERT_TRUE(page->brandView->selectRowByUser(p.row));
        driver.settle();
        EXPECT_FALSE(page->brandView->isShown());
        EXPECT_EQ(brandLabel(), p.label);
        EXPECT_EQ(shownNames(*page), p.rows);
    }
    // A new load keeps the brand.
    page->changeCityNameLabel("上海 021");
    driver.settle();
    // Three Shanghai dealers arrive and one is of the picked brand. Had the load reset the brand,
    // the other two would be shown.
    EXPECT_EQ(shownNames(*page), "上海嘉定4S店");
    EXPECT_EQ(names(page->lists.allTableArr), "上海示范4S店,上海浦东示范4S店,上海嘉定4S店");
    // So does coming back from another page: the control is rebuilt from the brand.
    ASSERT_TRUE(driver.tap(rowCell(*page, 0)->locationBtn));
    driver.settle();
    ASSERT_TRUE(driver.back());
    driver.settle();
    EXPECT_EQ(brandLabel(), "KORVAN");
    EXPECT_EQ(shownNames(*page), "上海嘉定4S店");
}

TEST_F(QueryPageTest, LocatedCityEndToEndThenTheWholeListFromTheCache) {
    // Location services and the geocoder are set before open(), because the page starts locating
    // as it opens.
    locationServices(true);
    geocodeCity("上海市");
    auto page = open();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->indicator()->isAnimating());
    ASSERT_TRUE(page->locationService() && page->locationService()->isRunning());
    // No request goes out until the city is known; until then the running indicator is the one
    // sign of work.
    EXPECT_TRUE(paramsOf(kQueryDealers).empty());
    deliverFix();
    // The first fix is enough and stops the service, which is why the second one further down adds
    // no request.
    EXPECT_FALSE(page->locationService()->isRunning());
    ASSERT_EQ(paramsOf(kQueryDealers).size(), 1u);
    EXPECT_EQ(fnd::stringMember(paramsOf(kQueryDealers)[0], "CITY"), "上海市");
    EXPECT_EQ(page->cityNameLabel->text(), "上海市4S店");
    EXPECT_EQ(shownNames(*page), "上海示范4S店,上海浦东示范4S店");
    EXPECT_FALSE(page->indicator()->isAnimating());
    auto first = rowCell(*page, 0);
    EXPECT_EQ(first->shopAddressLab->text(), "上海市示范路1号");
    EXPECT_EQ(first->shopPhoneLab->text(), "销售热线:0001-1111/400-820-1234");
    EXPECT_FALSE(first->imgView->isHidden());
    EXPECT_TRUE(rowCell(*page, 1)->imgView->isHidden());
    // The bottom strip of a row ends at 83 + 40 = 123, so a height of 125 leaves two points below
    // it.
    EXPECT_EQ(page->table->rectForRow({0, 1}).height(), 125);
    // A later fix loads nothing more.
    deliverFix();
    EXPECT_EQ(paramsOf(kQueryDealers).size(), 1u);
    ASSERT_TRUE(driver.back());
    driver.settle();

    // Location services off: the whole list, stored; the next opening takes it from the cache.
    locationServices(false);
    // The request of the located load is still on record and would be counted with the next one.
    http().clearReceived();
    page = open();
    // One request shows that the located load did not store its Shanghai list as the whole list;
    // otherwise this opening would find a valid cache and send none.
    EXPECT_EQ(paramsOf(kQueryDealers).size(), 1u);
    EXPECT_EQ(page->cityNameLabel->text(), "");
    EXPECT_FALSE(page->indicator()->isAnimating());
    EXPECT_EQ(shownNames(*page), "上海示范4S店,上海浦东示范4S店,北京望京4S店,南京河西4S店");
    ASSERT_TRUE(driver.back());
    driver.settle();
    http().clearReceived();
    page = open();
    EXPECT_TRUE(paramsOf(kQueryDealers).empty());
    EXPECT_EQ(shownNames(*page), "上海示范4S店,上海浦东示范4S店,北京望京4S店,南京河西4S店");
}

TEST_F(QueryPageTest, LocatingEdgesGeocodeFailureNamelessCityAndLeavingEarly) {
    locationServices(true);
    // The second argument makes the lookup fail. Without it, as further down, an empty name is a
    // successful answer, and the two must end differently: an alert without a request here, a
    // request without CITY there.
    geocodeCity("", 2);
    auto page = open();
    deliverFix();
    EXPECT_EQ(alerts(), (std::vector<std::string>{kNotFound}));
    EXPECT_TRUE(paramsOf(kQueryDealers).empty());
    EXPECT_FALSE(page->indicator()->isAnimating());
    ASSERT_TRUE(driver.answerAlert("确定"));
    ASSERT_TRUE(driver.back());
    driver.settle();

    // A city without a name: no "CITY", the heading "4S店".
    geocodeCity("");
    page = open();
    deliverFix();
    // The load still runs when the name is empty; it simply has no city to filter by.
    ASSERT_EQ(paramsOf(kQueryDealers).size(), 1u);
    EXPECT_FALSE(paramsOf(kQueryDealers)[0].contains("CITY"));
    EXPECT_EQ(page->cityNameLabel->text(), "4S店");
    ASSERT_TRUE(driver.back());
    driver.settle();

    // Leaving for the city page before the first fix: no located-city load, now or later.
    http().clearReceived();
    geocodeCity("上海市");
    page = open();
    ASSERT_TRUE(driver.tap(page->cityButton));
    driver.settle();
    EXPECT_EQ(pages().back(), "CitySelectViewController");
    // This fix arrives while the city page is on top, and the next one after the return. Neither
    // may start a load, as going to choose a city ends the automatic locating.
    deliverFix();
    ASSERT_TRUE(driver.back());
    driver.settle();
    deliverFix();
    EXPECT_TRUE(paramsOf(kQueryDealers).empty());
    EXPECT_FALSE(page->locationService()->isRunning());

    // A location failure: the whole list.
    ASSERT_TRUE(driver.back());
    driver.settle();
    page = open();
    // A location failure differs from a failed lookup: the page falls back to the whole list.
    kits::mapKitStandIn().deliverLocationFailure({1, "denied"});
    driver.settle();
    // The record was last cleared before the early leaving, which sent nothing, so the single
    // request belongs to the fallback.
    ASSERT_EQ(paramsOf(kQueryDealers).size(), 1u);
    EXPECT_FALSE(paramsOf(kQueryDealers)[0].contains("CITY"));
}

}  // namespace
