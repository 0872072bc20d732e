// The older booking list against the local service, made by class name as the older booking
// page makes it: the tabs filter one download, the boxes with their values, frames, phone and
// cancel button, the cancel, the pulls that end once the page has disappeared, and its opener.
#include <gtest/gtest.h>

#include "BookingFixture.h"
#include "connection/MemberProfileKeys.h"
#include "connection/Messages.h"
#include "dealer/UpkeepRepairInfoViewController.h"
#include "dealer/UpkeepRepairViewController.h"
#include "foundation/Device.h"
#include "ui/DriverTables.h"

namespace {

using sim::HttpService;
using List = UpkeepRepairInfoViewController;

constexpr const HttpFunction& kQuery = msg::queryBookings;
constexpr const HttpFunction& kCancel = msg::cancelBooking;
// Two lines of 160 points in the 16-point font within 175.
const char* const kLongRemark = "每5000公里请提前准备代步车和保养手册谢谢";

// Six bookings that the service returns newest first in pages of four, so 6, 5, 4, 3 come first
// and 2, 1 follow. The expected ids, rows and states in the tests all rest on the table in SetUp;
// a change there moves them.
class OlderListTest : public dealertest::BookingTest {
  protected:
    void SetUp() override {
        BookingTest::SetUp();
        struct Row {
            int id;
            const char* kind;
            const char* state;
            const char* remark;
        };
        // The first page (6, 5, 4, 3) holds three maintenance bookings and one repair.
        const Row rows[] = {{1, "1", "0", "机油"},
                            {2, "2", "0", "异响"},
                            {3, "1", "9", "轮胎"},
                            {4, "1", "2", "刹车片"},
                            {5, "2", "1", "空调出风口有异响"},
                            {6, "1", "0", kLongRemark}};
        fnd::Value bookings = fnd::Value::array();
        // The bookings differ in id, order code, kind, state and remark; the rest is shared. The
        // order code ends in the id, so booking 6 is YY20261217006, the code the cancel test
        // expects to be sent.
        for (const auto& r : rows)
            bookings.push_back({{"REPAIR_BOOKING_ID", std::to_string(r.id)},
                                {"RESERVE_ORDER_CODE", "YY2026121700" + std::to_string(r.id)},
                                {"VIN", dealertest::kVin},
                                {"BOOKING_TYPE", r.kind},
                                {"RESERVE_MAN", "王伟"},
                                {"CAR_NO", "沪A12345"},
                                {"DLR_NAME", "上海示范4S店"},
                                {"SE_HOT_LINE", "021-61234567/021-61234568"},
                                {"FAULT_DESC", r.remark},
                                {"PRE_COME_DATE", "2026-12-18 08:30:00"},
                                {"CONFIRM_STATUE", r.state}});
        // Assigning replaces the world's whole list of bookings, so none from the base set-up mix
        // with these six.
        world->edit([&](fnd::Value& data) { data["bookings"] = bookings; });
    }

