// "我的预约": row 0 opens the own maintenance and repair bookings; row 1 the agency bookings,
// for members only; every choice writes its event.
#include <gtest/gtest.h>

#include "BookingFixture.h"
#include "connection/MemberProfileKeys.h"
#include "dealer/VQMyAppointController.h"
#include "ui/DriverTables.h"

namespace {

// Opens the menu from the "Main" scene once per membership value and chooses both of its rows,
// following the result on the navigation stack, in the alerts and in the event journal. Membership
// is read from the stored defaults, so each case sets or removes that value before the menu is
// opened. The stack is popped back to its root at the end of a case, so the next one starts from
// the same place.
class MyAppointMenuTest : public dealertest::BookingTest {
  protected:
    std::shared_ptr<VQMyAppointController> openMenu() {
        auto menu = std::dynamic_pointer_cast<VQMyAppointController>(
            ui::SceneRegistry::named("Main")->instantiateViewControllerWithIdentifier("我的预约"));
        // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT;
        // the caller asserts on the returned menu instead.
        EXPECT_TRUE(menu);
        if (menu) stack->pushViewController(menu, false);
        driver.settle();
        return menu;
    }
};

TEST_F(MyAppointMenuTest, TheOwnBookingsForAllTheAgencyBookingsForMembers) {
    struct Case {
        std::optional<const char*> ismember;
        bool member;
    };
    // A missing value counts as "0", and "2" is a member just like "1".
    const Case cases[] = {{std::nullopt, false}, {"0", false}, {"1", true}, {"2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ismember.value_or("(missing)"));
        if (c.ismember)
            fnd::defaults().set(member::kIsMember, *c.ismember);
        else
            fnd::defaults().remove(member::kIsMember);
        auto menu = openMenu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->title(), "我的预约");
        // Alerts pile up over the cases, so a new one is recognised by the count going up by one.
        const size_t seen = alerts().size();
        ASSERT_TRUE(ui::drive::selectRow(driver, menu->tableView, {0, 1}));
        driver.settle();
        if (c.member) {
            EXPECT_EQ(stack->topViewController()->className(), "VQMyScheduleController");
        } else {
            ASSERT_EQ(alerts().size(), seen + 1);
            EXPECT_EQ(alerts().back(), "对不起,此功能仅对会员开放|");
            EXPECT_EQ(stack->topViewController(), menu);
            ASSERT_TRUE(driver.answerAlert(0));
        }
        stack->popToViewController(menu, false);
        driver.settle();
        ASSERT_TRUE(ui::drive::selectRow(driver, menu->tableView, {0, 0}));
        driver.settle();
        EXPECT_EQ(stack->topViewController()->className(), "VQMyMaintainAppointController");
        EXPECT_TRUE(menu->hidesBottomBarWhenPushed());
        stack->popToRootViewControllerAnimated(false);
        driver.settle();
    }
    // Four cases open the menu once and choose each row once, which makes 4 of each event; the two
    // refused choices are among them.
    const auto events = journal();
    EXPECT_EQ(std::count(events.begin(), events.end(), "wd04"), 4);
    EXPECT_EQ(std::count(events.begin(), events.end(), "wd0402"), 4);
    EXPECT_EQ(std::count(events.begin(), events.end(), "wd0401"), 4);
}

}  // namespace
