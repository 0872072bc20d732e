// The price board against the local service: both requests, the board of one combination
// letter, the alerts and their way back.
#include <gtest/gtest.h>

#include "DealerFixture.h"
#include "connection/MemberProfileKeys.h"
#include "connection/Messages.h"
#include "dealer/DealerScenes.h"
#include "dealer/PriceBoardViewController.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

using dealertest::DealerPageTest;
using sim::HttpService;

constexpr const HttpFunction& kPrices = msg::queryMaintenancePrices;
constexpr const HttpFunction& kSeries = msg::queryCarSeries;

// Wraps any result as a success. The alert cases use it with a text and with an empty list, so
// there the page has to judge the result itself and not the error code.
fnd::Value ok(fnd::Value result) {
    return {{"error", msg::kHttpSuccess}, {"errormessage", ""}, {"result", std::move(result)}};
}

// One row with the fees of five letters, as strings. A step adds 100 to the parts and 20 to the
// work, so the total rises by 120. For C, the third letter, that is 500 + 120 = 620, the numbers
// the board must show.
fnd::Value seriesRow() {
    fnd::Value row{{"CAR_SERIES_CN", "睿行 1.6L 自动舒适型"}};
    const char* letters[] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; ++i) {
        row[std::string("PART_FEE_") + letters[i]] = std::to_string(300 + 100 * i);
        row[std::string("WORKITEM_FEE_") + letters[i]] = std::to_string(80 + 20 * i);
        row[std::string("TOTAL_") + letters[i]] = std::to_string(380 + 120 * i);
    }
    return fnd::Value::array({row});
}

// The two kinds are mixed on purpose: four checks and two replacements, each numbered within its
// own list, and one remark that belongs to neither. The parse result is used unchecked, so the
// text must stay valid JSON.
fnd::Value items() {
    return *fnd::parseJson(R"([
        {"ITEM_TYPE_DESC":"检查","ITEM_CONTENT":"检查制动系统及制动液液位"},
        {"ITEM_TYPE_DESC":"更换","ITEM_CONTENT":"更换机油"},
        {"ITEM_TYPE_DESC":"检查","ITEM_CONTENT":"检查轮胎气压及磨损"},
        {"ITEM_TYPE_DESC":"更换","ITEM_CONTENT":"更换空调滤清器并清洁空调蒸发箱表面及风道出口"},
        {"ITEM_TYPE_DESC":"备注","ITEM_CONTENT":"不显示"},
        {"ITEM_TYPE_DESC":"检查","ITEM_CONTENT":"检查灯光"},
        {"ITEM_TYPE_DESC":"检查","ITEM_CONTENT":"检查蓄电池"}])");
}

class PriceBoardPageTest : public DealerPageTest {
  protected:
    void SetUp() override {
        DealerPageTest::SetUp();
        registerDealerScenes();
    }
    // The world's items of brand "VM" and combination "C", and the demo car's series.
    void serveBoth() {
        // The keys must agree with what the page asks for: the member's brand VM, and the letter C
        // that open() sets.
        setDealerData("maintenanceItems", {{"VM", {{"C", items()}}}});
        setDealerData("carSeries", {{dealertest::kVin, seriesRow()}});
    }
    std::shared_ptr<PriceBoardViewController> open(fnd::Value dlrDic = {{"DLR_CODE", "D001"},
                                                                        {"DLR_SHORT_NAME", "上海示范4S店"}}) {
        return push<PriceBoardViewController>("PriceBoardViewController", [&](auto& page) {
            page.setDisType("C");
            page.setDis("2/6万公里");
            page.setDlrDic(dlrDic);
        });
    }
    // "(none)" means that no such label exists, which an empty label would not show.
    std::string labelText(const std::string& name) {
        auto label = driver.find<ui::Label>(name);
        return label ? label->text() : "(none)";
    }
};

TEST_F(PriceBoardPageTest, BoardOfTheChosenLetter) {
    serveBoth();
    auto page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "预约价格");
    EXPECT_TRUE(page->navigationItem().leftBarButtonItem());  // the shared back button
    // Both requests, in turn, with the member's brand and VIN.
    ASSERT_EQ(http().received().size(), 2u);
    EXPECT_EQ(http().received()[0].functionCode, kPrices.code);
    EXPECT_EQ(fnd::toJson(pageParams(http().received()[0].parameters)),
              R"({"CAR_BRAND_CODE":"VM","COMB_TYPE":"C"})");
    EXPECT_EQ(http().received()[1].functionCode, kSeries.code);
    EXPECT_EQ(fnd::toJson(pageParams(http().received()[1].parameters)),
              R"({"VIN":"VMAAB12C7D4000001","CAR_SERIES_CN":"","DLR_CODE":"D001"})");

    EXPECT_EQ(labelText("carSeriesLabel"), "睿行 1.6L 自动舒适型");
    EXPECT_EQ(labelText("distanceLabel"), "2/6万公里");
    EXPECT_EQ(labelText("PART_FEE_C"), "500");
    EXPECT_EQ(labelText("WORKITEM_FEE_C"), "120");
    EXPECT_EQ(labelText("TOTAL_C"), "620");
    // The reply carries the fees of all five letters, but the board draws those of the chosen one.
    EXPECT_FALSE(driver.find("PART_FEE_A"));
    // The keys are the three prefixes with the chosen letter added. They name the fields of the
    // series row and also the labels.
    EXPECT_EQ(page->keyArr, (std::array<std::string, 3>{"PART_FEE_C", "WORKITEM_FEE_C", "TOTAL_C"}));
    EXPECT_EQ(driver.find("TOTAL_C")->frame(), ui::Rect(165, 462, 150, 28));
    EXPECT_TRUE(driver.find("注:此保养价格显示的是最低价,具体费用请咨询专营店客户服务代表"));

    // Four items to check scroll in 75 points; the long replacement line widens its list.
    EXPECT_EQ(page->tempMutableArr1.size(), 4u);
    // A line takes 20 points: four checks make 80, more than the 75 visible, so the list scrolls.
    EXPECT_EQ(page->scrollView1->contentSize(), ui::Size(260, 80));
    EXPECT_EQ(page->scrollView1->subviews().size(), 4u);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(page->scrollView1->subviews()[0])->text(),
              "1. 检查制动系统及制动液液位");
    // Two replacements make 40 in height. The second label is 450 wide, yet the content grows from
    // 260 to 300.
    EXPECT_EQ(page->scrollView2->contentSize(), ui::Size(300, 40));
    EXPECT_EQ(page->scrollView2->subviews()[1]->frame(), ui::Rect(0, 20, 450, 15));
    // The item of type 备注 is in the reply but goes into neither list.
    EXPECT_FALSE(driver.find("1. 不显示"));
    EXPECT_FALSE(page->indicator()->isAnimating());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(PriceBoardPageTest, ShortScreenTightensTheBoard) {
    // The size must be set before the page opens, since the board is laid out from it. Here the
    // total row moves up from 462 to 402.
    ui::screen::set(320, 480);
    serveBoth();
    auto page = open();
    EXPECT_EQ(page->space, 5);
    EXPECT_EQ(driver.find("distanceLabel")->frame(), ui::Rect(75, 100, 200, 15));
    EXPECT_EQ(driver.find("TOTAL_C")->frame(), ui::Rect(165, 402, 150, 28));
    // The screen size is shared by all tests, so it is put back for those that follow.
    ui::screen::set(320, 568);
}

