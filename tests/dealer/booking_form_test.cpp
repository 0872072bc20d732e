// The maintenance and repair forms in their container against the local service: the rows from
// the profile, the dealer and the slot handed back by the pages they open, the date picker, the
// mileage list and its price board, and the booking sent, answered and followed.
#include <gtest/gtest.h>

#include "BookingFixture.h"
#include "connection/MemberProfileKeys.h"
#include "connection/Messages.h"
#include "dealer/AppointmentTimeViewController.h"
#include "dealer/CarStoreQueryViewController.h"
#include "dealer/PriceBoardViewController.h"
#include "dealer/VQAppointCell.h"
#include "dealer/VQMyMaintainAppointController.h"
#include "foundation/Clock.h"
#include "ui/Application.h"
#include "ui/DriverTables.h"
#include "ui/Window.h"

namespace {

using dealertest::BookingTest;
using sim::HttpService;

constexpr const HttpFunction& kSubmit = msg::submitBooking;
// The day after the picker first opens, at the time of slot 0. It equals the text the slot page
// hands back, so tests can post it directly and skip that page.
const char* const kTime = "2026-12-17 08:30:00";

// The telephone is not part of the preset record. Comparing a form's dlrDic with this value
// therefore shows that the whole record was taken over, not just name and code.
const fnd::Value kBeijing{
    {"DLR_CODE", "D004"}, {"DLR_SHORT_NAME", "北京望京4S店"}, {"DLR_TEL", "010-84701234"}};

class BookingFormTest : public BookingTest {
  protected:
    // A finger on a row of the form on show.
    ui::Driver::Result tapRow(const std::string& title) {
        auto table = driver.find<ui::TableView>("appointTable");
        // Reports a failed result instead of searching a null table, so the caller's ASSERT_TRUE
        // names the cause.
        if (!table) return ui::Driver::Result::fail("no form");
        auto r = ui::drive::selectRowWithText(driver, table, title);
        driver.settle();
        return r;
    }
    // An ASSERT in a helper returns from the helper only. After a failure here the calling test
    // goes on, and its later checks fail as well.
    void chooseMileage(const std::string& label) {
        ASSERT_TRUE(tapRow("保养里程"));
        auto list = driver.find<ui::ListPopover>("mileageList");
        ASSERT_TRUE(list);
        ASSERT_TRUE(ui::drive::selectRowWithText(driver, list->tableView(), label));
        driver.settle();
    }
    std::shared_ptr<ui::View> onWindowTop(const std::string& name) {
        auto window = ui::Application::shared().keyWindow();
        // Looks only inside the window's last subview, which is the one in front, so a view found
        // here is also known to lie above the page.
        return window->subviews().back()->findByName(name);
    }
};

TEST_F(BookingFormTest, TheDealerTheDayTheSlotAndTheMileageFillTheirRows) {
    openContainer();
    auto form = maintenance();
    EXPECT_EQ(rows(*form), (std::vector<std::string>{"客户姓名|王伟", "车牌号码|沪A12345",
                                                     "联系电话|13800000000", "专营店|上海示范4S店",
                                                     "预约时间|请选择预约时间", "保养里程|请选择保养里程"}));
    // The profile gives a name and a code only, so the record has two members until a dealer is
    // picked.
    EXPECT_EQ(form->dlrDic, (fnd::Value{{"DLR_SHORT_NAME", "上海示范4S店"}, {"DLR_CODE", "D001"}}));
    // Row 3 of the only section used is the dealer row, the same index as in rows().
    auto cell = std::dynamic_pointer_cast<VQAppointCell>(form->tableView->cellForRow({0, 3}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->appointField->text(), "上海示范4S店");
    EXPECT_EQ(cell->accessoryType(), ui::CellAccessory::DisclosureIndicator);

    // The price board wants a mileage first.
    ASSERT_TRUE(driver.tap("priceButton"));
    driver.settle();
    EXPECT_EQ(lastAlert(), "|请选择保养里程");
    ASSERT_TRUE(driver.answerAlert(0));

    // The dealer: the query page opens as a picker and answers "Keepup" with the whole record.
    ASSERT_TRUE(tapRow("专营店"));
    auto query = std::dynamic_pointer_cast<CarStoreQueryViewController>(stack->topViewController());
    ASSERT_TRUE(query);
    // Two names that differ only in the first letter are in use: "Keepup" carries the dealer
    // record and "keepup" the chosen time.
    EXPECT_EQ(query->identifier, "Keepup");
    EXPECT_TRUE(container->hidesBottomBarWhenPushed());
    driver.postNotification("Keepup", kBeijing);
    // The notification was posted by the test and not by the query page, so that page is still
    // open and has to be left by hand.
    ASSERT_TRUE(driver.back());
    driver.settle();
    EXPECT_EQ(rows(*form)[3], "专营店|北京望京4S店");
    EXPECT_EQ(form->dlrDic, kBeijing);

    // The day: the picker's earliest day is a day after it first opened, also when it opens again.
    const double firstOpen = fnd::now();
    ASSERT_TRUE(tapRow("预约时间"));
    auto picker = std::dynamic_pointer_cast<ui::DatePicker>(onWindowTop("myDatePicker"));
    ASSERT_TRUE(picker);
    // Dates are in seconds, so 86400 is one day.
    EXPECT_EQ(picker->minimumDate(), firstOpen + 86400);
    // The picker sits on the bottom edge of the 568 point screen: 368 + 200 = 568.
    EXPECT_EQ(picker->frame(), ui::Rect(0, 368, 320, 200));
    // Kept to tell later whether the second opening made a new button or used this one again.
    auto firstConfirm = form->upKeepconfirmBtn;
    EXPECT_EQ(firstConfirm->frame(), ui::Rect(270, 368, 50, 30));
    ASSERT_TRUE(driver.tap("取消"));
    // The frame is already at its final place below the screen while the hide is still running,
    // which is why the next steps can reopen the picker in the middle of it.
    EXPECT_EQ(picker->frame(), ui::Rect(0, 568, 320, 260));
    driver.advance(0.2);
    // An hour passes on the clock. If the earliest day were worked out again on the second
    // opening, it would be 3600 seconds later and the check below would fail.
    rt.advance(3600);
    ASSERT_TRUE(tapRow("预约时间"));  // within the hide: shown whole, with fresh buttons
    EXPECT_EQ(picker->frame(), ui::Rect(0, 368, 320, 200));
    // The interrupted hide must not leave the picker partly transparent.
    EXPECT_EQ(picker->alpha(), 1);
    EXPECT_NE(form->upKeepconfirmBtn, firstConfirm);
    // The old button has to leave the window, or a tap could reach it in place of the new one.
    EXPECT_FALSE(firstConfirm->superview());
    EXPECT_EQ(picker->minimumDate(), firstOpen + 86400);

    // "确定" opens the slot page of that day and dealer; the slot comes back on "keepup".
    ASSERT_TRUE(driver.tap("确定"));
    driver.settle();
    auto slots = std::dynamic_pointer_cast<AppointmentTimeViewController>(stack->topViewController());
    ASSERT_TRUE(slots);
    // The picker was never turned, so the day handed on is its earliest one, a day after the first
    // opening.
    EXPECT_EQ(slots->date, "2026-12-17");
    EXPECT_EQ(slots->identification, "keepup");
    EXPECT_EQ(slots->dlrDic, kBeijing);
    EXPECT_FALSE(picker->superview());  // leaving the form takes the picker away
    ASSERT_TRUE(driver.tap("slot0"));
    driver.settle();
    EXPECT_EQ(stack->topViewController(), container);
    EXPECT_EQ(rows(*form)[4], std::string("预约时间|") + kTime);

    // The mileage: the list marks the choice, the price board gets its letter.
    chooseMileage("2/6万公里");
    EXPECT_EQ(rows(*form)[5], "保养里程|2/6万公里");
    ASSERT_TRUE(driver.tap("priceButton"));
    driver.settle();
    auto board = std::dynamic_pointer_cast<PriceBoardViewController>(stack->topViewController());
    ASSERT_TRUE(board);
    // The board receives a letter for the mileage as well as its label. "2/6万公里", third in the
    // list, goes with "C".
    EXPECT_EQ(board->disType, "C");
    EXPECT_EQ(board->dis, "2/6万公里");
    EXPECT_EQ(board->dlrDic, kBeijing);
    // The board's own refusals (the world has no prices) take it back to the form.
    while (driver.answerAlert(0)) driver.settle();
    // Answering the alerts may already have closed the board, so the way back is taken only if it
    // is still on top.
    if (stack->topViewController() == board) {
        ASSERT_TRUE(driver.back());
    }
    driver.settle();
    ASSERT_EQ(stack->topViewController(), container);
    ASSERT_TRUE(tapRow("保养里程"));
    // The rows on show: only the chosen one is marked.
    std::vector<std::string> marks;
    for (const auto& item : form->mileageList->tableView()->visibleCells())
        marks.push_back(item->textLabel()->text() + "|" + item->imageView()->image()->name());
    // Four rows fit on show. "10万公里" can also be chosen but is not among them, so the list
    // compared here is shorter than the full choice.
    EXPECT_EQ(marks, (std::vector<std::string>{
                         "每5000公里|fs_main_login_normal.png", "1/3/5/7/9万公里|fs_main_login_normal.png",
                         "2/6万公里|fs_main_login_selected.png", "4/8万公里|fs_main_login_normal.png"}));
}

TEST_F(BookingFormTest, OddNotificationObjectsChangeNothingAndBothFormsHearTheAnswers) {
    openContainer();
    // Each name gets the kind of object meant for the other, a text where a record belongs and a
    // record where a text belongs. The forms must ignore both and keep their rows.
    driver.postNotification("Keepup", "北京望京4S店");
    driver.postNotification("keepup", kBeijing);
    // The two forms have different types, so both are cast to their shared base to stand in one
    // list.
    for (const auto& form : {std::static_pointer_cast<VQBaseAppointController>(maintenance()),
                             std::static_pointer_cast<VQBaseAppointController>(repair())}) {
        EXPECT_EQ(rows(*form)[3], "专营店|上海示范4S店");
        EXPECT_EQ(rows(*form)[4], "预约时间|请选择预约时间");
    }
    driver.postNotification("Keepup", kBeijing);
    driver.postNotification("keepup", kTime);
    // The repair form has not been shown in this test and is still filled in, so switching
    // segments later does not lose the choice.
    for (const auto& form : {std::static_pointer_cast<VQBaseAppointController>(maintenance()),
                             std::static_pointer_cast<VQBaseAppointController>(repair())}) {
        EXPECT_EQ(rows(*form)[3], "专营店|北京望京4S店");
        EXPECT_EQ(rows(*form)[4], std::string("预约时间|") + kTime);
    }
}

TEST_F(BookingFormTest, AMaintenanceBookingIsSentAndLeadsToTheOwnBookings) {
    openContainer();
    auto form = maintenance();
    submit();
    EXPECT_EQ(lastAlert(), "|请选择预约时间");
    ASSERT_TRUE(driver.answerAlert(0));
    driver.postNotification("keepup", kTime);
    submit();
    // With the time given, the checks move on to the next gap. The alerts come one at a time, in
    // the order of the form's checks.
    EXPECT_EQ(lastAlert(), "|请选择保养里程");
    ASSERT_TRUE(driver.answerAlert(0));
    chooseMileage("每5000公里");
    // Neither of the two stopped attempts may have reached the service.
    EXPECT_TRUE(paramsOf(kSubmit).empty());

    submit();
    ASSERT_EQ(paramsOf(kSubmit).size(), 1u);
    EXPECT_EQ(
        fnd::toJson(paramsOf(kSubmit)[0]),
        R"({"VIN":"VMAAB12C7D4000001","DLR_CODE":"D001","CAR_NO":"沪A12345","FAULT_DESC":"每5000公里,",)"
        R"("BOOKING_TYPE":"1","RESERVE_MAN":"王伟","RESERVE_TEL":"13800000000","PRE_COME_DATE":"2026-12-17 08:30:00"})");
    // The full log is read here because the tag is needed too, and the short "title|message" texts
    // do not carry it.
    const auto log = driver.alertLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().message, "预约成功,稍后工作人员会联系您!");
    EXPECT_EQ(log.back().tag, 106);
    EXPECT_FALSE(form->MYactivity.lock()->isAnimating());
    ASSERT_EQ(world->snapshot()["bookings"].size(), 1u);
    // Every tap wrote one event, sent or not.
    EXPECT_EQ(journal(), (std::vector<std::string>{"yy03", "yy0304", "yy0304", "yy0304"}));

    // Taken before the alert is answered, to show that moving on to the bookings does not clear
    // the form underneath.
    const auto before = rows(*form);
    ASSERT_TRUE(driver.answerAlert("确定"));
    driver.settle();
    // The container stays on the stack below the list, so going back returns to the filled form.
    EXPECT_EQ(pages(), (std::vector<std::string>{"ui::Page", "VQMaintainQueryController",
                                                 "VQMyMaintainAppointController"}));
    EXPECT_EQ(rows(*form), before);
}

TEST_F(BookingFormTest, FromTheOlderListTheSuccessGoesBackAndFailuresKeepTheForm) {
    openContainer();
    auto form = maintenance();
    driver.postNotification("keepup", kTime);
    chooseMileage("10万公里");
    // With this flag set, a success goes back to the page before the container instead of opening
    // the list of own bookings, and the flag is cleared again.
    form->fromUpInfo = true;
    submit("机油灯亮");
    ASSERT_TRUE(driver.answerAlert("确定"));
    driver.settle();
    EXPECT_EQ(pages(), (std::vector<std::string>{"ui::Page"}));
    EXPECT_FALSE(form->fromUpInfo);
    // Mileage and remark are joined by a comma, the same rule that leaves a bare comma when the
    // remark is empty.
    EXPECT_EQ(paramsOf(kSubmit).at(0)["FAULT_DESC"], "10万公里,机油灯亮");

    // Failures, each with the form as it was.
    openContainer();
    // The first container has been popped, so the pointer must be moved to the form of the new
    // one.
    form = maintenance();
    driver.postNotification("keepup", kTime);
    chooseMileage("10万公里");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // Only the alerts raised by this case, in the order they came, each as title, bar and
        // message.
        std::vector<std::string> alerts;
    };
    const std::vector<Case> cases = {
        {"refused",
         [&] {
             // The record has a code, so the form's own checks pass and the refusal comes from the
             // service. The dealer stays in the form for the cases that follow.
             driver.postNotification("Keepup",
                                     fnd::Value{{"DLR_CODE", "D999"}, {"DLR_SHORT_NAME", "无名店"}});
         },
         {"预约失败!|专营店不存在"}},
        {"offline",
         [] { net::reachability::force(net::NetworkStatus::NotReachable); },
         {"|检测到当前网络不可用,请联网后重试", "预约失败!|"}},
        {"no error",
         [&] {
             // A reply without an error member is not a success. With no message to show, the
             // alert has its title only.
             http().script(kSubmit, HttpService::business({{"result", "ok"}}));
         },
         {"预约失败!|"}},
        {"a message that is no text",
         [&] {
             // The message is a number here, and it must be treated as missing instead of being
             // shown or breaking the alert.
             http().script(kSubmit,
                           HttpService::business({{"error", msg::kHttpNoData}, {"errormessage", 7}}));
         },
         {"预约失败!|"}},
        {"a list",
         [&] { http().script(kSubmit, HttpService::business(fnd::Value::array({msg::kHttpSuccess}))); },
         {"预约失败!|"}},
    };
    for (const auto& c : cases) {
        c.arrange();
        const size_t seen = alerts().size();
        const auto before = rows(*form);
        submit();
        auto all = alerts();
        // The list also holds the alerts of earlier cases, so the comparison starts at the count
        // seen before the tap.
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(seen), all.end()), c.alerts)
            << c.name;
        while (driver.answerAlert(0)) driver.settle();
        EXPECT_EQ(rows(*form), before) << c.name;
        EXPECT_EQ(stack->topViewController(), container) << c.name;
        // Undoes the offline case, so that the scripted replies after it are reached. For the
        // other cases it changes nothing.
        net::reachability::force(net::NetworkStatus::ReachableViaWiFi);
    }
}