    // The identifier is what marks the page as opened from the booking form. With it the page has
    // no right bar button; without it, as with open(false), the page offers one.
    std::shared_ptr<List> open(bool fromForm = true) {
        return push<List>("UpkeepRepairInfoViewController", [&](List& page) {
            if (fromForm) {
                EXPECT_TRUE(setPageIdentifier(page.shared_from_this(), "fromkeepVC"));
            }
        });
    }
    // Lists what the chosen tab shows. What was downloaded, both kinds together, is in
    // allTableArr.
    static std::vector<std::string> ids(const List& page) {
        std::vector<std::string> out;
        for (const auto& b : page.lists.tableArr) out.push_back(fnd::stringMember(b, "REPAIR_BOOKING_ID"));
        return out;
    }
    // A box on screen, scrolled to.
    ui::TableViewCellPtr shownBox(const std::shared_ptr<List>& page, int row) {
        // The scroll is not animated and the layout is forced, so the row has its cell by the time
        // it is looked up.
        page->table->scrollToRow({0, row}, ui::ScrollPosition::Top, false);
        page->table->layoutIfNeeded();
        return page->table->cellForRow({0, row});
    }
    // Depends on the order of the box's subviews: value 5, the state, is subview 14. at() throws
    // if the box holds fewer, and a subview that is no label gives "(none)". The box itself is not
    // checked, so the cell must be one that has it.
    static std::string shownValue(const ui::TableViewCellPtr& cell, int index) {
        auto box = cell->contentView()->findByName("bookingBox");
        // Nine captions first, then the nine values in the same order.
        auto label = std::dynamic_pointer_cast<ui::Label>(box->subviews().at(9 + static_cast<size_t>(index)));
        return label ? label->text() : "(none)";
    }
    // Counts every query so far, those of a pull up included. Tests that look at one action
    // compare with a count taken before it.
    size_t loads() { return paramsOf(kQuery).size(); }
};

TEST_F(OlderListTest, OpensOnTheMaintenanceTabAndTheTabsFilterWithoutAsking) {
    auto page = open();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->fromkeepVC());
    // The appearance and the pull-down control each load the first page.
    const auto sent = paramsOf(kQuery);
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& params : sent)
        EXPECT_EQ(params, (fnd::Value{{"VIN", dealertest::kVin},
                                      {"RESERVE_ORDER_CODE", ""},
                                      {"CURRENT_PAGE", "1"},
                                      {"PAGE_SIZE", "4"},
                                      {"LAST_ID", ""}}));
    // Booking 5 is a repair and stays off this tab, although it came in the same page of four.
    EXPECT_EQ(ids(*page), (std::vector<std::string>{"6", "4", "3"}));
    EXPECT_EQ(page->lists.allTableArr.size(), 4u);
    EXPECT_EQ(page->table->numberOfRows(0), 3);
    EXPECT_FALSE(page->indicator->isAnimating());
    EXPECT_TRUE(stack->isToolbarHidden());
    EXPECT_FALSE(page->navigationItem().rightBarButtonItem());
    // The tabs span 321 points; the list starts 5 below them.
    EXPECT_EQ(page->upkeepbt->frame(), ui::Rect(0, 64, 160.5, 44));
    EXPECT_EQ(page->repairbt->frame(), ui::Rect(160.5, 64, 160.5, 44));
    // The top is 64 + 44 + 5 = 113. Taking 158 from the view's height leaves 45 points free below
    // the table.
    EXPECT_EQ(page->table->frame(), ui::Rect(0, 113, 320, page->view()->bounds().height() - 158));

    struct Case {
        const char* tab;
        std::vector<std::string> shown;
        double upkeepShade, repairShade;
    };
    // The chosen tab has the shade 0.6 and the other 0.3. The repeated "goRepair" shows that
    // tapping the tab already chosen changes nothing.
    const Case cases[] = {
        {"goRepair", {"5"}, 0.3, 0.6}, {"goRepair", {"5"}, 0.3, 0.6}, {"goKeep", {"6", "4", "3"}, 0.6, 0.3}};
    for (const auto& c : cases) {
        ASSERT_TRUE(driver.tap(c.tab));
        driver.settle();
        EXPECT_EQ(ids(*page), c.shown) << c.tab;
        EXPECT_EQ(page->table->numberOfRows(0), static_cast<int>(c.shown.size())) << c.tab;
        EXPECT_EQ(page->upkeepbt->backgroundColor()->alpha, c.upkeepShade) << c.tab;
        EXPECT_EQ(page->repairbt->backgroundColor()->alpha, c.repairShade) << c.tab;
        EXPECT_EQ(page->lists.allTableArr.size(), 4u) << c.tab;
    }
    // Still the two queries of the opening: three taps on the tabs sent none.
    EXPECT_EQ(loads(), 2u);
}

