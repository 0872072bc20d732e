// The member's bookings in the local service: pages of both kinds, newest first, below the last
// id, a text when none are left; a cancel voids an unconfirmed booking only.
#include <gtest/gtest.h>

#include "DealerFixture.h"
#include "connection/Messages.h"
#include "dealer/DealerRequests.h"

namespace {

// Asks the local service directly through DealerRequests, without a page, for the paging and the
// cancelling of bookings. SetUp puts seven bookings into the world, and the requests read or
// change that same data, so within a test the order of calls matters: a cancel is seen by the next
// one. The replies are judged by their ids, kinds and messages, and the last state is read from
// the world itself.
class MyBookingsService : public dealertest::DealerPageTest {
  protected:
    void SetUp() override {
        DealerPageTest::SetUp();
        fnd::Value bookings = fnd::Value::array();
        // Ids 1..6, kinds 1,2,1,2,1,2; the third is confirmed; one of another car.
        for (int id = 1; id <= 6; ++id)
            bookings.push_back({{"REPAIR_BOOKING_ID", std::to_string(id)},
                                {"RESERVE_ORDER_CODE", "YY" + std::to_string(id)},
                                {"VIN", dealertest::kVin},
                                {"BOOKING_TYPE", id % 2 ? "1" : "2"},
                                {"CONFIRM_STATUE", id == 3 ? "1" : "0"}});
        // Id 7 is the newest but belongs to another car; without the filter on VIN it would head
        // the first page.
        bookings.push_back(
            {{"REPAIR_BOOKING_ID", "7"}, {"RESERVE_ORDER_CODE", "YY7"}, {"VIN", "VMA0000000000000X"}});
        world->edit([&](fnd::Value& data) { data["bookings"] = bookings; });
    }
    static std::vector<std::string> ids(const DealerRequests::Reply& reply) {
        std::vector<std::string> out;
        for (const auto& row : DealerRequests::resultOf(reply))
            out.push_back(fnd::stringMember(row, "REPAIR_BOOKING_ID"));
        return out;
    }
};

TEST_F(MyBookingsService, PagesNewestFirstBelowTheLastIdThenAText) {
    const fnd::Value vin(dealertest::kVin);
    auto first = DealerRequests::queryBookings(vin, fnd::Value(""));
    // Four of the car's six bookings, both kinds mixed; the two left over come with the last id 3.
    EXPECT_EQ(ids(first), (std::vector<std::string>{"6", "5", "4", "3"}));
    EXPECT_FALSE(DealerRequests::resultOf(first)[0].contains("VIN"));
    EXPECT_EQ(ids(DealerRequests::queryBookings(vin, fnd::Value("3"))), (std::vector<std::string>{"2", "1"}));
    // Nothing lies below id 1, and the end is told by a text instead of an empty list.
    auto end = DealerRequests::queryBookings(vin, fnd::Value("1"));
    EXPECT_EQ(DealerRequests::resultKind(end), DealerRequests::ResultKind::Text);
    EXPECT_EQ(DealerRequests::resultOf(end), "没有更多预约信息");
    EXPECT_EQ(DealerRequests::resultKind(DealerRequests::queryBookings(std::nullopt, fnd::Value(""))),
              DealerRequests::ResultKind::Text);
    // The first request carries an empty LAST_ID to start from the newest, and the page size of 4
    // explains the ids above. The numbers travel as texts.
    EXPECT_EQ(paramsOf(msg::queryBookings).at(0), (fnd::Value{{"VIN", dealertest::kVin},
                                                              {"RESERVE_ORDER_CODE", ""},
                                                              {"CURRENT_PAGE", "1"},
                                                              {"PAGE_SIZE", "4"},
                                                              {"LAST_ID", ""}}));
}

TEST_F(MyBookingsService, ACancelVoidsAnUnconfirmedBookingOnly) {
    struct Case {
        const char* code;
        const char* error;
        const char* message;
    };
    // The cases run in order on the same data. The first voids YY2, so the second meets a booking
    // that is no longer open and gets the same refusal as the confirmed YY3; an empty code is
    // treated like an unknown one.
    const Case cases[] = {{"YY2", msg::kHttpSuccess, ""},
                          {"YY2", msg::kHttpNoData, "该预约已确认,不能取消"},
                          {"YY3", msg::kHttpNoData, "该预约已确认,不能取消"},
                          {"YY99", msg::kHttpNoData, "预约单不存在"},
                          {"", msg::kHttpNoData, "预约单不存在"}};
    for (const auto& c : cases) {
        auto reply = DealerRequests::cancelBooking(fnd::Value(c.code));
        ASSERT_TRUE(reply) << c.code;
        EXPECT_EQ(fnd::stringMember(*reply, "error"), c.error) << c.code;
        EXPECT_EQ(DealerRequests::errorMessageOf(reply), c.message) << c.code;
    }
    // Index 1 is id 2, the booking voided by the first case; the refused second cancel left it as
    // it was.
    EXPECT_EQ(fnd::stringMember(world->snapshot()["bookings"][1], "CONFIRM_STATUE"), "2");
}

}  // namespace
