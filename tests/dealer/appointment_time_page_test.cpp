// The booking slot page against the local service: the slots of a day, the choice handed back
// on the answer notification, and the refusals.
#include <gtest/gtest.h>

#include "DealerFixture.h"
#include "connection/Messages.h"
#include "dealer/AppointmentTimeViewController.h"
#include "dealer/DealerScenes.h"
#include "foundation/Format.h"
#include "foundation/Notifications.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace {

using dealertest::DealerPageTest;
using sim::HttpService;

// Binding the message description by reference lets the same name select the call to script,
// handle or read back. Every expectation about what the slot page sent goes through it.
constexpr const HttpFunction& kSlots = msg::queryBookingSlots;
constexpr const char* kDay = "2026-12-18";

// 18 rows "08:30" to "17:00", free where `free` says, cut to `count` rows.
fnd::Value slotRows(const std::vector<int>& free, int count = 18) {
    fnd::Value rows = fnd::Value::array();
    for (int i = 0; i < count; ++i) {
        // Counted in minutes from midnight, so the hour carry needs no special case: i = 5 gives
        // 510 + 150 = 660, "11:00", and i = 17 gives 1020, "17:00".
        const int minutes = 8 * 60 + 30 + 30 * i;
        const bool isFree = std::find(free.begin(), free.end(), i) != free.end();
        rows.push_back({{"BEGINTIME", fnd::format("%02d:%02d", minutes / 60, minutes % 60)},
                        {"PREFLAG", isFree ? "1" : "0"}});
    }
    return rows;
}

// The world's slot data: the 18 times, and on Fridays (weekday 6, kDay) all taken but `free`.
fnd::Value worldSlots(const std::vector<int>& free) {
    // Slots are named by index here, not by time. With free = {0, 17} the taken list becomes 1 to
    // 16, so a position in times and an index in taken must keep meaning the same slot.
    fnd::Value times = fnd::Value::array();
    fnd::Value taken = fnd::Value::array();
    // Only the times are wanted from slotRows, so the empty free list does not matter: the PREFLAG
    // values it sets are dropped.
    for (const auto& row : slotRows({})) times.push_back(row["BEGINTIME"]);
    for (int i = 0; i < 18; ++i)
        if (std::find(free.begin(), free.end(), i) == free.end()) taken.push_back(i);
    return {{"times", times}, {"takenByWeekday", {{"6", taken}, {"7", fnd::Value::array()}}}};
}

// Wraps rows in the shape of a successful reply. A handler that passes its captured rows hands
// over a copy, so it can answer more than one request.
fnd::Value ok(fnd::Value result) {
    return {{"error", msg::kHttpSuccess}, {"errormessage", ""}, {"result", std::move(result)}};
}

class SlotPageTest : public DealerPageTest {
  protected:
    void SetUp() override {
        DealerPageTest::SetUp();
        registerDealerScenes();
        setDealerData("list",
                      fnd::Value::array({{{"DLR_CODE", "D001"}, {"DLR_SHORT_NAME", "上海示范4S店"}}}));
        // The first and the last slot are the free ones, which puts both ends of the index range
        // under test.
        setDealerData("slots", worldSlots({0, 17}));
        // Stands in for the booking form that would normally listen. It records the text handed
        // back and also how many pages were on the stack at that moment, which is how the order of
        // answer and pop can be checked later.
        keepup = fnd::notifications().addObserver("keepup", [this](const fnd::Notification& n) {
            answers.push_back(fnd::textOf(n.object));
            stackAtAnswer = pages().size();
        });
    }

    std::shared_ptr<AppointmentTimeViewController> open(fnd::Value dlrDic = {
                                                            {"DLR_CODE", "D001"},
                                                            {"DLR_SHORT_NAME", "上海示范4S店"}}) {
        // The page gets its dealer, its day and the name of the notification to answer on. Passing
        // a dlrDic without DLR_CODE is the way to reach the case of no chosen dealer.
        return push<AppointmentTimeViewController>("AppointmentTimeViewController", [&](auto& page) {
            page.setDlrDic(dlrDic);
            page.setDate(kDay);
            page.setIdentification("keepup");
        });
    }
    std::shared_ptr<ui::Button> slot(int index) {
        // Slot buttons are found by tag, 200 for the first and 217 for the last. The cast gives
        // null for a view that is not a button, so tests assert on the result before using it.
        return std::dynamic_pointer_cast<ui::Button>(driver.findByTag(200 + index));
    }

    fnd::Observation keepup;
    std::vector<std::string> answers;
    size_t stackAtAnswer = 0;
};

