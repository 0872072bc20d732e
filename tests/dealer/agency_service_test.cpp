// The data file's world answers the agency functions for the demo member: the member dealer's
// five services, the bookings newest first page by page, and a new order on top.
#include <gtest/gtest.h>

#include <set>

#include "DealerFixture.h"
#include "connection/Messages.h"
#include "dealer/DealerRequests.h"
#include "foundation/Dates.h"

namespace {

using Kind = DealerRequests::ResultKind;
using Paging = DealerRequests::AgentPaging;

// Runs the agency requests against the world loaded from the default data file, where the other
// dealer tests state their own data. GoogleTest runs the constructor before SetUp, so the loaded
// world is in place when the base fixture adds its member and logs in.
class AgencyServiceTest : public dealertest::DealerPageTest {
  protected:
    AgencyServiceTest() { world = sim::World::load(sim::World::defaultDataFile(), rt.now()); }
    // The same card number the base fixture gives the logged-in member; the service answers other
    // cards with a refusal.
    const fnd::Value card = fnd::Value("880000001");

    // The ids are joined in reply order, so comparing the text checks sorting and page length at
    // once.
    std::string ids(const DealerRequests::Reply& reply) {
        std::string out;
        for (const auto& row : DealerRequests::resultOf(reply))
            out += (out.empty() ? "" : " ") + fnd::stringMember(row, "AGENT_SE_ID");
        return out;
    }
};

TEST_F(AgencyServiceTest, TheMemberDealersServicesAndNoneForOtherCards) {
    ASSERT_TRUE(world);
    const auto reply = DealerRequests::queryAgentServices(card);
    ASSERT_EQ(DealerRequests::resultKind(reply), Kind::List);
    const fnd::Value& rows = DealerRequests::resultOf(reply);
    // The count is asserted, not just expected, because the next check reads the first row.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(fnd::toJson(rows[0]),
              R"({"COMMISSION_NAME":"年检代办","COMMISSION_CODE":"AG01","COMMISSION_CHARGE":"80",)"
              R"("COMMISSION_BUSINESS_FEE":"150","DLR_CODE":"D001","DLR_NAME":"上海示范4S店"})");

    // An unknown card, and the card of another member than the session's.
    for (const char* other : {"880009999", "IC450030"}) {
        // A refusal carries a text where the list would be and an error code other than success;
        // both are checked, since a caller may look at either.
        const auto refused = DealerRequests::queryAgentServices(fnd::Value(other));
        EXPECT_EQ(DealerRequests::resultKind(refused), Kind::Text) << other;
        EXPECT_NE(fnd::stringMember(*refused, "error"), msg::kHttpSuccess) << other;
        EXPECT_EQ(DealerRequests::resultKind(
                      DealerRequests::queryAgentBookings(fnd::Value(other), Paging::FirstLoad)),
                  Kind::Text)
            << other;
    }
}

// Eleven bookings exist, 1011 down to 1001. The first load sends no page size and gets ten, a
// refresh gets eight, and loading more after 1004 gets the three older ones. After 1001, the
// oldest, a text comes back in place of an empty list.
TEST_F(AgencyServiceTest, BookingsNewestFirstByTheLastIdUntilATextSaysNoneAreLeft) {
    ASSERT_TRUE(world);
    const auto first = DealerRequests::queryAgentBookings(card, Paging::FirstLoad);
    EXPECT_EQ(ids(first), "1011 1010 1009 1008 1007 1006 1005 1004 1003 1002");
    const auto refresh = DealerRequests::queryAgentBookings(card, Paging::Refresh);
    EXPECT_EQ(ids(refresh), "1011 1010 1009 1008 1007 1006 1005 1004");
    const auto more = DealerRequests::queryAgentBookings(card, Paging::LoadMore, "1004");
    EXPECT_EQ(ids(more), "1003 1002 1001");
    const auto none = DealerRequests::queryAgentBookings(card, Paging::LoadMore, "1001");
    EXPECT_EQ(DealerRequests::resultKind(none), Kind::Text);

    // Every state shows, with the fees, a remark and an expected day.
    std::set<std::string> states;
    // Together the two replies cover the eleven bookings; 1003 and 1002 occur in both, which does
    // no harm as the states are collected in a set.
    for (const auto* page : {&first, &more})
        for (const auto& row : DealerRequests::resultOf(*page)) {
            states.insert(fnd::stringMember(row, "STATUS_NAME"));
            for (const char* key :
                 {"AGENT_NAME", "DLR_NAME", "AGENT_BU_FEE", "AGENT_FORMALITE_FEE", "REMARK"})
                EXPECT_FALSE(fnd::stringMember(row, key).empty()) << key;
            EXPECT_TRUE(fnd::parseDate(fnd::stringMember(row, "EXPECT_FINISH_DATE"), "yyyy-MM-dd"));
        }
    // Comparing whole sets fails on a missing state and also on an unexpected fifth one.
    EXPECT_EQ(states, (std::set<std::string>{"待受理", "处理中", "已完成", "已取消"}));
}

TEST_F(AgencyServiceTest, AnOrderOfAKnownServiceBecomesTheNewestBooking) {
    ASSERT_TRUE(world);
    // The values follow the order of the struct's fields. This first attempt pairs a known service
    // name with the code AG09, which the service does not know, and shows that the code decides.
    DealerRequests::AgentOrder order{card,
                                     fnd::Value("1"),
                                     fnd::Value("13800000000"),
                                     fnd::Value("2026-12-20"),
                                     fnd::Value("D001"),
                                     fnd::Value("王伟"),
                                     fnd::Value("请尽快办理"),
                                     fnd::Value("AG09"),
                                     fnd::Value("年检代办")};
    const auto unknown = DealerRequests::submitAgentBooking(order);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(DealerRequests::errorMessageOf(unknown), "代办服务不存在");
    // The service code is now valid, so the refusal that follows comes from the foreign card.
    order.agentTypeCode = fnd::Value("AG01");
    order.cardNo = fnd::Value("880009999");
    EXPECT_NE(fnd::stringMember(*DealerRequests::submitAgentBooking(order), "error"), msg::kHttpSuccess);

    order.cardNo = card;
    const auto booked = DealerRequests::submitAgentBooking(order);
    ASSERT_TRUE(booked);
    EXPECT_EQ(fnd::stringMember(*booked, "error"), msg::kHttpSuccess);
    const auto first = DealerRequests::queryAgentBookings(card, Paging::Refresh);
    const fnd::Value& row = DealerRequests::resultOf(first)[0];
    // The newest booking was 1011, so 1012 also shows that the two refused orders took no number.
    EXPECT_EQ(fnd::stringMember(row, "AGENT_SE_ID"), "1012");
    // The status, dealer name and fees were not part of the order. The service fills them in, and
    // the fees 150 and 80 equal those listed for AG01.
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"STATUS_NAME", "待受理"},
                                                          {"AGENT_NAME", "年检代办"},
                                                          {"DLR_NAME", "上海示范4S店"},
                                                          {"AGENT_BU_FEE", "150"},
                                                          {"AGENT_FORMALITE_FEE", "80"},
                                                          {"REMARK", "请尽快办理"},
                                                          {"EXPECT_FINISH_DATE", "2026-12-20"}})
        EXPECT_EQ(fnd::stringMember(row, key), value) << key;
    // Paging goes by booking id and not by position, so the new booking on top does not shift what
    // follows 1003.
    EXPECT_EQ(ids(DealerRequests::queryAgentBookings(card, Paging::LoadMore, "1003")), "1002 1001");
}

}  // namespace
