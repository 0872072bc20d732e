// The city page against the local service: the one-day cache on the virtual clock, the rows of
// a letter, a tapped city handed to the opener, and the failure tips.
#include <gtest/gtest.h>

#include <cmath>

#include "DealerFixture.h"
#include "connection/Messages.h"
#include "dealer/CityList.h"
#include "dealer/CitySelectViewController.h"
#include "dealer/DealerScenes.h"
#include "ui/Gestures.h"
#include "ui/Label.h"

namespace {

using dealertest::DealerPageTest;
using sim::HttpService;

// The request whose received parameters the tests read and whose reply they script.
constexpr const HttpFunction& kCities = msg::queryCities;

// A stand-in for the dealer query page: it only takes the city.
struct Opener : ui::Page, CityChoiceReceiver {
    void changeCityNameLabel(const std::string& text) override { chosen.push_back(text); }
    // Keeps each text in the order it arrives, so a test can tell one call from none or from two.
    std::vector<std::string> chosen;
};

fnd::Value city(const char* name, const char* code, const char* letter) {
    return {{"CITY_NAME", name}, {"AREA_CODE", code}, {"HEAD_LETTER", letter}};
}

// The five "B" cities are mixed with others on purpose. Grouped in this order they fill the rows
// 北京 and 保定, 包头 and 蚌埠, then 宝鸡 alone, which the row tests rely on.
fnd::Value serviceCities() {
    return fnd::Value::array({city("北京", "010", "B"), city("上海", "021", "S"), city("保定", "0312", "B"),
                              city("包头", "0472", "B"), city("杭州", "0571", "H"), city("蚌埠", "0552", "B"),
                              city("宝鸡", "0917", "B")});
}

// Puts an Opener on the stack before each test and gives the service its cities. The tests then
// open the city page on top of it and look at the table, the stored defaults and what the opener
// was told.
class CityPageTest : public DealerPageTest {
  protected:
    void SetUp() override {
        DealerPageTest::SetUp();
        registerDealerScenes();
        opener = std::make_shared<Opener>();
        stack->pushViewController(opener, false);
        driver.settle();
        // Set before any page opens, because the download starts as the page appears. A test that
        // wants other cities replaces them before calling open.
        setDealerData("cities", serviceCities());
    }
    // Pushes the page with its receiver already set. Pass false where the age of the cache must
    // not change while the page comes in.
    std::shared_ptr<CitySelectViewController> open(bool animated = true) {
        return push<CitySelectViewController>(
            "CitySelectViewController",
            [&](auto& page) {
                page.setCarstore(opener);
                page.setCityIdentifier("ChangeCity");
            },
            animated);
    }
    // A cache as an earlier page left it, `secondsAgo` before now.
    void storeCache(const fnd::Value& groups, double secondsAgo) {
        // Both keys are written together. A case without a date has to remove the second one
        // afterwards.
        fnd::defaults().set(citylist::kCacheKey, groups);
        fnd::defaults().set(citylist::kCacheDateKey, citylist::cacheDate(rt.now() - secondsAgo));
    }
    // The labels of a row: left, right.
    std::pair<std::shared_ptr<ui::Label>, std::shared_ptr<ui::Label>> row(CitySelectViewController& page,
                                                                          int section, int r) {
        // Scrolling comes first so that the row is on screen and the table has a cell for it.
        page.table->scrollToRow({section, r}, ui::ScrollPosition::Top, false);
        driver.settle();
        auto cell = page.table->cellForRow({section, r});
        // Without a cell both labels come back null, so callers have to check them before use.
        if (!cell) return {};
        return {cell->findByName<ui::Label>("label1"), cell->findByName<ui::Label>("label2")};
    }