TEST_F(SlotPageTest, LaysOutTheDaysSlotsFreeOnesWithTheirImage) {
    auto page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "预约时间");
    // Comparing the whole list proves that one opening sends exactly one request, with these two
    // members and nothing else.
    EXPECT_EQ(paramsOf(kSlots), (std::vector<fnd::Value>{{{"DLR_CODE", "D001"}, {"PRE_COME_DATE", kDay}}}));
    EXPECT_FALSE(page->indicator()->isAnimating());
    EXPECT_TRUE(page->indicator()->isHidden());

    auto scroll = page->view()->findByName("slotScrollView");
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->frame(), ui::Rect(0, 64, 320, 568 - 50));
    // The content is 610 high against a frame of 518, so the last row is reached by scrolling.
    EXPECT_EQ(std::dynamic_pointer_cast<ui::ScrollView>(scroll)->contentSize(), ui::Size(320, 610));

    // The samples pin a grid of three columns, 95 apart across and 90 apart down. Index 5 is row
    // 1, column 2: x = 25 + 2 * 95 = 215 and y = 10 + 90 = 100. Index 17 is row 5, column 2: y =
    // 10 + 5 * 90 = 460.
    const std::pair<int, ui::Rect> frames[] = {
        {0, {25, 10, 80, 85}}, {5, {215, 100, 80, 85}}, {17, {215, 460, 80, 85}}};
    for (const auto& [index, frame] : frames) {
        ASSERT_TRUE(slot(index)) << index;
        EXPECT_EQ(slot(index)->frame(), frame) << index;
    }
    // Each picture carries its time sharp: a pixel of its own for each pixel of the screen.
    const auto sharp = [](const ui::ImagePtr& image, const ui::Rect& frame) {
        return image->scale() == ui::screen::scale() && image->size() == frame.size;
    };
    for (int i = 0; i < 18; ++i) {
        auto b = slot(i);
        ASSERT_TRUE(b) << i;
        const auto normal = b->imageForState(ui::ControlState::Normal);
        // These are the two indexes SetUp leaves free. A taken slot has no normal picture and
        // shows its own only while pressed, so the two kinds are told apart by which state holds
        // an image.
        if (i == 0 || i == 17) {
            ASSERT_TRUE(normal) << i;
            EXPECT_EQ(normal->name(), fnd::format("time%d_able.png", i));
            EXPECT_TRUE(sharp(normal, b->frame())) << i;
        } else {
            EXPECT_FALSE(normal) << i;
            const auto pressed = b->imageForState(ui::ControlState::Highlighted);
            ASSERT_TRUE(pressed) << i;
            EXPECT_EQ(pressed->name(), fnd::format("time%d_en.png", i));
            EXPECT_TRUE(sharp(pressed, b->frame())) << i;
        }
    }
}

