// The older agency pages' rules: what a services query leaves, what stops an order and what it
// carries on the wire, and the booking list's box sizes and shown date.
#include <gtest/gtest.h>

#include <string>

#include "AgencyFixture.h"
#include "connection/Messages.h"
#include "dealer/ChargeRules.h"
#include "foundation/Value.h"
#include "support/Replies.h"
#include "ui/Text.h"

namespace {

// The text has to be valid JSON, because the optional from parseJson is dereferenced without a
// check.
fnd::Value json(const char* text) {
    return *fnd::parseJson(text);
}

TEST(ChargeRules, OnlyASuccessfulQueryReplacesTheServiceRows) {
    struct Case {
        const char* name;
        DealerRequests::Reply reply;
        // Nothing here means the query leaves the rows the page already has. Zero is different:
        // the rows are replaced by an empty list.
        std::optional<size_t> rows;
        std::optional<std::string> dealer;
    };
    // The first list holds three elements and two survive: the number 7 is dropped, while the
    // empty object still counts as a row. A text in place of the list counts as success with no
    // rows, but a refusal yields no list at all.
    const Case cases[] = {
        {"rows, one no object",
         json(vtest::replyText(msg::kHttpSuccess,
                               R"("result":[{"DLR_NAME":"上海示范4S店","COMMISSION_NAME":"年检代办"},7,{}])")
                  .c_str()),
         2, "上海示范4S店"},
        {"an empty list", json(vtest::replyText(msg::kHttpSuccess, R"("result":[])").c_str()), 0,
         std::nullopt},
        {"success with a text", json(vtest::replyText(msg::kHttpSuccess, R"("result":"暂无")").c_str()), 0,
         std::nullopt},
        {"refused", json(vtest::replyText(msg::kHttpNoData, R"("result":"未查询到该会员卡信息")").c_str()),
         std::nullopt, std::nullopt},
        {"no reply", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto rows = charge::servicesAfterQuery(c.reply);
        // This has to stop the test on a mismatch, since the lines below dereference both
        // optionals.
        ASSERT_EQ(rows.has_value(), c.rows.has_value()) << c.name;
        if (!rows) continue;
        EXPECT_EQ(rows->size(), *c.rows) << c.name;
        EXPECT_EQ(charge::dealerNameOf(*rows), c.dealer) << c.name;
    }
}

TEST(ChargeRules, RefusalsInOrderAndTheOrdersFieldsOnTheWire) {
    // The first and third rows share a service name but differ in code, and the third has no
    // dealer code. That lets the expected order show which row each value was taken from.
    const fnd::Value rows = json(R"([
        {"DLR_CODE":4001,"COMMISSION_NAME":"年检代办","COMMISSION_CODE":"AG01"},
        {"DLR_CODE":"D009","COMMISSION_NAME":"违章处理代办","COMMISSION_CODE":"AG02"},
        {"COMMISSION_NAME":"年检代办","COMMISSION_CODE":"AG06"}])");
    // Exactly the longest remark that still passes, so a single further character makes it 51
    // units and is refused.
    const std::string fifty = agencytest::ideographs(50);
    struct Refusal {
        const char* name;
        std::string service, remark;
        const char* alert;  // "title|message", "" when the order goes
    };
    // The first case breaks both rules at once and expects the service message, which fixes the
    // order of the checks. A Latin letter counts as one unit just like an ideograph, so fifty of
    // them plus "a" is too long.
    const Refusal refusals[] = {
        {"no service wins over a long remark", "", fifty + "灯", "|请选择服务类型"},
        {"51 units", "年检代办", fifty + "a", "温馨提示|最多只能输入50个字"},
        {"50 units pass", "年检代办", fifty, ""},
        {"a service no row is named", "上牌代办", "", "|请选择服务类型"},
    };
    for (const auto& c : refusals) {
        const auto refusal = charge::orderRefusal({"王伟", "138", "2026-12-17", c.remark, c.service}, rows);
        // A refusal without a title leaves nothing before the bar, so "|请选择服务类型" stands for an
        // alert with only a message.
        EXPECT_EQ(refusal ? refusal->title.value_or("") + "|" + refusal->message : "", c.alert) << c.name;
    }

    // The order of the initializers matters: contact name, phone, wished date, remark, service.
    // They come out as LINK_MAN, LINK_TEL, EXPECT_FINISH_DATE, REMARK and AGENT_NAME.
    const charge::Form form{"王伟", "13800000000", "2026-12-17", "请尽快", "年检代办"};
    const DealerRequests::Field card = fnd::Value("880000001"), member = fnd::Value("1"), none;
    struct Wire {
        const char* name;
        fnd::Value rows;
        DealerRequests::Field card, member;
        const char* params;
    };
    // The parameters end at the first field without a value, and whatever follows it is lost too.
    // Without rows there is no AGENT_DLR_CODE, so LINK_MAN and REMARK are also gone although the
    // form has them. Without a card, the first field, nothing is left. The numeric dealer code
    // 4001 goes out as the text "4001".
    const Wire wires[] = {
        {"the nine, the first row's dealer, the last matching code", rows, card, member,
         R"({"IC_CARD_NO":"880000001","MEMBER_NO":"1","LINK_TEL":"13800000000","EXPECT_FINISH_DATE":"2026-12-17",)"
         R"("AGENT_DLR_CODE":"4001","LINK_MAN":"王伟","REMARK":"请尽快","AGENT_TYPE_CODE":"AG06","AGENT_NAME":"年检代办"})"},
        {"no rows: cut at the dealer code", fnd::Value::array(), card, member,
         R"({"IC_CARD_NO":"880000001","MEMBER_NO":"1","LINK_TEL":"13800000000","EXPECT_FINISH_DATE":"2026-12-17"})"},
        {"no member flag", rows, card, none, R"({"IC_CARD_NO":"880000001"})"},
        {"no card", rows, none, member, "{}"},
    };
    // Comparing the JSON as text checks the order of the keys as well as their values.
    for (const auto& c : wires)
        EXPECT_EQ(
            fnd::toJson(DealerRequests::agentOrderParams(charge::orderFor(form, c.rows, c.card, c.member))),
            c.params)
            << c.name;
}

// 16-point characters: ten to a 175-point line, 20 points a line, at most 15 lines.
TEST(ChargeRules, RemarkSizeRowHeightAndShownDate) {
    struct Case {
        const char* name;
        fnd::Value remark;
        ui::Size size;
        double row;
    };
    // A row is 160 points plus the height of the remark. 120 ideographs make 12 lines of 20
    // points, so 240 and a row of 400. 200 ideographs would need 20 lines, or 400 points, but are
    // held at 300, so the row is 460. Letters and digits are 8 points wide, so 21 of them fill 168
    // points and 40 take two lines. A number is measured as its text.
    const Case cases[] = {
        {"none", fnd::Value(), {0, 0}, 160},
        {"empty", fnd::Value(""), {0, 0}, 160},
        {"one short line", fnd::Value("请顺便检查"), {80, 20}, 180},
        {"a number", fnd::Value(12345), {40, 20}, 180},
        {"120 characters wrap at ten", fnd::Value(agencytest::ideographs(120)), {160, 240}, 400},
        {"letters wrap at 21", fnd::Value(std::string(40, 'x')), {168, 40}, 200},
        {"200 characters stop at 300", fnd::Value(agencytest::ideographs(200)), {160, 300}, 460},
    };
    for (const auto& c : cases) {
        fnd::Value booking{{"AGENT_SE_ID", "1"}};
        // For a null remark the key is left out, so the row height is also tried on a booking
        // without that field.
        if (!c.remark.is_null()) booking["REMARK"] = c.remark;
        EXPECT_EQ(charge::remarkSize(c.remark), c.size) << c.name;
        EXPECT_EQ(charge::rowHeight(booking), c.row) << c.name;
        EXPECT_EQ(charge::boxHeight(booking), c.row - 7) << c.name;
    }
    // The override is not tied to this test's scope, so it must be cleared again below, or later
    // measurements of "x" would still get 420.
    ui::text::setMeasureOverride("x", {175, 420});  // a measurer that overshoots is held at 300
    EXPECT_EQ(charge::remarkSize(fnd::Value("x")).height, 300);
    ui::text::clearMeasureOverrides();

    // The shown date is the text before the first blank, which is why a leading blank leaves
    // nothing. A number is shown as its digits, and null as an empty text.
    for (const auto& [date, shown] :
         std::vector<std::pair<fnd::Value, std::string>>{{fnd::Value("2015-06-01 09:30:00"), "2015-06-01"},
                                                         {fnd::Value("2015-06-01"), "2015-06-01"},
                                                         {fnd::Value("2015-06-01  09:30"), "2015-06-01"},
                                                         {fnd::Value(" 2015-06-01"), ""},
                                                         {fnd::Value(20150601), "20150601"},
                                                         {fnd::Value(), ""}})
        EXPECT_EQ(charge::shownDate(date), shown) << fnd::toJson(date);
}

}  // namespace
