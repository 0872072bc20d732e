// The owner pages' pure rules as tables: the violation form's rows and body, what a reply
// means, the details texts, and the rescue page's sections, rows and cache decision.
#include <gtest/gtest.h>

#include "connection/Messages.h"
#include "owner/RescueRules.h"
#include "owner/ViolationRules.h"

namespace {

using V = fnd::Value;

// Takes the appointContent of every row in row order, so a whole form can be compared with one
// list of texts.
std::vector<std::string> contents(const V& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(fnd::stringMember(row, "appointContent"));
    return out;
}

// The form has four rows in a fixed order: plate, vehicle type, VIN, engine number. A guest's
// profile is ignored: the first case passes a carNo and still expects the sample plate.
TEST(ViolationRules, FormRowsForGuestsAndLoggedInUsers) {
    struct Case {
        const char* name;
        bool loggedIn;
        V profile;
        std::vector<std::string> expected;
    };
    // For a logged-in user the VIN and engine rows hold the last six characters: VMAAB12C7D4000001
    // gives 000001, and the number 1234567 is turned into text first and gives 234567. Anything
    // shorter, such as E123, stays whole. A value absent from the profile gives an empty text, not
    // the guest's placeholder.
    const Case cases[] = {
        {"guest: placeholders",
         false,
         V{{"carNo", "沪A12345"}},
         {"示例：粤A66666", "请选择车辆类型", "车架号后六位", "发动机号后六位"}},
        {"logged in: plate, type, tails",
         true,
         V{{"carNo", "沪A12345"}, {"vin", "VMAAB12C7D4000001"}, {"engineNo", "E9000001"}},
         {"沪A12345", "小型汽车", "000001", "000001"}},
        {"short engine number whole",
         true,
         V{{"carNo", "A"}, {"vin", "VMAAB12C7D4000001"}, {"engineNo", "E123"}},
         {"A", "小型汽车", "000001", "E123"}},
        {"numbers as their decimal text",
         true,
         V{{"carNo", 12345}, {"vin", 1234567}, {"engineNo", 42}},
         {"12345", "小型汽车", "234567", "42"}},
        {"no profile values", true, V::object(), {"", "小型汽车", "", ""}},
    };
    for (const auto& c : cases) {
        const V rows = violation::formRows(c.loggedIn, c.profile);
        EXPECT_EQ(contents(rows), c.expected) << c.name;
        // The assertion stands before rows[1] is read; when it fails it leaves the whole test, so
        // later cases do not run.
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(fnd::stringMember(rows[1], "appointName"), "车辆类型");
    }
}

TEST(ViolationRules, BodyKeysAndEmptyFields) {
    // Comparing the JSON text pins the order of the keys as well as their values. Without a user
    // id the userId key is left out altogether rather than sent empty.
    EXPECT_EQ(fnd::toJson(violation::requestBody(std::nullopt, "沪A1", "abc", "e")),
              R"({"carNo":"沪A1","vin":"abc","engine":"e"})");
    // Typed values go into the body unchanged: the spaces around the plate stay and a lower-case
    // VIN is not raised.
    EXPECT_EQ(fnd::toJson(violation::requestBody(std::string("10000001"), " a ", "vmaab12c7d4000001", "1")),
              R"({"userId":"10000001","carNo":" a ","vin":"vmaab12c7d4000001","engine":"1"})");

    // The field number is the position of the argument, counted from 0 for the plate, so an empty
    // VIN and engine number report 1 and 2, in that order.
    const auto missing = violation::missingFields("沪A1", "", "");
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].field, 1);
    EXPECT_STREQ(missing[0].message, "车架号不能为空");
    EXPECT_EQ(missing[1].field, 2);
    EXPECT_STREQ(missing[1].message, "发动机号不能为空");
    EXPECT_EQ(violation::missingFields("", "", "").size(), 3u);
    EXPECT_TRUE(violation::missingFields(" ", "1", "2").empty());  // nothing typed is trimmed
}