TEST_F(SlotPageTest, ATappedSlotIsPostedOnTheAnswerNotificationThenThePagePops) {
    open();
    ASSERT_EQ(pages().size(), 2u);
    // Slot 5 is taken, and still handed back.
    ASSERT_TRUE(driver.tap(slot(5)));
    driver.settle();
    // The answer is the day, the slot's BEGINTIME and ":00" for the seconds. Slot 5 starts at
    // 11:00, and the booking service expects the seconds in this text.
    EXPECT_EQ(answers, (std::vector<std::string>{"2026-12-18 11:00:00"}));
    EXPECT_EQ(stackAtAnswer, 2u);  // heard before the pop
    EXPECT_EQ(pages().size(), 1u);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(SlotPageTest, MissingRowsAreTakenAndDeaf) {
    // Four rows cover 08:30 to 10:00, so slots 4 to 17 have no row at all. Rows 0 and 1 are free,
    // and row 1 then loses its time.
    fnd::Value rows = slotRows({0, 1}, 4);
    rows[1].erase("BEGINTIME");
    http().setHandler(kSlots, [rows](const sim::HttpServiceRequest&) { return ok(rows); });
    open();
    ASSERT_TRUE(slot(17));
    EXPECT_FALSE(slot(17)->imageForState(ui::ControlState::Normal));
    // The tap itself lands, since the button exists even without a row. What must not happen is an
    // answer or a pop, because there is no time to hand back.
    ASSERT_TRUE(driver.tap(slot(17)));
    ASSERT_TRUE(driver.tap(slot(1)));  // a free row without a time
    driver.settle();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(pages().size(), 2u);
    // Slot 3 is taken but has a time, 8:30 plus three half hours. It shows that the time, not the
    // free flag, decides whether a tap is answered.
    ASSERT_TRUE(driver.tap(slot(3)));
    driver.settle();
    EXPECT_EQ(answers, (std::vector<std::string>{"2026-12-18 10:00:00"}));
}

TEST_F(SlotPageTest, RefusalsShowTheirTextAndOkReturnsToTheForm) {
    const auto text = [](const char* message) {
        // The refusal text goes into both errormessage and result, so these cases alone do not
        // tell which of the two the page reads.
        return HttpService::business({{"error", "20010099"}, {"errormessage", message}, {"result", message}});
    };
    struct Case {
        const char* name;
        HttpService::Scripted reply;
        const char* alert;
    };
    // Two known texts get an alert of their own and the rest fall back to the general one. The
    // last case carries a known text in errormessage with a success code and no result, and still
    // gets the general alert.
    const Case cases[] = {
        {"no day or dealer", text("预约日期不能为空！"), "请确认专营店已选择"},
        {"a day not after today", text("预约失败！只能预约今天以后的工位！"),
         "对不起，只能预约今天以后的工位，请重新选择时间"},
        {"another text", text("系统维护中"), "获取服务数据失败"},
        {"no reply", HttpService::noReply(), "获取服务数据失败"},
        {"no result",
         HttpService::business({{"error", msg::kHttpSuccess}, {"errormessage", "预约日期不能为空！"}}),
         "获取服务数据失败"},
    };
    for (const auto& c : cases) {
        http().script(kSlots, c.reply);
        // The log keeps growing over the loop, so each case is measured against the count before
        // its page opened.
        const size_t before = driver.alertLog().size();
        auto page = open();
        ASSERT_EQ(driver.alertLog().size(), before + 1) << c.name;
        const auto shown = driver.alertLog().back();
        EXPECT_FALSE(shown.title) << c.name;
        EXPECT_EQ(shown.message, c.alert) << c.name;
        EXPECT_EQ(shown.buttons, (std::vector<std::string>{"确定"})) << c.name;
        EXPECT_FALSE(page->indicator()->isAnimating()) << c.name;
        EXPECT_FALSE(page->view()->findByName("slotScrollView")) << c.name;
        ASSERT_TRUE(driver.answerAlert("确定")) << c.name;
        driver.settle();
        // The page must be gone before the next round, because each case opens a new one on top of
        // the root.
        EXPECT_EQ(pages().size(), 1u) << c.name;
    }
    EXPECT_TRUE(answers.empty());
}

TEST_F(SlotPageTest, WithoutADealerNothingIsSentAndTheServiceRefuses) {
    open(fnd::Value{{"DLR_SHORT_NAME", "未选择"}});
    // Without a dealer code the parameters are an empty object. The day is left out too, although
    // open has set it.
    EXPECT_EQ(paramsOf(kSlots), (std::vector<fnd::Value>{fnd::Value::object()}));
    EXPECT_EQ(alerts(), (std::vector<std::string>{"|请确认专营店已选择"}));
}

TEST_F(SlotPageTest, TheServiceRefusesADayNotAfterItsToday) {
    push<AppointmentTimeViewController>("AppointmentTimeViewController", [](auto& p) {
        p.setDlrDic({{"DLR_CODE", "D001"}});
        // This day is refused while kDay is accepted elsewhere, which places the service's today
        // on the 16th or 17th.
        p.setDate("2026-12-16");
        p.setIdentification("keepup");
    });
    EXPECT_EQ(alerts(), (std::vector<std::string>{"|对不起，只能预约今天以后的工位，请重新选择时间"}));
    ASSERT_TRUE(driver.answerAlert("确定"));
    driver.settle();
    EXPECT_EQ(pages().size(), 1u);
}

TEST_F(SlotPageTest, WithoutNetworkTheRoadsAlertComesThenThePagesOwn) {
    net::reachability::force(net::NetworkStatus::NotReachable);
    open();
    // The request stops before the local service sees it, yet the page still reports the failure
    // with the same text as for a missing reply.
    EXPECT_TRUE(http().received().empty());
    EXPECT_EQ(alerts(),
              (std::vector<std::string>{"|获取服务数据失败", "|检测到当前网络不可用,请联网后重试"}));
}

TEST_F(SlotPageTest, EveryAppearanceAsksAgain) {
    auto page = open();
    // Covering the page with a plain one and popping that makes the slot page appear a second time
    // without being rebuilt.
    stack->pushViewController(std::make_shared<ui::Page>(), false);
    driver.settle();
    stack->popViewControllerAnimated(false);
    driver.settle();
    EXPECT_EQ(paramsOf(kSlots).size(), 2u);
    EXPECT_EQ(page->view()->findAll([](const ui::View& v) { return v.name() == "slotScrollView"; }).size(),
              2u);
}

}  // namespace