TEST_F(OlderListTest, ABoxShowsItsNineValuesGrowsWithTheRemarkAndDialsTheFirstNumber) {
    auto page = open();
    ASSERT_TRUE(page);
    auto cell = shownBox(page, 0);
    ASSERT_TRUE(cell);
    auto box = cell->contentView()->findByName("bookingBox");
    ASSERT_TRUE(box);
    // A remark two lines high: 40.
    EXPECT_EQ(box->frame(), ui::Rect(15, 5, 290, 267));
    // The row is 13 points higher than its box: 267 + 13 = 280. The height comes from the same
    // remark as the box, so the two must grow together or the boxes would overlap.
    EXPECT_EQ(page->heightForRow(*page->table, {0, 0}), 280);
    std::vector<std::string> captions, values;
    for (int i = 0; i < 9; ++i) {
        captions.push_back(
            std::dynamic_pointer_cast<ui::Label>(box->subviews().at(static_cast<size_t>(i)))->text());
        values.push_back(shownValue(cell, i));
    }
    EXPECT_EQ(captions, page->cellnameArr1);
    EXPECT_EQ(values,
              (std::vector<std::string>{"王伟", "保养", "沪A12345", "上海示范4S店", "021-61234567", "未确认",
                                        "YY20261217006", kLongRemark, "2026-12-18 08:30:00"}));
    // The remark's label takes the measured width, 160, and not the column's 175. The time value
    // under it has the full width and starts at 177 + 40 = 217.
    EXPECT_EQ(box->subviews().at(9 + 7)->frame(), ui::Rect(115, 177, 160, 40));
    EXPECT_EQ(box->subviews().at(9 + 8)->frame(), ui::Rect(115, 217, 175, 25));
    // The two pictures are found by their image, in the order of the subviews, so the left one
    // must be added first. Their y is 206 + 40 = 246.
    std::vector<ui::Rect> pictures;
    for (const auto& v : box->subviews())
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(v);
            image && image->image() && image->image()->name() == "cancelimg.png")
            pictures.push_back(v->frame());
    EXPECT_EQ(pictures, (std::vector<ui::Rect>{{85, 246, 16, 16}, {189, 246, 16, 16}}));
    auto cancel = box->findByName("cancelBtn");
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->frame(), ui::Rect(108, 244, 74, 20));
    // The phone picture after twelve characters; a tap dials the first number at once.
    auto phone = box->findByName("carPhoneLabel");
    ASSERT_TRUE(phone);
    // Checked before the index below, which would otherwise read past an empty list.
    ASSERT_EQ(phone->subviews().size(), 1u);
    EXPECT_EQ(phone->subviews()[0]->frame(), ui::Rect(114, 6, 9, 12));
    ASSERT_TRUE(driver.tap(phone));
    EXPECT_EQ(fnd::urlOpener().opened().back(), "tel://021-61234567");

    // Voided, an unknown state, confirmed: no cancel button.
    struct Case {
        const char* tab;
        int row;
        const char* state;
    };
    // The rows follow each tab's own list. Maintenance shows 6, 4, 3, so row 1 is booking 4 with
    // state 2 and row 2 is booking 3 with state 9. The one repair on the first page is booking 5
    // with state 1.
    const Case cases[] = {{"goKeep", 1, "已作废"}, {"goKeep", 2, ""}, {"goRepair", 0, "已确认"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(driver.tap(c.tab));
        // The cell is asked of the page and not of the table, so the row need not be scrolled into
        // view first.
        auto other = page->cellForRow(*page->table, {0, c.row});
        EXPECT_EQ(shownValue(other, 5), c.state) << c.state;
        EXPECT_FALSE(other->contentView()->findByName("cancelBtn")) << c.state;
    }
}

// The order of the cases matters. The two failures leave booking 6 unconfirmed, so its button is
// there for the next round; the successful cancel voids it and must come last.
TEST_F(OlderListTest, ACancelShowsItsOwnTextsAndReloads) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* alert;
        size_t loads;  // first-page loads after the tap
        const char* stateAfter;
    };
    // A cancel that fails still reloads the first page once, and one that succeeds reloads it
    // twice. Both failures show the same alert, and the reason in the service's errormessage does
    // not appear in it.
    const Case cases[] = {
        {"refused, the service's reason not shown",
         [&] {
             http().script(kCancel, HttpService::business({{"error", msg::kHttpNoData},
                                                           {"errormessage", "该预约已确认,不能取消"}}));
         },
         "|取消预约失败!", 1, "未确认"},
        {"no reply", [&] { http().script(kCancel, HttpService::noReply()); }, "|取消预约失败!", 1, "未确认"},
        {"done", [] {}, "|取消预约成功!", 2, "已作废"},
    };
    auto page = open();
    ASSERT_TRUE(page);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Taken anew in every round, so the loads of the opening and of earlier rounds do not
        // count.
        const size_t before = loads();
        auto cell = shownBox(page, 0);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver.tap(cell->contentView()->findByName("cancelBtn")));
        driver.settle();
        // The request names the booking by its order code alone. Row 0 of the maintenance tab is
        // booking 6.
        EXPECT_EQ(paramsOf(kCancel).back(), (fnd::Value{{"RESERVE_ORDER_CODE", "YY20261217006"}}));
        const auto shown = alerts();
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.alert), shown.end());
        EXPECT_EQ(loads(), before + c.loads);
        EXPECT_FALSE(page->indicator->isAnimating());
        while (driver.answerAlert(0)) driver.settle();
        // Read after the alerts are answered and the reload is through, so the state is the
        // service's and not one the page set by itself.
        EXPECT_EQ(shownValue(page->cellForRow(*page->table, {0, 0}), 5), c.stateAfter);
    }
    // The voided booking has lost its button, so it cannot be cancelled a second time from the
    // list.
    EXPECT_FALSE(page->cellForRow(*page->table, {0, 0})->contentView()->findByName("cancelBtn"));
}

