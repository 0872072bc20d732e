// The member's booking lists in their container against the local service: both kinds from one
// first page, paging on to the end, the phone row, and a cancel that voids the booking; and a
// repair booked on the form, found in the list and cancelled there.
#include <gtest/gtest.h>

#include <utility>

#include "BookingFixture.h"
#include "QueryFixture.h"
#include "connection/Messages.h"
#include "dealer/VQMyBookingLists.h"
#include "dealer/VQMyMaintainAppointController.h"
#include "foundation/Device.h"
#include "ui/DriverTables.h"
#include "ui/Screen.h"

namespace {

// Drives the bookings page through the UI driver: the container is pushed or reached from the
// booking form, its two child lists are taken from it, and their rows, buttons and alerts are
// compared with what the service holds and was asked. The shared state is the "bookings" array of
// the world, which SetUp fills and two of the tests replace before they open a page. An action
// needs driver.settle() before its result is read, and a cancel also runs the runtime until it is
// idle.
class MyBookingsPageTest : public dealertest::BookingTest {
  protected:
    void SetUp() override {
        BookingTest::SetUp();
        fnd::Value bookings = fnd::Value::array();
        // Ids 1..6 of kinds 1,1,2,1,2,1 (newest last); the fifth is confirmed.
        const char* kinds[] = {"1", "1", "2", "1", "2", "1"};
        // The kind is looked up by id - 1: id 3 takes kinds[2], a repair. The ids rise with age
        // reversed, 6 being the newest, and the hotline holds two numbers so that the tests can
        // tell the first from the whole text.
        for (int id = 1; id <= 6; ++id)
            bookings.push_back({{"REPAIR_BOOKING_ID", std::to_string(id)},
                                {"RESERVE_ORDER_CODE", "YY" + std::to_string(id)},
                                {"VIN", dealertest::kVin},
                                {"BOOKING_TYPE", kinds[id - 1]},
                                {"RESERVE_MAN", "王伟"},
                                {"DLR_NAME", "上海示范4S店"},
                                {"SE_HOT_LINE", "021-61234567/021-61234568"},
                                {"FAULT_DESC", "备注" + std::to_string(id)},
                                {"CONFIRM_STATUE", id == 5 ? "1" : "0"}});
        world->edit([&](fnd::Value& data) { data["bookings"] = bookings; });
    }
    // Reads tableArr, the rows of the list's own kind, and not allTableArr, which holds both
    // kinds.
    static std::vector<std::string> ids(const VQMyBaseAppointController& list) {
        std::vector<std::string> out;
        for (const auto& b : list.lists.tableArr) out.push_back(fnd::stringMember(b, "REPAIR_BOOKING_ID"));
        return out;
    }
};

TEST_F(MyBookingsPageTest, BothKindsPageOnAndAnUnconfirmedBookingIsCancelled) {
    auto mine = std::make_shared<VQMyMaintainAppointController>();
    stack->pushViewController(mine, false);
    driver.settle();
    auto maintenance = std::dynamic_pointer_cast<VQMyProtectController>(mine->protectVC);
    auto repair = std::dynamic_pointer_cast<VQMyRepairController>(mine->repairVC);
    ASSERT_TRUE(maintenance && repair);
    // The first page holds four of both kinds: 6, 5, 4, 3.
    EXPECT_EQ(ids(*maintenance), (std::vector<std::string>{"6", "4"}));
    // Of 6, 5, 4, 3 the kinds are 1, 2, 1, 2, so each list shows two rows.
    EXPECT_EQ(ids(*repair), (std::vector<std::string>{"5", "3"}));
    // The rows of the other kind are kept too, because the key for the next page comes from them:
    // the last id is 3 here, while the last one shown is 4, and asking below 4 would bring 3 a
    // second time.
    EXPECT_EQ(maintenance->lists.allTableArr.size(), 4u);
    auto phone = maintenance->tableView->cellForRow({0, 3});
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->detailTextLabel()->text(), "021-61234567");

    // Paging on: the rest, then the end shown once; the next pull asks again.
    ASSERT_TRUE(ui::drive::pullUp(driver, maintenance->tableView));
    driver.settle();
    // The page below id 3 holds 2 and 1, both maintenance, so both are added to what is shown.
    EXPECT_EQ(ids(*maintenance), (std::vector<std::string>{"6", "4", "2", "1"}));
    ASSERT_TRUE(ui::drive::pullUp(driver, maintenance->tableView));
    driver.settle();
    EXPECT_EQ(maintenance->footer->statusText(), "已全部加载完毕");
    // Counted after the end was reached, to show that the end text does not stop a further pull
    // from asking the service again.
    const size_t asked = paramsOf(msg::queryBookings).size();
    ASSERT_TRUE(ui::drive::pullUp(driver, maintenance->tableView));
    driver.settle();
    EXPECT_EQ(paramsOf(msg::queryBookings).size(), asked + 1);
    // The end reply brought no rows, so the key is still the id of the oldest booking.
    EXPECT_EQ(paramsOf(msg::queryBookings).back()["LAST_ID"], "1");