TEST(ViolationRules, ReplyOutcomes) {
    using O = violation::Outcome;
    struct Case {
        const char* body;
        O outcome;
        size_t rows;
    };
    // The types in the reply matter. errCode must be the text "0", so a numeric 0 fails even with
    // a list beside it; code must be the number -100, so the text "-100" fails. With errCode "0",
    // a list that is empty, absent or not an array means no violations, not a failure.
    const Case cases[] = {
        {R"({"errCode":"0","listInfo":[{"pecAddr":"a"}]})", O::Details, 1},
        {R"({"errCode":"0","listInfo":[]})", O::NoViolations, 0},
        {R"({"errCode":"0"})", O::NoViolations, 0},
        {R"({"errCode":"0","listInfo":"none"})", O::NoViolations, 0},
        {R"({"errCode":"1","code":-100})", O::NoViolations, 0},
        {R"({"errCode":"1","code":"-100"})", O::Failed, 0},
        {R"({"errCode":"1"})", O::Failed, 0},
        {R"({"errCode":0,"listInfo":[{}]})", O::Failed, 0},
        {"not json", O::Failed, 0},
        {"[1,2]", O::Failed, 0},
        {"", O::Failed, 0},
    };
    for (const auto& c : cases) {
        const auto reply = violation::readReply(c.body);
        EXPECT_EQ(reply.outcome, c.outcome) << c.body;
        // The rows column counts only for Details; the zeros in the other cases are not compared
        // with anything.
        if (c.outcome == O::Details) {
            EXPECT_EQ(reply.list.size(), c.rows) << c.body;
        }
    }
}

