// The home page's position, city and daily reminder against the local service: one position
// per loading, the city and 104/12 that follow, the alert's gate on the virtual clock, and what
// each button of each kind does.

#include <gtest/gtest.h>

#include "HomeFixture.h"
#include "connection/AppKeys.h"
#include "connection/Messages.h"
#include "connection/SessionKeys.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/Device.h"
#include "home/ReminderRules.h"
#include "kits/LocationManager.h"
#include "kits/MapKit.h"

namespace {

using hometest::HomeTest;

constexpr const char* kFlowText = "您的Movaro流量本月已使用75%，请及时充值";

// Tests reach the alert by two routes. locate() runs the whole chain from position to geocoding to
// the 104/12 exchange, while reply() hands the page a finished answer and so needs neither a
// position nor a geocoder. Both need open() first.
class RemindersTest : public HomeTest {
  protected:
    void SetUp() override {
        HomeTest::SetUp();
        // The service's reminder has typeId 4, which the page shows as an alert with tag 6003,
        // since a tag is 5999 plus the typeId.
        world->setSection("reminders", fnd::Value::array({{{"typeId", 4}, {"msgContent", kFlowText}}}));
        // A missing switch blocks its reminder, so each kind is switched on here; otherwise a test
        // that expects an alert would see none.
        for (const auto& kind : home::kReminderKinds) fnd::defaults().set(kind.switchKey, 1);
        fnd::urlOpener().clear();
    }

    static void geocodeAs(const std::string& city, int error = 0) {
        // The responder runs after this method has returned, so it holds its own copies of city
        // and error. It fills in the city even with an error code, which lets a test show that the
        // error wins over the name.
        kits::mapKitStandIn().geocodes.setResponder(
            [city, error](const kits::Coordinate&) -> std::optional<kits::ReverseGeoCodeAnswer> {
                kits::ReverseGeoCodeAnswer a;
                a.result.addressDetail.city = city;
                a.errorCode = error;
                return a;
            });
    }
    void locate(double latitude = 31.23) {
        kits::mapKitStandIn().deliverLocation({{latitude, 121.47}, -1});
        // Both steps are needed before a test may look at the result: the first runs the queued
        // work, the second completes the exchange that this work started.
        driver.settle();
        finishExchanges();
    }
    // The reminder alerts shown so far, by tag.
    std::vector<int> reminderTags() const {
        std::vector<int> tags;
        // The log keeps alerts that were already answered, so the count only grows and tests
        // compare it before and after. The tag range leaves out other alerts, such as the one that
        // asks for a login.
        for (const auto& r : driver.alertLog())
            if (r.tag >= 6000 && r.tag <= 6003) tags.push_back(r.tag);
        return tags;
    }
    // A 104/12 reply as the socket hands it over, and its queued step.
    void reply(const std::string& body) {
        home->getData(body, msg::queryReminders.type, msg::queryReminders.function, 0);
        driver.settle();
    }
};

TEST_F(RemindersTest, OnePositionGivesTheCityAndTheReminder) {
    logIn(fnd::Value{{"userId", "20000001"}, {"dcmNo", hometest::kUnit}, {"cardNo", "8986001"}});
    geocodeAs("上海市");
    open();
    // Opening the page alone sets no city; it arrives with the geocoding of the first usable
    // position.
    EXPECT_FALSE(HomePageViewController::getcurrentCity());
    const auto& asked = kits::locationPermissionStandIn().calls;
    EXPECT_EQ(asked.count("requestAlwaysAuthorization"), 1u);
    EXPECT_EQ(asked.count("requestWhenInUseAuthorization"), 1u);

    // A latitude of 0 counts as no position: nothing is asked, and the page goes on waiting, so
    // the next fix still works.
    locate(0.0);  // no position yet
    EXPECT_TRUE(bodiesOf(msg::queryReminders).empty());
    locate();
    EXPECT_EQ(HomePageViewController::getcurrentCity(), "上海");
    EXPECT_TRUE(kits::mapKitStandIn().runningServices().empty());  // one position per loading
    const auto sent = bodiesOf(msg::queryReminders);
    ASSERT_EQ(sent.size(), 1u);
    // The area is the geocoder's "上海市" after the cut to "上海", and dcmNo from the login stays out
    // of the request.
    EXPECT_EQ(fnd::toJson(sent[0]), R"({"userId":"20000001","versionNo":")" +
                                        fnd::mainBundle().buildVersion() +
                                        R"(","deviceType":"0","area":"上海","cardNo":"8986001"})");

    ASSERT_EQ(reminderTags(), std::vector<int>{6003});
    const auto shown = driver.alertLog().back();
    EXPECT_EQ(shown.title, kFlowText);
    EXPECT_EQ(shown.buttons, (std::vector<std::string>{"取消", "不再提醒", "立即查看"}));
    locate();  // later fixes change nothing
    EXPECT_EQ(bodiesOf(msg::queryReminders).size(), 1u);
}