    std::shared_ptr<Opener> opener;
};

TEST_F(CityPageTest, DownloadFillsTwentySixSectionsAndTheCache) {
    auto page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "城市");
    // One request and no more, with an empty object for its parameters.
    EXPECT_EQ(paramsOf(kCities), (std::vector<fnd::Value>{fnd::Value::object()}));
    EXPECT_EQ(page->table->numberOfSections(), 26);
    EXPECT_EQ(page->table->sectionIndexTitles().front(), "A");
    EXPECT_EQ(page->table->sectionIndexTitles().back(), "Z");
    EXPECT_EQ(page->table->numberOfRows(1), 3);  // five cities under "B"
    // A letter without cities keeps its section with no rows, so the sections stay in step with
    // the index titles.
    EXPECT_EQ(page->table->numberOfRows(0), 0);
    EXPECT_EQ(page->table->rectForRow({1, 0}).height(), 40);
    EXPECT_FALSE(page->indicator()->isAnimating());

    const auto stored = fnd::defaults().object(citylist::kCacheKey);
    ASSERT_TRUE(stored);
    // What is stored is the grouped form the table shows, not the flat list from the service, so a
    // later page can use it as it is.
    EXPECT_EQ(*stored, page->tableArr);
    EXPECT_EQ(fnd::defaults().stringForKey(citylist::kCacheDateKey), "26-12-16 08:00:00");

    // The last row of "B": one city on the left, the right label empty and deaf.
    auto [left, right] = row(*page, 1, 2);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->text(), "宝鸡");
    EXPECT_EQ(left->frame(), ui::Rect(5, 10, 150, 20));
    EXPECT_EQ(right->text(), "");
    EXPECT_EQ(right->frame(), ui::Rect(160, 10, 150, 20));
    EXPECT_TRUE(right->gestureRecognizers().empty());
    EXPECT_FALSE(driver.tap(right));
    EXPECT_TRUE(opener->chosen.empty());
}

TEST_F(CityPageTest, TheRightCityOfRowTwoGoesToTheOpenerAndThePagePops) {
    auto page = open();
    // Row r shows cities 2r and 2r + 1 of its group, so row 1 of "B" holds the third and fourth,
    // 包头 and 蚌埠.
    auto [left, right] = row(*page, 1, 1);
    ASSERT_TRUE(right);
    EXPECT_EQ(left->text(), "包头");
    EXPECT_EQ(right->text(), "蚌埠");
    ASSERT_TRUE(driver.tap(right));
    // Lets the pop finish before the stack is examined.
    driver.settle();
    EXPECT_EQ(opener->chosen, (std::vector<std::string>{"蚌埠 0552"}));
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_EQ(stack->viewControllers().back(), opener);
}

TEST_F(CityPageTest, CacheAgeOnTheVirtualClock) {
    // The service has no city under "C", so 成都 on the page can only come from the cache and 北京
    // only from a download.
    fnd::Value cached = citylist::groupsFrom(fnd::Value::array({city("成都", "028", "C")}));
    struct Case {
        const char* name;
        std::optional<double> age;  // nothing: no stored date
        bool requested;
        const char* alertTitle;  // "" when none
        const char* firstCity;   // of section "C" or "B", "" when the list is empty
    };
    const Case cases[] = {
        {"23 hours: the cache", 23 * 3600.0, false, "", "成都"},
        {"25 hours: a download", 25 * 3600.0, true, "", "北京"},
        {"no date: the cache", std::nullopt, false, "", "成都"},
        {"a future date: the cache", -600.0, false, "", "成都"},
        {"exactly a day: the alert", 86400.0, false, "读取城市数据失败,请稍后再试", ""},
    };
    for (const auto& c : cases) {
        // Drops the requests of earlier cases, as any request still recorded would count as one
        // made by this case.
        http().clearReceived();
        // The stored time has whole seconds; the page appears at once on a whole second.
        rt.advance(std::ceil(rt.now()) - rt.now());
        // Stored anew for each case, because a download in an earlier one replaces the cache.
        storeCache(cached, c.age.value_or(0));
        if (!c.age) fnd::defaults().remove(citylist::kCacheDateKey);
        // The log keeps the alerts of earlier cases, so only an entry added after this point
        // belongs to the page opened next.
        const size_t before = driver.alertLog().size();
        // Opened without animation, because the exact-day case would turn into a download if the
        // clock moved on before the age is taken.
        auto page = open(false);
        EXPECT_EQ(!paramsOf(kCities).empty(), c.requested) << c.name;
        const std::string title =
            driver.alertLog().size() > before ? driver.alertLog().back().title.value_or("") : "";
        EXPECT_EQ(title, c.alertTitle) << c.name;
        std::string first;
        // After the alert the table does not have its 26 sections, so the first city stays empty
        // and no row is asked for.
        if (page->table->numberOfSections() == 26) {
            // Looks under "C" first, then under "B", and keeps the first city found.
            for (int s : {2, 1})
                if (page->table->numberOfRows(s) > 0 && first.empty()) first = row(*page, s, 0).first->text();
        }
        EXPECT_EQ(first, c.firstCity) << c.name;
        // The alert has to be answered before the page can be left.
        if (*c.alertTitle) {
            ASSERT_TRUE(driver.answerAlert("确定"));
        }
        // Takes the page off the stack so that the next case opens a new one and checks the cache
        // again.
        ASSERT_TRUE(driver.back()) << c.name;
        driver.settle();
    }
}

