// The agency functions' key lists on the wire, and the agency pages' pure rules.
#include <gtest/gtest.h>

#include "DealerFixture.h"
#include "connection/Messages.h"
#include "dealer/AgencyRules.h"
#include "dealer/DealerRequests.h"
#include "support/Replies.h"

namespace {

using Paging = DealerRequests::AgentPaging;

class AgencyRequestsWire : public dealertest::DealerPageTest {};

// Parameters are added in a fixed order and the list ends at the first missing value, even when
// later values are present. An empty text is not missing: the full order sends REMARK as "" and
// goes on to the two keys after it.
TEST_F(AgencyRequestsWire, KeyListsInOrderUntilTheFirstMissingValue) {
    // The three functions get the same successful, empty answer, so the outcome of a case depends
    // on what was sent and not on the world's data.
    for (const HttpFunction* f :
         {&msg::queryAgentServices, &msg::submitAgentBooking, &msg::queryAgentBookings})
        http().setHandler(*f, [](const sim::HttpServiceRequest&) {
            return fnd::Value{
                {"error", msg::kHttpSuccess}, {"errormessage", ""}, {"result", fnd::Value::array()}};
        });
    // The second field is default-constructed and stands for a card number that is absent.
    const DealerRequests::Field card = fnd::Value("880000001"), none;
    DealerRequests::AgentOrder full{fnd::Value("880000001"),  fnd::Value("1"),    fnd::Value("13800000000"),
                                    fnd::Value("2026-12-17"), fnd::Value("D001"), fnd::Value("王伟"),
                                    fnd::Value(""),           fnd::Value("AG01"), fnd::Value("年检代办")};
    DealerRequests::AgentOrder noDealer = full;
    // The dealer code is the fifth key, so four remain; the name, remark and service values behind
    // it are dropped although they are set.
    noDealer.agentDlrCode = std::nullopt;
    DealerRequests::AgentOrder noCode = full;
    noCode.agentTypeCode = fnd::Value();  // null counts as missing
    DealerRequests::AgentOrder noCard = full;
    // With the first key missing nothing is left to send, yet the request still goes out with "{}"
    // as its parameters.
    noCard.cardNo = std::nullopt;

    struct Case {
        const char* name;
        // The call is stored, not made, while the table is built; the loop can then clear the
        // received requests before it runs.
        std::function<DealerRequests::Reply()> call;
        const char* code;
        const char* params;
    };
    // The paging cases differ in three keys. A first load sends page, size and last id empty; a
    // refresh asks for page 1 of 8 and sends an empty LAST_ID even though "1009" is passed in;
    // loading more sends the same page and size with that id.
    const Case cases[] = {
        {"services", [&] { return DealerRequests::queryAgentServices(card); }, msg::queryAgentServices.code,
         R"({"IC_CARD_NO":"880000001","DLR_CODE":""})"},
        {"services without a card", [&] { return DealerRequests::queryAgentServices(none); },
         msg::queryAgentServices.code, "{}"},
        {"first load", [&] { return DealerRequests::queryAgentBookings(card, Paging::FirstLoad); },
         msg::queryAgentBookings.code,
         R"({"IC_CARD_NO":"880000001","CURRENT_PAGE":"","PAGE_SIZE":"","LAST_ID":"","AGENT_DLR_CODE":"","AGENT_NAME":""})"},
        {"refresh", [&] { return DealerRequests::queryAgentBookings(card, Paging::Refresh, "1009"); },
         msg::queryAgentBookings.code,
         R"({"IC_CARD_NO":"880000001","CURRENT_PAGE":"1","PAGE_SIZE":"8","LAST_ID":"","AGENT_DLR_CODE":"","AGENT_NAME":""})"},
        {"load more", [&] { return DealerRequests::queryAgentBookings(card, Paging::LoadMore, "1009"); },
         msg::queryAgentBookings.code,
         R"({"IC_CARD_NO":"880000001","CURRENT_PAGE":"1","PAGE_SIZE":"8","LAST_ID":"1009","AGENT_DLR_CODE":"","AGENT_NAME":""})"},
        {"first load without a card",
         [&] { return DealerRequests::queryAgentBookings(none, Paging::FirstLoad); },
         msg::queryAgentBookings.code, "{}"},
        {"refresh without a card", [&] { return DealerRequests::queryAgentBookings(none, Paging::Refresh); },
         msg::queryAgentBookings.code, "{}"},
        {"load more without a card",
         [&] { return DealerRequests::queryAgentBookings(none, Paging::LoadMore, "1009"); },
         msg::queryAgentBookings.code, "{}"},
        {"order", [&] { return DealerRequests::submitAgentBooking(full); }, msg::submitAgentBooking.code,
         R"({"IC_CARD_NO":"880000001","MEMBER_NO":"1","LINK_TEL":"13800000000","EXPECT_FINISH_DATE":"2026-12-17",)"
         R"("AGENT_DLR_CODE":"D001","LINK_MAN":"王伟","REMARK":"","AGENT_TYPE_CODE":"AG01","AGENT_NAME":"年检代办"})"},
        {"order without the dealer code", [&] { return DealerRequests::submitAgentBooking(noDealer); },
         msg::submitAgentBooking.code,
         R"({"IC_CARD_NO":"880000001","MEMBER_NO":"1","LINK_TEL":"13800000000","EXPECT_FINISH_DATE":"2026-12-17"})"},
        {"order without a service code", [&] { return DealerRequests::submitAgentBooking(noCode); },
         msg::submitAgentBooking.code,
         R"({"IC_CARD_NO":"880000001","MEMBER_NO":"1","LINK_TEL":"13800000000","EXPECT_FINISH_DATE":"2026-12-17",)"
         R"("AGENT_DLR_CODE":"D001","LINK_MAN":"王伟","REMARK":""})"},
        {"order without a card", [&] { return DealerRequests::submitAgentBooking(noCard); },
         msg::submitAgentBooking.code, "{}"},
    };
    for (const auto& c : cases) {
        // Clearing here makes the count of one below belong to this case alone; it also shows that
        // a call sends a single request.
        http().clearReceived();
        ASSERT_TRUE(c.call()) << c.name;
        ASSERT_EQ(http().received().size(), 1u) << c.name;
        EXPECT_EQ(http().received()[0].serviceCode, msg::kService) << c.name;
        EXPECT_EQ(http().received()[0].functionCode, c.code) << c.name;
        // Comparing the JSON text checks the order of the keys as well as their values.
        EXPECT_EQ(fnd::toJson(pageParams(http().received()[0].parameters)), c.params) << c.name;
    }
}

// The date is the setup moment plus 24 hours, cut to its UTC day. Beijing is eight hours ahead, so
// the result changes at 08:00 there and not at midnight.
TEST(AgencyRules, FirstCompletionDateIsTheUtcDayOfTheMomentADayLater) {
    const double beijing0700 = 1797375600.0;  // 2026-12-15 23:00 UTC
    struct Case {
        const char* name;
        double setUp;
        const char* date;
    };
    // 07:00 on the 16th in Beijing is 23:00 UTC on the 15th, and a day later is still the 16th in
    // UTC. One hour on, the UTC day has turned and the result is the 17th; it stays so at 23:59,
    // which is 15:59 UTC.
    const Case cases[] = {
        {"07:00 in Beijing: today there", beijing0700, "2026-12-16"},
        {"08:00 in Beijing: tomorrow there", beijing0700 + 3600, "2026-12-17"},
        {"23:59 in Beijing", beijing0700 + 16 * 3600 + 59 * 60, "2026-12-17"},
    };
    for (const auto& c : cases) EXPECT_EQ(agency::firstCompletionDate(c.setUp), c.date) << c.name;
    // The absent name still produces its row, with an empty content, so the row indexes stay
    // fixed. Row 3 starts with the prompt to choose a service and row 6 with the date computed
    // from the same moment.
    const fnd::Value rows = agency::formRows(std::nullopt, std::string("13800000000"), beijing0700);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(fnd::toJson(rows[0]), R"({"appointName":"客户姓名","appointContent":""})");
    EXPECT_EQ(fnd::stringMember(rows[1], "appointContent"), "13800000000");
    EXPECT_EQ(fnd::stringMember(rows[3], "appointContent"), "请选择服务类型");
    EXPECT_EQ(fnd::stringMember(rows[6], "appointContent"), "2026-12-16");
}

TEST(AgencyRules, FeesServiceCodesAndBookingPages) {
    // A fee may arrive as text or as a number and reads the same: "80" and 80 both give "80元". A
    // null fee leaves the unit alone.
    for (const auto& [fee, text] :
         std::vector<std::pair<fnd::Value, std::string>>{{fnd::Value("80"), "80元"},
                                                         {fnd::Value(80), "80元"},
                                                         {fnd::Value(12.5), "12.5元"},
                                                         {fnd::Value(), "元"}})
        EXPECT_EQ(agency::feeText(fee), text) << fnd::toJson(fee);

    // Five entries go in: two share a name under different codes, one has a numeric code, one has
    // no code, and one is a bare text.
    const fnd::Value rows = agency::serviceRows(*fnd::parseJson(R"([
        {"COMMISSION_NAME":"年检代办","COMMISSION_CODE":"AG01"}, "not a row",
        {"COMMISSION_NAME":"上牌代办","COMMISSION_CODE":5},
        {"COMMISSION_NAME":"年检代办","COMMISSION_CODE":"AG09"},
        {"COMMISSION_NAME":"违章处理代办"}])"));
    EXPECT_EQ(rows.size(), 4u);                                               // the text is no row
    EXPECT_EQ(agency::serviceCodeFor(rows, "年检代办"), fnd::Value("AG09"));  // the last match
    // The numeric code 5 comes back as the text "5".
    EXPECT_EQ(agency::serviceCodeFor(rows, "上牌代办"), fnd::Value("5"));
    // A service listed without a code gives no value, the same result as the prompt below, which
    // matches no row.
    EXPECT_FALSE(agency::serviceCodeFor(rows, "违章处理代办"));
    EXPECT_FALSE(agency::serviceCodeFor(rows, "请选择服务类型"));

    const auto reply = [](const char* text) { return DealerRequests::Reply(fnd::parseJson(text)); };
    struct Case {
        const char* name;
        DealerRequests::Reply reply;
        // Unset means the reply is not a page of bookings, whereas 0 means a valid page with no
        // rows.
        std::optional<size_t> rows;
        const char* lastId;
    };
    // In the first case the stray 7 is dropped, leaving two rows, and the numeric id 1003 of the
    // last one is returned as text. A text or an object as the result is no page, just like an
    // absent reply.
    const Case cases[] = {
        {"rows", reply(R"({"result":[{"AGENT_SE_ID":"1011"},7,{"AGENT_SE_ID":1003}]})"), 2, "1003"},
        {"no result", reply(vtest::replyText(msg::kHttpSuccess).c_str()), 0, ""},
        {"text", reply(R"({"result":"没有更多代办预约"})"), std::nullopt, ""},
        {"object", reply(R"({"result":{"AGENT_SE_ID":"1"}})"), std::nullopt, ""},
        {"no reply", std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto page = agency::bookingRows(c.reply);
        // Once this holds, a page that is set implies an expected count that is set, so reading
        // *c.rows below is valid.
        ASSERT_EQ(page.has_value(), c.rows.has_value()) << c.name;
        if (!page) continue;
        EXPECT_EQ(page->size(), *c.rows) << c.name;
        EXPECT_EQ(agency::lastIdOf(*page), c.lastId) << c.name;
    }
}

}  // namespace
