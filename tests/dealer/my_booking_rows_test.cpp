// The booking lists' rows and paging without views.
#include <gtest/gtest.h>

#include "connection/Messages.h"
#include "dealer/MyBookingRows.h"

namespace {

TEST(MyBookingRows, ShownValuesAndTheCancelButton) {
    struct Case {
        fnd::Value booking;
        int row;
        const char* shown;
        bool cancel;
    };
    const Case cases[] = {
        {{{"SE_HOT_LINE", "021-61234567/021-61234568"}}, 3, "021-61234567", true},
        {{{"SE_HOT_LINE", "021-58761234"}}, 3, "021-58761234", true},
        {{{"SE_HOT_LINE", 2161234567}}, 3, "2161234567", true},
        {{{"CONFIRM_STATUE", "0"}}, 4, "未确认", true},
        {{{"CONFIRM_STATUE", "1"}}, 4, "已确认", false},
        {{{"CONFIRM_STATUE", "2"}}, 4, "已作废", false},
        {{{"CONFIRM_STATUE", "9"}}, 4, "9", true},
        {fnd::Value::object(), 4, "", true},
        {{{"FAULT_DESC", 5000}}, 6, "5000", true},
        {{{"FAULT_DESC", fnd::Value::array()}}, 6, "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mybookings::shownValue(c.booking, c.row), c.shown) << c.booking.dump();
        EXPECT_EQ(mybookings::cancelActive(c.booking), c.cancel) << c.booking.dump();
    }
}

TEST(MyBookingRows, PagesRunOverBothKinds) {
    auto rows = [](std::initializer_list<std::pair<int, const char*>> idsAndKinds) {
        fnd::Value out = fnd::Value::array();
        for (const auto& [id, kind] : idsAndKinds)
            out.push_back({{"REPAIR_BOOKING_ID", id}, {"BOOKING_TYPE", kind}});
        return fnd::Value{{"error", msg::kHttpSuccess}, {"result", out}};
    };
    mybookings::Lists lists;
    EXPECT_EQ(mybookings::lastId(lists), "");
    mybookings::takeFirstPage(lists, rows({{9, "1"}, {8, "1"}, {7, "2"}, {6, "1"}}), "1");
    EXPECT_EQ(lists.tableArr.size(), 3u);
    EXPECT_EQ(lists.allTableArr.size(), 4u);
    EXPECT_EQ(mybookings::lastId(lists), "6");  // a numeric id travels as its decimal text
    // A page all of the other kind adds nothing shown; the key moves on all the same.
    EXPECT_FALSE(mybookings::takeNextPage(lists, rows({{5, "2"}, {4, "2"}}), "1"));
    EXPECT_EQ(lists.tableArr.size(), 3u);
    EXPECT_EQ(mybookings::lastId(lists), "4");
    // A row that is no object is skipped; a text ends the list; no reply changes nothing.
    fnd::Value odd{{"result", fnd::Value::array({"x", {{"REPAIR_BOOKING_ID", "3"}, {"BOOKING_TYPE", "1"}}})}};
    EXPECT_FALSE(mybookings::takeNextPage(lists, odd, "1"));
    EXPECT_EQ(lists.tableArr.size(), 4u);
    EXPECT_TRUE(mybookings::takeNextPage(lists, fnd::Value{{"result", "没有更多预约信息"}}, "1"));
    EXPECT_FALSE(mybookings::takeNextPage(lists, std::nullopt, "1"));
    EXPECT_EQ(lists.allTableArr.size(), 7u);
    // A first page without rows empties both lists; a missing "result" counts as no rows.
    mybookings::takeFirstPage(lists, fnd::Value{{"result", "没有更多预约信息"}}, "1");
    EXPECT_TRUE(lists.allTableArr.empty());
    mybookings::takeFirstPage(lists, rows({{2, "2"}}), "2");
    mybookings::takeFirstPage(lists, fnd::Value{{"error", msg::kHttpSuccess}}, "2");
    EXPECT_TRUE(lists.tableArr.empty());
    EXPECT_EQ(mybookings::lastId(lists), "");
}

}  // namespace