TEST_F(PriceBoardPageTest, DecisionAlertsPopThePage) {
    struct Case {
        const char* name;
        std::optional<HttpService::Scripted> prices, series;  // nothing: the good reply
        const char* alert;
    };
    // No reply to either request gives the network text. A reply that came but holds no usable
    // list, be it a text or an empty array, gives the text about missing data.
    const Case cases[] = {
        {"no price reply", HttpService::noReply(), std::nullopt, "网络差，请稍后再试"},
        {"no series reply", std::nullopt, HttpService::noReply(), "网络差，请稍后再试"},
        {"series text", std::nullopt, HttpService::business(ok("无此车系")), "无此类车的保养信息"},
        {"price text", HttpService::business(ok("无保养项目")), std::nullopt, "无此类车的保养信息"},
        {"empty series list", std::nullopt, HttpService::business(ok(fnd::Value::array())),
         "无此类车的保养信息"},
    };
    serveBoth();
    for (const auto& c : cases) {
        // Scripted before open(), because both requests go out while the page opens. A request
        // left unscripted gets the good data from serveBoth().
        if (c.prices) http().script(kPrices, *c.prices);
        if (c.series) http().script(kSeries, *c.series);
        const size_t before = driver.alertLog().size();
        auto page = open();
        // Exactly one alert, although two requests are made: a second one would remain after the
        // answer below.
        ASSERT_EQ(driver.alertLog().size(), before + 1) << c.name;
        EXPECT_EQ(driver.alertLog().back().message, c.alert) << c.name;
        // The label is made with the board, so a null pointer shows that no board was built, even
        // when the other request succeeded.
        EXPECT_FALSE(page->carSeriesLabel) << c.name;  // no board
        EXPECT_FALSE(page->indicator()->isAnimating()) << c.name;
        ASSERT_TRUE(driver.answerAlert("确定")) << c.name;
        driver.settle();
        // Back at the first page, which is also where the next case has to start.
        EXPECT_EQ(pages().size(), 1u) << c.name;
    }
}

TEST_F(PriceBoardPageTest, WithoutNetworkOnlyThePagesAlertPopsIt) {
    net::reachability::force(net::NetworkStatus::NotReachable);
    open();
    EXPECT_TRUE(http().received().empty());
    // The page's own alert was shown first and so lies beneath the two others. An answer goes to
    // the topmost alert, so it is the third answer that reaches the page's alert and pops the
    // page.
    EXPECT_EQ(alerts(), (std::vector<std::string>{"|网络差，请稍后再试", "|检测到当前网络不可用,请联网后重试",
                                                  "|检测到当前网络不可用,请联网后重试"}));
    // The road's two alerts lie on top; answering them leaves the page where it is.
    ASSERT_TRUE(driver.answerAlert("确定"));
    ASSERT_TRUE(driver.answerAlert("确定"));
    driver.settle();
    EXPECT_EQ(pages().size(), 2u);
    ASSERT_TRUE(driver.answerAlert("确定"));
    driver.settle();
    EXPECT_EQ(pages().size(), 1u);
}

// The parameters are gathered in order and end at the first missing value. Without a brand the
// price request is empty, although the letter C is known. Without DLR_CODE the series request
// keeps the two entries before it; the empty CAR_SERIES_CN counts as a value and does not end the
// list.
TEST_F(PriceBoardPageTest, MissingFirstValuesEndTheLists) {
    serveBoth();
    fnd::defaults().remove(member::kBrand);
    open(fnd::Value{{"DLR_SHORT_NAME", "x"}});
    const auto prices = paramsOf(kPrices);
    const auto series = paramsOf(kSeries);
    // Both requests are still sent when values are missing.
    ASSERT_EQ(prices.size(), 1u);
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(fnd::toJson(prices[0]), "{}");
    EXPECT_EQ(fnd::toJson(series[0]), R"({"VIN":"VMAAB12C7D4000001","CAR_SERIES_CN":""})");
}

}  // namespace