TEST_F(CityPageTest, FailuresCoverThePageWithATipAndKeepTheOldCache) {
    fnd::Value old = citylist::groupsFrom(fnd::Value::array({city("成都", "028", "C")}));
    struct Case {
        const char* name;
        HttpService::Scripted reply;
        const char* tip;
    };
    // One case gets no answer at all, the other an answer whose result is a text where a list is
    // needed. Each has its own tip.
    const Case cases[] = {
        {"no reply", HttpService::noReply(), "暂时未能加载数据,请检查网络后重试"},
        {"a text", HttpService::business({{"error", "20010003"}, {"result", "无数据"}}),
         "没有查询到相关数据"},
    };
    for (const auto& c : cases) {
        // Two days is past the limit, so the page has to ask the service and meets the scripted
        // failure.
        storeCache(old, 2 * 86400);
        // Read back rather than worked out again later, since the clock may move while the page is
        // open.
        const std::string oldDate = fnd::defaults().stringForKey(citylist::kCacheDateKey);
        http().script(kCities, c.reply);
        auto page = open();
        EXPECT_TRUE(page->view()->findByText(c.tip)) << c.name;
        // The old cities are not shown in place of the failed download, although they are still
        // stored.
        EXPECT_EQ(page->table->numberOfSections(), 0) << c.name;
        EXPECT_EQ(fnd::defaults().object(citylist::kCacheKey), old) << c.name;
        EXPECT_EQ(fnd::defaults().stringForKey(citylist::kCacheDateKey), oldDate) << c.name;
        EXPECT_FALSE(page->indicator()->isAnimating()) << c.name;
        ASSERT_TRUE(driver.back());
        driver.settle();
    }
}

TEST_F(CityPageTest, RowsWithoutANameAreSkippedAndNullsDropped) {
    // Only the first entry yields a row. The second has no name, the next two are not objects, and
    // the last has a lower-case head letter, so neither "S" nor "H" gets a city.
    setDealerData("cities", *fnd::parseJson(R"([{"CITY_NAME":"北京","AREA_CODE":null,"HEAD_LETTER":"B"},
        {"AREA_CODE":"021","HEAD_LETTER":"S"}, "上海", 7, {"CITY_NAME":"杭州","AREA_CODE":"0571","HEAD_LETTER":"h"}])"));
    auto page = open();
    EXPECT_EQ(page->table->numberOfRows(1), 1);
    EXPECT_EQ(page->table->numberOfRows(18), 0);
    EXPECT_EQ(page->table->numberOfRows(7), 0);
    // The null AREA_CODE is removed as a key before the groups are stored.
    EXPECT_EQ(fnd::toJson((*fnd::defaults().object(citylist::kCacheKey))[1]),
              R"([{"CITY_NAME":"北京","HEAD_LETTER":"B"}])");
    auto [left, right] = row(*page, 1, 0);
    ASSERT_TRUE(driver.tap(left));
    // With the code gone, the opener still gets the name followed by the blank.
    EXPECT_EQ(opener->chosen, (std::vector<std::string>{"北京 "}));
}

}  // namespace
