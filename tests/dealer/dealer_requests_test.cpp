// The shared dealer requests: what each sends on the wire, and the judgement of a reply.
#include <gtest/gtest.h>

#include "DealerFixture.h"
#include "connection/Messages.h"
#include "dealer/DealerRequests.h"
#include "support/Replies.h"

namespace {

using dealertest::DealerPageTest;
using Kind = DealerRequests::ResultKind;

// Covers DealerRequests from two sides. The first test hands ready-made replies to resultKind,
// errorMessageOf and resultOf, with no service involved. The second calls the query functions
// against handlers on the fixture's http service and reads back what arrived there. Those handlers
// answer with an empty list, so it is the request that is under test, and the log of received
// requests has to be cleared before each call.
TEST(DealerRequestsJudgement, ResultKinds) {
    const auto reply = [](const char* text) { return fnd::parseJson(text); };
    struct Case {
        const char* name;
        DealerRequests::Reply reply;
        Kind kind;
    };
    // The kind follows from the type of "result" and not from "error": a text with an error code
    // and a text without one are both Text, an empty array is still a List, and a lacking "result"
    // counts the same as a null one.
    const Case cases[] = {
        {"rows", reply(vtest::replyText(msg::kHttpSuccess, R"("result":[{"A":"1"}])").c_str()), Kind::List},
        {"empty list", reply(R"({"result":[]})"), Kind::List},
        {"text", reply(R"({"error":"20010003","errormessage":"无数据","result":"无数据"})"), Kind::Text},
        {"empty text", reply(R"({"result":""})"), Kind::Text},
        {"no result", reply(vtest::replyText(msg::kHttpSuccess).c_str()), Kind::Missing},
        {"null result", reply(R"({"result":null})"), Kind::Missing},
        {"reply not an object", reply(R"([1,2])"), Kind::Missing},
        {"object result", reply(R"({"result":{"A":"1"}})"), Kind::Other},
        {"number result", reply(R"({"result":3})"), Kind::Other},
        {"no reply", std::nullopt, Kind::NoReply},
    };
    for (const auto& c : cases) EXPECT_EQ(DealerRequests::resultKind(c.reply), c.kind) << c.name;
    EXPECT_EQ(DealerRequests::errorMessageOf(reply(R"({"errormessage":"预约日期不能为空！"})")),
              "预约日期不能为空！");
    // Without a reply the helpers give an empty text and a null value, so a caller may chain them
    // straight after a query without testing the reply first.
    EXPECT_EQ(DealerRequests::errorMessageOf(std::nullopt), "");
    EXPECT_TRUE(DealerRequests::resultOf(std::nullopt).is_null());
}

class DealerRequestsWire : public DealerPageTest {};

TEST_F(DealerRequestsWire, EachFunctionSendsItsKeysInOrderUntilTheFirstMissingValue) {
    for (const HttpFunction* f :
         {&msg::queryBookingSlots, &msg::queryCarSeries, &msg::queryMaintenancePrices, &msg::queryCities})
        http().setHandler(*f, [](const sim::HttpServiceRequest&) {
            return fnd::Value{
                {"error", msg::kHttpSuccess}, {"errormessage", ""}, {"result", fnd::Value::array()}};
        });
    const std::optional<fnd::Value> none;
    struct Case {
        const char* name;
        std::function<DealerRequests::Reply()> call;
        const char* code;
        const char* params;
    };
    // A missing value drops its own key and the keys after it: without a dealer the slots request
    // sends {} although the date was given. An empty text is a value and is sent, as CAR_SERIES_CN
    // shows.
    const Case cases[] = {
        {"slots",
         [] { return DealerRequests::queryBookingSlots(fnd::Value("D001"), fnd::Value("2026-12-18")); },
         msg::queryBookingSlots.code, R"({"DLR_CODE":"D001","PRE_COME_DATE":"2026-12-18"})"},
        {"slots without a dealer",
         [&] { return DealerRequests::queryBookingSlots(none, fnd::Value("2026-12-18")); },
         msg::queryBookingSlots.code, "{}"},
        {"prices", [] { return DealerRequests::queryMaintenancePrices(fnd::Value("VM"), fnd::Value("C")); },
         msg::queryMaintenancePrices.code, R"({"CAR_BRAND_CODE":"VM","COMB_TYPE":"C"})"},
        {"prices without a brand",
         [&] { return DealerRequests::queryMaintenancePrices(none, fnd::Value("C")); },
         msg::queryMaintenancePrices.code, "{}"},
        {"series",
         [] {
             return DealerRequests::queryCarSeries(fnd::Value(dealertest::kVin), fnd::Value(""),
                                                   fnd::Value("D001"));
         },
         msg::queryCarSeries.code, R"({"VIN":"VMAAB12C7D4000001","CAR_SERIES_CN":"","DLR_CODE":"D001"})"},
        {"series without a dealer",
         [] {
             // A null Value ends the keys just as std::nullopt does: DLR_CODE is left out, the two
             // keys before it stay.
             return DealerRequests::queryCarSeries(fnd::Value(dealertest::kVin), fnd::Value(""),
                                                   fnd::Value());
         },
         msg::queryCarSeries.code, R"({"VIN":"VMAAB12C7D4000001","CAR_SERIES_CN":""})"},
        {"cities", [] { return DealerRequests::queryCities(); }, msg::queryCities.code, "{}"},
    };
    for (const auto& c : cases) {
        // The log would otherwise grow from case to case, and both the count of 1 and the index 0
        // below would be wrong from the second case on.
        http().clearReceived();
        const auto reply = c.call();
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(DealerRequests::resultKind(reply), Kind::List) << c.name;
        ASSERT_EQ(http().received().size(), 1u) << c.name;
        EXPECT_EQ(http().received()[0].serviceCode, msg::kService) << c.name;
        EXPECT_EQ(http().received()[0].functionCode, c.code) << c.name;
        // Compared as JSON text, so the order of the keys counts as well as their values.
        EXPECT_EQ(fnd::toJson(pageParams(http().received()[0].parameters)), c.params) << c.name;
        EXPECT_TRUE(http().received()[0].underSessionKey) << c.name;  // the member's session
    }
}

}  // namespace