TEST_F(BookingFormTest, TheRepairFormHasFiveRowsAndSendsTheRemarkAsTheFault) {
    struct Case {
        const char* name;
        const char* plate;
        // False takes the dealer name out of the profile and leaves the time at its prompt, so
        // several checks would fail at once and the order decides which alert is seen.
        bool dealerAndTime;
        std::string remark;
        const char* alert;  // nullptr: sent
    };
    const std::string fifty(50, 'x');
    // The second case has a bad plate, no dealer, no time and no remark, and must still report the
    // plate. The pair of 50 and 51 characters marks the limit of the remark: 50 is sent, 51 is
    // refused.
    const Case cases[] = {
        {"six characters", "粤B-123", true, "刹车异响", "|输入的的车牌号码格式有误"},
        {"seven with a hyphen, before all else", "粤B-1234", false, "", "|车牌号码有误"},
        {"no remark", "粤B12345", true, "", "|请选择维修备注"},
        {"51 characters", "粤B12345", true, fifty + "y", "|备注请输入在50字以内"},
        {"fifty characters", "粤B12345", true, fifty, nullptr},
        {"upper case kept", "粤B12345", true, "刹车异响", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the container opens, because the form fills its rows from the profile.
        fnd::defaults().set(member::kLicense, c.plate);
        if (!c.dealerAndTime) fnd::defaults().remove(member::kMemberDlrName);
        openContainer();
        ASSERT_TRUE(driver.selectSegment("segmenetcontrol", 1));
        driver.settle();
        // There is no mileage row here. A missing dealer leaves its row empty, while a missing
        // time shows a prompt.
        EXPECT_EQ(rows(*repair()),
                  (std::vector<std::string>{
                      "客户姓名|王伟", std::string("车牌号码|") + c.plate, "联系电话|13800000000",
                      c.dealerAndTime ? "专营店|上海示范4S店" : "专营店|", "预约时间|请选择预约时间"}));
        if (c.dealerAndTime) driver.postNotification("keepup", kTime);
        // Bookings sent by earlier cases stay in the list, so each case counts from here.
        const size_t sent = paramsOf(kSubmit).size();
        submit(c.remark);
        if (c.alert) {
            EXPECT_EQ(lastAlert(), c.alert);
            EXPECT_EQ(paramsOf(kSubmit).size(), sent);
        } else {
            ASSERT_EQ(paramsOf(kSubmit).size(), sent + 1);
            const auto params = paramsOf(kSubmit).back();
            EXPECT_EQ(params["BOOKING_TYPE"], "2");
            // The remark goes out unchanged, with no mileage or comma before it, also at the full
            // 50 characters.
            EXPECT_EQ(params["FAULT_DESC"], c.remark);
            EXPECT_EQ(params["CAR_NO"], c.plate);
            EXPECT_EQ(lastAlert(), "|预约成功,稍后工作人员会联系您!");
        }
        while (driver.answerAlert(0)) driver.settle();
        // Puts back what a case without a dealer removed, since the next one expects the name in
        // its row.
        fnd::defaults().set(member::kMemberDlrName, "上海示范4S店");
        // Each round needs a new container, as the rows are compared with a form on which nothing
        // has been chosen yet.
        stack->popToRootViewControllerAnimated(false);
        driver.settle();
    }
}

}  // namespace