// Two outcomes must be told apart. Without permission, or after the page is left, there is no city
// and no request; a geocoding error gives an empty city, and the request still goes out with an
// empty area.
TEST_F(RemindersTest, FailuresOfLocationAndGeocoding) {
    struct Case {
        const char* name;
        kits::LocationAuthorization status;
        int geocodeError;
        bool leaveFirst;
        size_t requests;
        std::optional<std::string> city;
    };
    const Case cases[] = {
        {"permission denied", kits::LocationAuthorization::Denied, 0, false, 0, std::nullopt},
        {"permission restricted", kits::LocationAuthorization::Restricted, 0, false, 0, std::nullopt},
        {"geocoding error: empty area, still asked", kits::LocationAuthorization::WhenInUse, 8, false, 1, ""},
        {"page left before the position", kits::LocationAuthorization::WhenInUse, 0, true, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The current city outlives the page, so without this reset the empty city of the third
        // case would still be there in the fourth.
        holders::setCurrentCity(std::nullopt);
        kits::locationPermissionStandIn().status = c.status;
        geocodeAs("上海市", c.geocodeError);
        // Request bodies pile up over the cases, so each case counts only what it added.
        const size_t before = bodiesOf(msg::queryReminders).size();
        open();
        if (c.leaveFirst) home->viewWillDisappear(false);
        locate();
        const auto sent = bodiesOf(msg::queryReminders);
        EXPECT_EQ(sent.size() - before, c.requests);
        EXPECT_EQ(HomePageViewController::getcurrentCity(), c.city);
        if (c.requests) {
            EXPECT_EQ(fnd::stringMember(sent.back(), "area"), "");
            EXPECT_EQ(fnd::stringMember(sent.back(), "userId"), "");  // logged out
        }
        // Logged out, the service has no reminder.
        EXPECT_TRUE(reminderTags().empty());
    }
}

TEST_F(RemindersTest, TheGateOnTheVirtualClock) {
    open();
    // The dates in the table are written out, so the test stops here if the virtual clock does not
    // start on that day.
    const std::string today = home::reminderDay(rt.now());
    ASSERT_EQ(today, "2026-12-16");
    struct Case {
        const char* name;
        std::string body;
        // A whole Value rather than a number, because the type matters: the text "1" switches the
        // kind on just as the number 1 does.
        std::optional<fnd::Value> switchValue;  // nothing: removed
        // Only a stored day equal to today holds the alert back. Both the empty text and
        // yesterday's date let it through.
        std::string day;
        bool shown;
    };
    const std::string version =
        R"({"errCode":"0","typeId":1,"msgContent":"有新版本","msgUrl":"http://x/app"})";
    // The reply's fields differ in strictness: typeId is accepted as the text "1" as well as the
    // number, while errCode must be the text "0", and the number 0 shows nothing.
    const Case cases[] = {
        {"switch on, never dismissed", version, fnd::Value(1), "", true},
        {"switch missing", version, std::nullopt, "", false},
        {"switch 0", version, fnd::Value(0), "", false},
        {"switch as text \"1\"", version, fnd::Value("1"), "", true},
        {"dismissed today", version, fnd::Value(1), "2026-12-16", false},
        {"dismissed yesterday", version, fnd::Value(1), "2026-12-15", true},
        {"typeId 5", R"({"errCode":"0","typeId":5,"msgContent":"x"})", fnd::Value(1), "", false},
        {"typeId 0", R"({"errCode":"0","typeId":0,"msgContent":"x"})", fnd::Value(1), "", false},
        {"typeId as text", R"({"errCode":"0","typeId":"1","msgContent":"x"})", fnd::Value(1), "", true},
        {"errCode 1", R"({"errCode":"1","typeId":1,"errDesc":"暂无提醒"})", fnd::Value(1), "", false},
        {"errCode as number", R"({"errCode":0,"typeId":1})", fnd::Value(1), "", false},
        {"no JSON", "<html>", fnd::Value(1), "", false},
    };
    for (const auto& c : cases) {
        if (c.switchValue)
            fnd::defaults().set(appkeys::kUpdataVersionWarnning, *c.switchValue);
        else
            fnd::defaults().remove(appkeys::kUpdataVersionWarnning);
        fnd::defaults().set(appkeys::kUpdataVersionWarnningTime, c.day);
        const size_t before = reminderTags().size();
        reply(c.body);
        EXPECT_EQ(reminderTags().size() - before, c.shown ? 1u : 0u) << c.name;
        if (c.shown) {
            ASSERT_TRUE(driver.answerAlert("升级")) << c.name;  // records nothing
        }
    }

    // "取消" keeps the kind quiet for the rest of the UTC day; just after midnight UTC it is back.
    fnd::defaults().set(appkeys::kUpdataVersionWarnning, 1);
    fnd::defaults().remove(appkeys::kUpdataVersionWarnningTime);
    reply(version);
    ASSERT_TRUE(driver.answerAlert("取消"));
    EXPECT_EQ(fnd::defaults().stringForKey(appkeys::kUpdataVersionWarnningTime), "2026-12-16");
    // The clock starts at midnight UTC, so 86398 seconds lead to 23:59:58 of the same UTC day. In
    // China it is already the 17th, yet the alert stays quiet, which shows that the day is taken
    // in UTC.
    rt.advance(24 * 3600 - 2);  // 23:59:58 UTC, 07:59:58 the next morning in China
    reply(version);
    // Four cases of the table showed an alert and the cancelled one makes five; the reply just
    // before this line added none.
    EXPECT_EQ(reminderTags().size(), 5u);
    // Three more seconds reach 00:00:01 on the 17th, where the stored "2026-12-16" no longer
    // matches.
    rt.advance(3);
    reply(version);
    EXPECT_EQ(reminderTags().size(), 6u);
}

TEST_F(RemindersTest, EachButtonOfEachKind) {
    struct Case {
        int typeId;
        const char* button;
        bool loggedIn;
        const char* journal;  // nothing written while logged out
        const char* key;      // the stored key and its value after the press
        const char* value;
        const char* pushed;  // the scene on top, or "" for none
        bool loginAlert;
    };
    // 立即查看 needs a login for kinds 2 and 4, which show the login alert and push nothing when
    // logged out. Kind 3 opens its page without a login. A null journal or key skips that check
    // for the row.
    const Case cases[] = {
        {1, "取消", true, "sy29", appkeys::kUpdataVersionWarnningTime, "2026-12-16", "", false},
        {1, "不再提醒", true, "sy30", appkeys::kUpdataVersionWarnning, "0", "", false},
        {1, "升级", true, "sy31", nullptr, nullptr, "", false},
        {2, "取消", true, "sy32", appkeys::kActivityWarnningTime, "2026-12-16", "", false},
        {2, "不再提醒", true, "sy33", appkeys::kActivityWarnning, "0", "", false},
        {2, "立即查看", true, "sy34", nullptr, nullptr, "活动查看", false},
        {2, "立即查看", false, nullptr, nullptr, nullptr, "", true},
        {3, "取消", true, "sy35", appkeys::kVolationWarnningTime, "2026-12-16", "", false},
        {3, "不再提醒", true, "sy36", appkeys::kVolationWarnning, "0", "", false},
        {3, "立即查看", false, nullptr, nullptr, nullptr, "违章查询", false},
        {4, "取消", true, "sy38", appkeys::kFlowWarnningTime, "2026-12-16", "", false},
        {4, "不再提醒", true, "sy39", appkeys::kFlowWarnning, "0", "", false},
        {4, "立即查看", true, "sy40", nullptr, nullptr, "流量查询", false},
        {4, "立即查看", false, nullptr, nullptr, nullptr, "", true},
    };
    open();
    for (const auto& c : cases) {
        const std::string name =
            std::to_string(c.typeId) + " " + c.button + (c.loggedIn ? "" : " logged out");
        SCOPED_TRACE(name);
        if (c.loggedIn)
            logIn();
        else
            fnd::defaults().remove(session::kLoggedInKey);
        // The press in the previous case may have stored today's date or switched the kind off,
        // and either would keep the next alert of that kind from showing.
        for (const auto& kind : home::kReminderKinds) {
            fnd::defaults().set(kind.switchKey, 1);
            fnd::defaults().remove(kind.dayKey);
        }
        const auto journalBefore = vtest::journalFirstNumbers().size();
        const auto alertsBefore = driver.alertLog().size();
        // Each kind gets the same download address, so the check below also proves that only kind
        // 1 with 升级 opens it.
        reply(fnd::toJson(fnd::Value{{"errCode", "0"},
                                     {"typeId", c.typeId},
                                     {"msgContent", "提醒"},
                                     {"msgUrl", "https://download.example/app"}}));
        ASSERT_EQ(driver.alertLog().size(), alertsBefore + 1);
        EXPECT_EQ(driver.alertLog().back().tag, 5999 + c.typeId);
        ASSERT_TRUE(driver.answerAlert(c.button));
        driver.settle();

        const auto journal = vtest::journalFirstNumbers();
        if (c.journal) {
            // The pushed page may write its own events after the button's.
            ASSERT_GT(journal.size(), journalBefore);
            EXPECT_EQ(journal[journalBefore], c.journal);
        }
        if (c.key) {
            auto stored = fnd::defaults().object(c.key);
            ASSERT_TRUE(stored);
            // Comparing as text lets one column hold both a date and a switch value, whichever
            // type is stored.
            EXPECT_EQ(fnd::textOf(*stored), c.value);
        }
        const bool opens = c.typeId == 1 && std::string(c.button) == "升级";
        EXPECT_EQ(fnd::urlOpener().opened(), opens ? std::vector<std::string>{"https://download.example/app"}
                                                   : std::vector<std::string>{});
        // An empty pushed text means that the home page must still be on top.
        EXPECT_EQ(top()->sceneIdentifier(), *c.pushed ? c.pushed : HomePageViewController::kSceneId);
        const auto last = driver.alertLog().back();
        // Without a login alert the last entry is the reminder itself, whose title is "提醒", so the
        // comparison gives false as the row expects.
        EXPECT_EQ(last.title == std::optional<std::string>("请先登录"), c.loginAlert);
        if (c.loginAlert) {
            ASSERT_TRUE(driver.answerAlert("确定"));
        }
        // The next case expects the home page on top, so a page pushed by this one has to go
        // first.
        stack->popToRootViewControllerAnimated(false);
        driver.settle();
        fnd::urlOpener().clear();
    }

    // Other tags and indexes do nothing.
    logIn();
    const auto journalBefore = vtest::journalFirstNumbers().size();
    // 5999 and 6004 lie just outside the reminder tags 6000 to 6003. The alert has four buttons,
    // so each index from 0 to 3 is a real button and only the tag can be the reason that nothing
    // happens.
    for (int tag : {5999, 6004, 0}) {
        auto other =
            ui::AlertView::create(std::string("x"), std::nullopt, nullptr, std::string("a"), {"b", "c", "d"});
        other->setTag(tag);
        for (int index = 0; index < 4; ++index) home->alertView(*other, index);
    }
    auto version = ui::AlertView::create(std::string("x"), std::nullopt, nullptr, std::string("a"));
    version->setTag(6000);
    // Here the tag is valid but the index is not: a reminder has three buttons, numbered 0 to 2.
    home->alertView(*version, 3);
    EXPECT_EQ(vtest::journalFirstNumbers().size(), journalBefore);
}

// The login matters, since button events are written to the journal only while logged in. The
// press is recorded whether or not the address can be opened.
TEST_F(RemindersTest, AnInvalidDownloadAddressOnlyWritesTheJournal) {
    logIn();
    open();
    reply(R"({"errCode":"0","typeId":1,"msgContent":"有新版本","msgUrl":"not a url"})");
    ASSERT_TRUE(driver.answerAlert("升级"));
    EXPECT_TRUE(fnd::urlOpener().opened().empty());
    EXPECT_EQ(vtest::journalFirstNumbers().back(), "sy31");
    reply(R"({"errCode":"0","typeId":1,"msgContent":"有新版本"})");  // no address at all
    ASSERT_TRUE(driver.answerAlert("升级"));
    EXPECT_TRUE(fnd::urlOpener().opened().empty());
    EXPECT_EQ(top()->sceneIdentifier(), HomePageViewController::kSceneId);
}

}  // namespace
