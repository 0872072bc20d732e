// The own booking lists over a scripted service, the newer maintenance and repair lists and the
// older list alike: one first page of both kinds, paging over both kinds by the last row received,
// the end shown once, an empty first page, and the first page again when the list comes back.
#include <gtest/gtest.h>

#include <functional>

#include "BookingFixture.h"
#include "connection/Messages.h"
#include "dealer/UpkeepRepairInfoViewController.h"
#include "dealer/VQMyBookingLists.h"
#include "dealer/VQMyMaintainAppointController.h"
#include "ui/DriverTables.h"

namespace {

using sim::HttpService;

constexpr const HttpFunction& kQuery = msg::queryBookings;
// The footer text that marks the end; it is compared whole with what each subject's footer shows.
constexpr const char* kAllLoaded = "已全部加载完毕";

// A reply of the demo car's rows given as (id, kind), in this order.
fnd::Value page(std::initializer_list<std::pair<const char*, const char*>> rows) {
    fnd::Value out = fnd::Value::array();
    for (const auto& [id, kind] : rows)
        out.push_back({{"REPAIR_BOOKING_ID", id},
                       {"RESERVE_ORDER_CODE", std::string("YY") + id},
                       {"VIN", dealertest::kVin},
                       {"BOOKING_TYPE", kind},
                       {"CONFIRM_STATUE", "0"}});
    // The rows go under "result" beside a success code, the form in which the lists take them as a
    // page.
    return {{"error", msg::kHttpSuccess}, {"result", out}};
}
// The code still says success; the end is told by a string standing where the array of rows would
// be.
const fnd::Value kNoMore{{"error", msg::kHttpSuccess}, {"result", "没有更多预约信息"}};

// One list on screen, as the tests read and drive it.
struct Subject {
    // "1" has the shown rows compared with a step's maintenance column, "2" with its repair
    // column.
    std::string kind;
    // The members are functions so that a step reads the list as it stands after its own reply.
    // They hold the page by shared pointer, which keeps it alive while the subject is in use.
    std::function<const mybookings::Lists&()> lists;
    std::function<ui::ScrollViewPtr()> table;
    std::function<std::string()> footerText;
};

class BookingListsPaging : public dealertest::BookingTest {
  protected:
    // With the bookings emptied, rows can come only from a scripted reply or from a step that sets
    // bookings itself.
    void SetUp() override {
        BookingTest::SetUp();
        setBookings(fnd::Value::array());
    }
    void setBookings(fnd::Value bookings) {
        world->edit([&](fnd::Value& data) { data["bookings"] = std::move(bookings); });
    }
    // Segment 0 reads protectVC as it stands after opening, segment 1 selects the other segment
    // first and reads repairVC. Both are cast to their common base, so one set of accessors serves
    // the two.
    Subject newerList(int segment) {
        auto mine = std::make_shared<VQMyMaintainAppointController>();
        stack->pushViewController(mine, false);
        driver.settle();
        if (segment == 1) {
            EXPECT_TRUE(driver.selectSegment("segmenetcontrol", 1));
            driver.settle();
        }
        auto list =
            std::dynamic_pointer_cast<VQMyBaseAppointController>(segment ? mine->repairVC : mine->protectVC);
        return {segment ? "2" : "1", [list]() -> const mybookings::Lists& { return list->lists; },
                [list] { return list->tableView; },
                [list] { return list->footer ? list->footer->statusText() : std::string("(no footer)"); }};
    }
    // The older list names its table and footer differently, and the accessors hide that. It is
    // checked as a maintenance list, kind "1".
    Subject olderList() {
        auto list = push<UpkeepRepairInfoViewController>(UpkeepRepairInfoViewController::kClassName,
                                                         [](auto& p) { p.setIdentifier("fromkeepVC"); });
        return {"1", [list]() -> const mybookings::Lists& { return list->lists; },
                [list] { return list->table; },
                [list] { return list->_footer ? list->_footer->statusText() : std::string("(no footer)"); }};
    }
};

// The steps build on one another, so their order matters: the rows and the last key left by one
// are the start of the next. The whole sequence runs once for every list in the table.
TEST_F(BookingListsPaging, BothKindsPageOnByTheLastRowReceived) {
    enum class Act { PullDown, PullUp, ComeBack };
    struct Step {
        const char* name;
        Act act;
        fnd::Value reply;  // null: the world answers
        // The LAST_ID expected in the latest request of the step, empty for a first page.
        const char* lastIdSent;
        std::vector<std::string> maintenance, repair;
        // The number of rows of both kinds together, whichever kind is on show.
        size_t all;
        // Looked at after a PullUp step; for the other acts the value is not compared.
        bool endShown;
    };
    // The key follows the last row received, not the last one shown. After the page 5, 4 of
    // repairs the maintenance list still ends at 6, yet its next request must carry "4"; with "6"
    // it would fetch the repairs again.
    const Step steps[] = {
        {"a first page of three maintenance and one repair",
         Act::PullDown,
         page({{"9", "1"}, {"8", "1"}, {"7", "2"}, {"6", "1"}}),
         "",
         {"9", "8", "6"},
         {"7"},
         4,
         false},
        {"a page of repairs only",
         Act::PullUp,
         page({{"5", "2"}, {"4", "2"}}),
         "6",
         {"9", "8", "6"},
         {"7", "5", "4"},
         6,
         false},
        {"the next key continues from that page's last row",
         Act::PullUp,
         page({{"3", "1"}}),
         "4",
         {"9", "8", "6", "3"},
         {"7", "5", "4"},
         7,
         false},
        {"a text: the end", Act::PullUp, kNoMore, "3", {"9", "8", "6", "3"}, {"7", "5", "4"}, 7, true},
        {"the next pull asks again",
         Act::PullUp,
         page({{"2", "2"}}),
         "3",
         {"9", "8", "6", "3"},
         {"7", "5", "4", "2"},
         8,
         false},
        {"a later empty first page empties both lists", Act::PullDown, kNoMore, "", {}, {}, 0, false},
        {"an empty full list pages from the empty key", Act::PullUp, kNoMore, "", {}, {}, 0, true},
        {"coming back reloads the first page", Act::ComeBack, fnd::Value(), "", {"11"}, {"10"}, 2, false},
    };
    struct Kind {
        const char* name;
        std::function<Subject()> open;
    };
    const Kind lists[] = {{"newer maintenance list", [&] { return newerList(0); }},
                          {"newer repair list", [&] { return newerList(1); }},
                          {"older list", [&] { return olderList(); }}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        // The ComeBack step of the list before left two bookings in the world, which this list
        // must not find on opening.
        setBookings(fnd::Value::array());
        const Subject subject = list.open();
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            // Opening may already have sent requests, so a step counts from here.
            const size_t before = paramsOf(kQuery).size();
            if (!step.reply.is_null()) http().script(kQuery, HttpService::business(step.reply));
            switch (step.act) {
                case Act::PullDown:
                    ASSERT_TRUE(ui::drive::pullToRefresh(driver, subject.table()));
                    break;
                case Act::PullUp:
                    ASSERT_TRUE(ui::drive::pullUp(driver, subject.table()));
                    break;
                case Act::ComeBack:
                    // Kind "2" comes first here, so the reload must sort the rows again: 11 to
                    // maintenance, 10 to repair.
                    setBookings(page({{"10", "2"}, {"11", "1"}})["result"]);
                    // Covering the list with an empty page and going back makes it appear again
                    // without building a new one.
                    stack->pushViewController(std::make_shared<ui::Page>(), false);
                    driver.settle();
                    ASSERT_TRUE(driver.back());
                    break;
            }
            driver.settle();
            const auto sent = paramsOf(kQuery);
            // A pull must send exactly one request; for a return it is enough that at least one
            // went out.
            if (step.act != Act::ComeBack) {
                EXPECT_EQ(sent.size(), before + 1);
            }
            // Stops the test before the last request is read when none was sent.
            ASSERT_GT(sent.size(), before);
            EXPECT_EQ(sent.back()["LAST_ID"], step.lastIdSent);
            std::vector<std::string> shown;
            for (const auto& b : subject.lists().tableArr)
                shown.push_back(fnd::stringMember(b, "REPAIR_BOOKING_ID"));
            EXPECT_EQ(shown, subject.kind == "1" ? step.maintenance : step.repair);
            EXPECT_EQ(subject.lists().allTableArr.size(), step.all);
            // A page that arrives after the end was shown must also take the end text away, as the
            // step after the first text checks.
            if (step.act == Act::PullUp) {
                EXPECT_EQ(subject.footerText() == kAllLoaded, step.endShown) << subject.footerText();
            }
        }
        // The next list opens from the root again, not on top of this one.
        stack->popToRootViewControllerAnimated(false);
        driver.settle();
    }
}

}  // namespace