    // The phone row dials the first number.
    ASSERT_TRUE(ui::drive::selectRow(driver, maintenance->tableView, {0, 3}));
    driver.settle();
    EXPECT_EQ(fnd::urlOpener().opened().back(), "tel://021-61234567");

    // The confirmed repair's button is grey and deaf; an unconfirmed one cancels.
    ASSERT_TRUE(driver.selectSegment("segmenetcontrol", 1));
    driver.settle();
    // One section per booking, newest first: section 0 is the confirmed booking 5, section 1 the
    // open booking 3.
    ASSERT_EQ(repair->tableView->numberOfSections(), 2);
    repair->tableView->layoutIfNeeded();
    ASSERT_TRUE(repair->tableView->footerView(0));
    auto confirmed = repair->tableView->footerView(0)->findByName("cancelButton");
    ASSERT_TRUE(confirmed);
    // The tap must be refused by the button itself; a confirmed booking may not reach the service
    // as a cancel.
    EXPECT_FALSE(driver.tap(confirmed));
    // Brings the second booking's footer into view, since its button is looked up and tapped next.
    ASSERT_TRUE(ui::drive::scrollTo(driver, repair->tableView, {0, 420}));
    driver.settle();
    ASSERT_TRUE(repair->tableView->footerView(1));
    auto open = repair->tableView->footerView(1)->findByName("cancelButton");
    ASSERT_TRUE(driver.tap(open));
    rt.runUntilIdle();
    driver.settle();
    EXPECT_EQ(lastAlert(), "|取消预约成功!");
    ASSERT_TRUE(driver.answerAlert(0));
    // The cancel is sent with the order code, not the booking id: section 1 is id 3, hence YY3.
    EXPECT_EQ(paramsOf(msg::cancelBooking).back(), (fnd::Value{{"RESERVE_ORDER_CODE", "YY3"}}));
    // Row 4 is the state row; it has to change without a further pull on the list.
    auto state = repair->tableView->cellForRow({1, 4});
    ASSERT_TRUE(state);
    EXPECT_EQ(state->detailTextLabel()->text(), "已作废");
}