TEST(ViolationRules, DetailTextsPerOutlet) {
    struct Case {
        V record;
        const char* key;
        std::optional<std::string> expected;
    };
    // Maps a record's key to the member that holds its text, since the member names do not follow
    // the keys: pecScore ends up in dateLabele and pecDate in state. The last return serves
    // pecDesc, but any key not listed above also lands there, so a new key needs its own line.
    auto pick = [](const violation::DetailTexts& t, std::string_view key) {
        if (key == "pecAddr") return t.addressLabel;
        if (key == "pecScore") return t.dateLabele;
        if (key == "corpus") return t.trueMoney;
        if (key == "lateFee") return t.deleyMoney;
        if (key == "replaceMoney") return t.ViolationMoney;
        if (key == "woState") return t.ViolationState;
        if (key == "pecDate") return t.state;
        return t.TV;
    };
    // corpus and lateFee are divided by 100 and shown with one decimal: 1050 becomes 10.5. They
    // may arrive as numbers or as numeric text, and text that is no number counts as 0.0.
    // replaceMoney is not divided, so 30 stays 30. A null or absent value gives no text at all,
    // which differs from the 0.0 of a real zero.
    const Case cases[] = {
        {V{{"corpus", 20000}}, "corpus", "200.0"},
        {V{{"lateFee", "1050"}}, "lateFee", "10.5"},
        {V{{"corpus", 0}}, "corpus", "0.0"},
        {V{{"corpus", 1234}}, "corpus", "12.3"},  // the fen digit is dropped
        {V{{"corpus", "abc"}}, "corpus", "0.0"},
        {V{{"replaceMoney", 30}}, "replaceMoney", "30"},
        {V{{"pecScore", 3}}, "pecScore", "3"},
        {V{{"pecDate", "2026-12-10 08:42:00"}}, "pecDate", "2026-12-10 08:42:00"},
        {V{{"pecAddr", "上海市黄浦区"}}, "pecAddr", "上海市黄浦区"},
        {V{{"pecDesc", "机动车违反禁止标线指示的"}}, "pecDesc", "机动车违反禁止标线指示的"},
        {V{{"woState", "未处理"}}, "woState", "未处理"},
        {V{{"corpus", nullptr}}, "corpus", std::nullopt},
        {V{{"pecAddr", nullptr}}, "pecAddr", std::nullopt},
        {V::object(), "pecScore", std::nullopt},
        {V("not a record"), "pecAddr", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pick(violation::detailTexts(c.record), c.key), c.expected) << fnd::toJson(c.record);
}

TEST(RescueRules, RequestCacheKeyAndWhatIsKept) {
    // An empty VIN still makes a key, while an absent one makes none.
    EXPECT_EQ(rescue::cacheKey(std::string("V")), "V_rescue");
    EXPECT_EQ(rescue::cacheKey(std::string()), "_rescue");
    EXPECT_FALSE(rescue::cacheKey(std::nullopt));
    EXPECT_EQ(fnd::toJson(rescue::requestParams(std::string("V"))), R"({"VIN":"V"})");
    EXPECT_EQ(fnd::toJson(rescue::requestParams(std::string())), R"({"VIN":""})");
    // An absent VIN is sent as "#", so the request can be told from one with an empty VIN.
    EXPECT_EQ(fnd::toJson(rescue::requestParams(std::nullopt)), R"({"VIN":"#"})");

    struct Case {
        const char* name;
        std::optional<V> reply;
        bool shown, stored;
    };
    // Shared by the good reply and the business error, so those two cases differ only in their
    // error code.
    const V one = V::array({V{{"HELP_TYPE", "800"}, {"HELP_PHONE", "1"}}});
    // Being stored asks for more than being shown. A list under another error code, a missing
    // result, an empty list and an object are all shown but not stored; only the success code with
    // a filled list is both.
    const Case cases[] = {
        {"good list", V{{"error", msg::kHttpSuccess}, {"result", one}}, true, true},
        {"no reply", std::nullopt, false, false},
        {"text result", V{{"error", msg::kHttpNoData}, {"result", "暂无"}}, false, false},
        {"business error with a list", V{{"error", "20019999"}, {"result", one}}, true, false},
        {"no result", V{{"error", msg::kHttpSuccess}}, true, false},
        {"empty list", V{{"error", msg::kHttpSuccess}, {"result", V::array()}}, true, false},
        {"result an object", V{{"error", msg::kHttpSuccess}, {"result", V::object()}}, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rescue::isShown(c.reply), c.shown) << c.name;
        EXPECT_EQ(rescue::isStored(c.reply), c.stored) << c.name;
    }
}

TEST(RescueRules, SectionsRowsAndDials) {
    // "800", insurer B, dealer A without a number, dealer D with an empty one, insurer E with an
    // empty one, another kind, a non-record.
    const V result = V::array({V{{"HELP_TYPE", "800"}, {"HELP_PHONE", "4008001234"}, {"COUNTY_NAME", "客服"}},
                               V{{"HELP_TYPE", "insurer"}, {"HELP_PHONE", "95500"}, {"COUNTY_NAME", "B"}},
                               V{{"HELP_TYPE", "insurer_dlr"}, {"COUNTY_NAME", "A"}},
                               V{{"HELP_TYPE", "insurer_dlr"}, {"HELP_PHONE", ""}, {"COUNTY_NAME", "D"}},
                               V{{"HELP_TYPE", "insurer"}, {"HELP_PHONE", ""}, {"COUNTY_NAME", "E"}},
                               V{{"HELP_TYPE", "other"}, {"HELP_PHONE", "1"}, {"COUNTY_NAME", "X"}}, V(7)});
    // The 800 record and both insurer_dlr records go to insurerArr, which makes 3; the insurer
    // records B and E go to tableArr, which makes 2. The unknown kind and the number 7 are
    // dropped.
    const auto sections = rescue::split(result);
    ASSERT_EQ(sections.insurerArr.size(), 3u);
    ASSERT_EQ(sections.tableArr.size(), 2u);

    struct Expected {
        const char* name;
        const char* phone;
        std::optional<std::string> dial;
    };
    // Listed as the two sections follow each other, insurerArr first. The 800 row shows the
    // hotline number passed to rowFor but dials the record's own HELP_PHONE. A dealer without a
    // number gets a notice, while an empty number leaves the label bare; neither can be dialled.
    const Expected expected[] = {{"名称：400", "联系电话：4000000000", "4008001234"},
                                 {"名称：A", "联系电话：该专营店暂无紧急救援电话", std::nullopt},
                                 {"名称：D", "联系电话：", std::nullopt},
                                 {"名称：B", "联系电话：95500", "95500"},
                                 {"名称：E", "联系电话：", std::nullopt}};
    std::vector<V> records = sections.insurerArr;
    records.insert(records.end(), sections.tableArr.begin(), sections.tableArr.end());
    // Indexing expected by i relies on the two size assertions above: 3 and 2 records match its
    // five entries.
    for (size_t i = 0; i < records.size(); ++i) {
        const auto row = rescue::rowFor(records[i], "4000000000");
        EXPECT_EQ(row.name, expected[i].name);
        EXPECT_EQ(row.phone, expected[i].phone) << expected[i].name;
        EXPECT_EQ(row.dial, expected[i].dial) << expected[i].name;
    }

    // A result that is not a list splits into nothing instead of failing.
    EXPECT_TRUE(rescue::split(V("text")).insurerArr.empty());
    // The guest's row is built from the number alone, without any record, and carries the same
    // name as the 800 row.
    const auto guest = rescue::hotlineRow("4000000001");
    EXPECT_EQ(guest.name, "名称：400");
    EXPECT_EQ(guest.phone, "联系电话：4000000001");
}

}  // namespace