TEST_F(OlderListTest, OnceThePageHasDisappearedPullsDoNothingButAppearancesStillLoad) {
    auto page = open();
    ASSERT_TRUE(page);
    ASSERT_TRUE(ui::drive::pullUp(driver, page->table));
    driver.settle();
    EXPECT_EQ(paramsOf(kQuery).back()["LAST_ID"], "3");
    // The second page holds 2 and 1. Booking 2 is a repair, so 1 is the one row that joins this
    // tab.
    EXPECT_EQ(ids(*page), (std::vector<std::string>{"6", "4", "3", "1"}));

    // Covering the page is enough to make it disappear. It stays on the stack, but its two pull
    // controls are dropped and do not come back when it is shown again.
    stack->pushViewController(std::make_shared<ui::Page>(), false);
    driver.settle();
    EXPECT_FALSE(page->_header);
    EXPECT_FALSE(page->_footer);
    ASSERT_TRUE(driver.back());
    driver.settle();
    // Counted after the return has made its own load, so a difference could come from nothing but
    // the two pulls.
    const size_t before = loads();
    // Both drivers report false because the table has no control left to pull.
    EXPECT_FALSE(ui::drive::pullToRefresh(driver, page->table));
    EXPECT_FALSE(ui::drive::pullUp(driver, page->table));
    driver.settle();
    EXPECT_EQ(loads(), before);
    // The appearance reloaded the first page.
    EXPECT_EQ(ids(*page), (std::vector<std::string>{"6", "4", "3"}));
    EXPECT_EQ(paramsOf(kQuery).back()["LAST_ID"], "");
}

TEST_F(OlderListTest, WithoutAStoredVinEveryQueryGoesWithoutParameters) {
    // Removed before the page opens, because the opening already queries twice.
    fnd::defaults().remove(member::kVin);
    auto page = open();
    ASSERT_TRUE(page);
    ASSERT_TRUE(ui::drive::pullUp(driver, page->table));
    driver.settle();
    const auto sent = paramsOf(kQuery);
    // Two queries from the opening and one from the pull up. They are still sent without the VIN,
    // but with an empty object: the other keys are left out as well, not sent with empty values.
    ASSERT_EQ(sent.size(), 3u);
    for (const auto& params : sent) EXPECT_EQ(params, fnd::Value::object());
    EXPECT_TRUE(page->lists.allTableArr.empty());
}

// Opened by another page, the list offers "预约", which opens the older form saying so.
TEST_F(OlderListTest, ItsBookButtonOpensTheOlderFormFromTheList) {
    // Opened without the identifier, which is the case that brings the bar button.
    auto page = open(false);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->fromkeepVC());
    auto item = page->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(item);
    // The bar item wraps a real button as its custom view, so title, size and tap are taken from
    // that button and not from the item.
    auto button = std::dynamic_pointer_cast<ui::Button>(item->customView());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "预约");
    EXPECT_EQ(button->frame().size, ui::Size(40, 24));
    ASSERT_TRUE(driver.tap(button));
    // The push must have finished before the top page is read.
    driver.settle();
    auto form = std::dynamic_pointer_cast<UpkeepRepairViewController>(stack->topViewController());
    ASSERT_TRUE(form);
    // The flag tells the form that it was opened from the list.
    EXPECT_TRUE(form->fromUpInfo);
    // The back item is set on the list's own navigation item, not on the form's.
    ASSERT_TRUE(page->navigationItem().backBarButtonItem);
    EXPECT_EQ(page->navigationItem().backBarButtonItem->title(), "返回");
    expectBarItemsBlack();
}

}  // namespace