// Booked on the repair form with a dealer from the query page and a slot from the slot page,
// the repair shows in the own repair list, where its cancel voids it.
TEST_F(MyBookingsPageTest, ABookedRepairIsListedAndCancelled) {
    // Starting from none makes the booked repair the only one, which the single section and the
    // index 0 used further down depend on.
    world->edit([](fnd::Value& data) { data["bookings"] = fnd::Value::array(); });
    fnd::Value dealers = querytest::serviceDealers();
    // Two numbers again, so that the booking made from this dealer can be checked for showing only
    // the first.
    dealers[1]["SE_HOT_LINE"] = "021-58761234/021-58761235";
    setDealerData("list", dealers);
    kits::locationPermissionStandIn().servicesEnabled = false;  // the whole list
    // A failed ASSERT in here leaves only the lambda; the test itself goes on with its next step.
    auto tapFormRow = [&](const std::string& title) {
        auto table = driver.find<ui::TableView>("appointTable");
        ASSERT_TRUE(table);
        ASSERT_TRUE(ui::drive::selectRowWithText(driver, table, title));
        driver.settle();
    };
    openContainer();
    ASSERT_TRUE(driver.selectSegment("segmenetcontrol", 1));
    driver.settle();
    tapFormRow("专营店");
    auto query = std::dynamic_pointer_cast<CarStoreQueryViewController>(stack->topViewController());
    ASSERT_TRUE(query);
    // Row 1 is dealers[1], the one given the two numbers above; its name must then stand in the
    // form's dealer row.
    ASSERT_TRUE(query->table->selectRowByUser({0, 1}));
    driver.settle();
    ASSERT_EQ(stack->topViewController(), container);
    EXPECT_EQ(rows(*repair())[3], "专营店|上海浦东示范4S店");
    tapFormRow("预约时间");
    // Accepts the date the picker opens with; the slot page follows from that, without a tap of
    // its own.
    ASSERT_TRUE(driver.tap("确定"));
    driver.settle();
    ASSERT_EQ(stack->topViewController()->className(), "AppointmentTimeViewController");
    ASSERT_TRUE(driver.tap("slot0"));
    driver.settle();
    ASSERT_EQ(stack->topViewController(), container);
    submit("左前轮异响");
    EXPECT_EQ(lastAlert(), "|预约成功,稍后工作人员会联系您!");
    ASSERT_TRUE(driver.answerAlert("确定"));
    driver.settle();

    // The test pushes nothing here: answering the success alert has itself led to the bookings
    // page.
    auto mine = std::dynamic_pointer_cast<VQMyMaintainAppointController>(stack->topViewController());
    ASSERT_TRUE(mine);
    ASSERT_TRUE(driver.selectSegment("segmenetcontrol", 1));
    driver.settle();
    auto list = std::dynamic_pointer_cast<VQMyRepairController>(mine->repairVC);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->tableView->numberOfSections(), 1);
    // Fetches the cell anew on each call, so the same lambda shows the state before and after the
    // cancel.
    auto shown = [&](int row) {
        auto cell = list->tableView->cellForRow({0, row});
        return cell ? cell->detailTextLabel()->text() : std::string("(none)");
    };
    EXPECT_EQ(shown(2), "上海浦东示范4S店");
    EXPECT_EQ(shown(3), "021-58761234");
    EXPECT_EQ(shown(4), "未确认");
    EXPECT_EQ(shown(6), "左前轮异响");
    list->tableView->layoutIfNeeded();
    ASSERT_TRUE(list->tableView->footerView(0));
    auto cancel =
        std::dynamic_pointer_cast<ui::Button>(list->tableView->footerView(0)->findByName("cancelButton"));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->titleForState(ui::ControlState::Normal), "取消预约");
    ASSERT_TRUE(driver.tap(cancel));
    rt.runUntilIdle();
    driver.settle();
    EXPECT_EQ(lastAlert(), "|取消预约成功!");
    ASSERT_TRUE(driver.answerAlert(0));
    driver.settle();
    EXPECT_EQ(shown(4), "已作废");
    list->tableView->layoutIfNeeded();
    // The button is looked up again after the layout, so that the one checked is the one now on
    // the page.
    auto grey = list->tableView->footerView(0)->findByName("cancelButton");
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->backgroundColor(), ui::Color::lightGrayColor());
    EXPECT_FALSE(driver.tap(grey));
    // Looks at the service's own data as well, so a page that merely painted the row as void would
    // fail; "2" is the state shown as 已作废.
    EXPECT_EQ(fnd::stringMember(world->snapshot()["bookings"][0], "CONFIRM_STATUE"), "2");
}

// Each value ends at the row's right margin as it is drawn: digits and Latin letters, which
// the font draws wider or narrower than the cell measures them, as well as Chinese.
TEST_F(MyBookingsPageTest, ValuesEndAtTheRightMarginAsDrawn) {
    // One booking with a value for each of the eight rows, since an empty text is refused below;
    // the values mix digits, Latin letters and Chinese.
    world->edit([](fnd::Value& data) {
        data["bookings"] = fnd::Value::array({{{"REPAIR_BOOKING_ID", "1"},
                                               {"RESERVE_ORDER_CODE", "YY20260129"},
                                               {"VIN", dealertest::kVin},
                                               {"BOOKING_TYPE", "1"},
                                               {"RESERVE_MAN", "王伟"},
                                               {"CAR_NO", "沪A12345"},
                                               {"DLR_NAME", "上海示范4S店"},
                                               {"SE_HOT_LINE", "021-61234567"},
                                               {"FAULT_DESC", "4/8万公里,更换空气滤芯"},
                                               {"PRE_COME_DATE", "2026-12-27 08:30:00"},
                                               {"CONFIRM_STATUE", "0"}}});
    });
    for (const auto& [width, height] : {std::pair{320.0, 568.0}, std::pair{414.0, 736.0}}) {
        // The size is set before the stack is shown and the page is made, so the cells are laid
        // out for this width.
        ui::screen::set(width, height);
        showStack(nullptr);
        auto mine = std::make_shared<VQMyMaintainAppointController>();
        stack->pushViewController(mine, false);
        driver.settle();
        auto list = std::dynamic_pointer_cast<VQMyProtectController>(mine->protectVC);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->tableView->numberOfRows(0), 8);
        for (int row = 0; row < 8; ++row) {
            auto cell = list->tableView->cellForRow({0, row});
            ASSERT_TRUE(cell);
            cell->layoutIfNeeded();
            const std::string shown = cell->detailTextLabel()->text();
            ASSERT_FALSE(shown.empty()) << row;
            const auto [end, margin] = valueEndAndMargin(*cell);
            // The tolerance of 1 works both ways: a value that stops short of the margin fails
            // like one that runs past it.
            EXPECT_NEAR(end, margin, 1) << width << " " << shown;
        }
    }
}

}  // namespace
