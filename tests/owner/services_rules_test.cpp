// The message centre's and the settings pages' pure rules as tables: summaries stored by kind,
// the request body's city, the web page's address, the settings rows, the unbinding body and
// profile, the reminder switches and the feedback checks.
#include <gtest/gtest.h>

#include "owner/MessageRules.h"
#include "owner/SettingsRules.h"

namespace {

using V = fnd::Value;

// Reduces the rows to their texts in row order, so a case can state its whole result as four
// strings.
std::vector<std::string> contents(const V& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(fnd::stringMember(r, "msgContent"));
    return out;
}

TEST(MessageRules, SummariesByKind) {
    const std::string none = messages::kNoMessage;
    // "changed" is what applyReply returns, and "contents" is the state of the four rows
    // afterwards, with kind k at index k - 1.
    struct Case {
        const char* name;
        const char* reply;
        bool changed;
        std::vector<std::string> contents;
    };
    const Case cases[] = {
        {"an empty list", R"({"errCode":"0","listInfo":[]})", false, {none, none, none, none}},
        {"kind 3 only",
         R"({"errCode":"0","listInfo":[{"msgType":"3","msgContent":"a"}]})",
         true,
         {none, none, "a", none}},
        {"a number kind, a later record wins",
         R"({"errCode":"0","listInfo":[{"msgType":1,"msgContent":"a"},{"msgType":"1","msgContent":"b"}]})",
         true,
         {"b", none, none, none}},
        {"kinds outside 1 to 4 and non-records ignored",
         R"({"errCode":"0","listInfo":[{"msgType":"9","msgContent":"x"},{"msgType":"0"},"s",{"msgType":"4","msgContent":"d"}]})",
         true,
         {none, none, none, "d"}},
        {"a refusal",
         R"({"errCode":"1","listInfo":[{"msgType":"1","msgContent":"a"}]})",
         false,
         {none, none, none, none}},
        {"not JSON", "{", false, {none, none, none, none}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from new placeholders because applyReply writes into the rows it is
        // given; shared rows would carry one case's texts into the next.
        V rows = messages::placeholders();
        // The refusal carries a usable record and still changes nothing: the error code is looked
        // at before the list. An empty list counts as no change as well.
        EXPECT_EQ(messages::applyReply(rows, c.reply), c.changed);
        EXPECT_EQ(contents(rows), c.contents);
    }
    const V rows = messages::placeholders();
    EXPECT_EQ(
        fnd::toJson(rows[1]),
        R"({"msgTitle":"违章通知","msgType":"2","msgContent":"暂无消息","msgIssueDate":"","unreadNum":"0"})");

    // Zero and a missing count both give no text, so the caller has nothing to show; a count may
    // arrive as a number or as a string, and 12 and "12" both read "12".
    for (const auto& [unread, shown] : {std::pair<V, std::optional<std::string>>{"0", std::nullopt},
                                        {0, std::nullopt},
                                        {"12", "12"},
                                        {12, "12"},
                                        {V(), std::nullopt}})
        EXPECT_EQ(messages::unreadText(V{{"unreadNum", unread}}), shown) << fnd::toJson(unread);
}

TEST(MessageRules, CityAndBody) {
    const V profile{{"userId", "10000001"}, {"addrCity", "上海市"}};
    EXPECT_EQ(messages::city("杭州", profile), "杭州");
    // An empty city counts as none, so the profile's is used just as it is for nullopt.
    EXPECT_EQ(messages::city("", profile), "上海市");
    EXPECT_EQ(messages::city(std::nullopt, profile), "上海市");
    EXPECT_EQ(messages::city(std::nullopt, V::object()), std::nullopt);
    EXPECT_EQ(fnd::toJson(messages::summaryBody("杭州", profile)), R"({"area":"杭州","userId":"10000001"})");
    // Without a city the "area" member is left out of the body, not sent as an empty string.
    EXPECT_EQ(fnd::toJson(messages::summaryBody(std::nullopt, profile)), R"({"userId":"10000001"})");
    EXPECT_EQ(fnd::toJson(messages::summaryBody(std::nullopt, V())), "{}");
}

TEST(MessageRules, WebPageTitleAndAddress) {
    const V profile{{"userId", "10000001"}};
    struct Case {
        int kind;
        std::string city;
        V profile;
        const char* title;
        const char* address;
    };
    // Kind 0 stands for "not chosen" and becomes 3, in the title and in the address alike. An
    // unknown kind such as 7 is passed on unchanged with an empty title. A space is written as
    // %20, and a missing profile leaves "userid=" empty.
    const Case cases[] = {
        {2, "上海", profile, "违章通知", "http://h:1/msglist?type=2&userid=10000001&area=%E4%B8%8A%E6%B5%B7"},
        {0, "", profile, "活动查看", "http://h:1/msglist?type=3&userid=10000001&area="},
        {4, "New York", V(), "促销", "http://h:1/msglist?type=4&userid=&area=New%20York"},
        {7, "", profile, "", "http://h:1/msglist?type=7&userid=10000001&area="},
    };
    for (const auto& c : cases) {
        const auto page = messages::webPage(c.kind, c.city, c.profile, "h:1");
        EXPECT_EQ(page.title, c.title) << c.kind;
        EXPECT_EQ(page.address, c.address) << c.kind;
    }
}

TEST(SettingsRules, RowsForGuestsAndUsers) {
    using A = settings::RowAction;
    struct Case {
        int section, row;
        bool loggedIn, bound;
        A action;
        const char* scene;
        const char* journal;
    };
    // For a guest every row of the list leads to the login, whatever "bound" says, except 1/3,
    // which is open to all. Positions outside the list, such as 0/3 and 3/0, do nothing, for a
    // guest too. Section 2 means logout at row 1 as well.
    const Case cases[] = {
        {0, 0, false, false, A::Login, "登录", nullptr},
        {1, 2, false, true, A::Login, "登录", nullptr},
        {2, 0, false, true, A::Login, "登录", nullptr},
        {1, 3, false, false, A::PushScene, "关于我们", nullptr},
        {0, 0, true, true, A::PushScene, "车辆状态设置", nullptr},
        {0, 1, true, true, A::PushScene, "OBD设置", nullptr},
        {0, 2, true, true, A::PushScene, "提醒设置", nullptr},
        {1, 0, true, true, A::PushScene, "修改密码", nullptr},
        {1, 1, true, false, A::Bind, nullptr, nullptr},
        {1, 1, true, true, A::AlreadyBound, nullptr, nullptr},
        {1, 2, true, false, A::NotBound, nullptr, "wd0806"},
        {1, 2, true, true, A::ConfirmUnbind, nullptr, "wd0806"},
        {2, 1, true, true, A::ConfirmLogout, nullptr, "wd0808"},
        {0, 3, true, true, A::None, nullptr, nullptr},
        {3, 0, false, true, A::None, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const auto r = settings::rowAction(c.section, c.row, c.loggedIn, c.bound);
        SCOPED_TRACE(std::to_string(c.section) + "/" + std::to_string(c.row) + (c.loggedIn ? " in" : " out"));
        EXPECT_EQ(r.action, c.action);
        // A rowAction without a scene or journal code holds a null pointer, which std::string must
        // not be built from; the dash takes its place on both sides.
        EXPECT_EQ(std::string(r.scene ? r.scene : "-"), std::string(c.scene ? c.scene : "-"));
        EXPECT_EQ(std::string(r.journal ? r.journal : "-"), std::string(c.journal ? c.journal : "-"));
    }
}

TEST(SettingsRules, BindingStateUnbindBodyAndProfile) {
    // Only a "dcmNo" that is present and empty means unbound. A missing profile or a missing
    // member counts as bound.
    EXPECT_TRUE(settings::isBound(std::nullopt));
    EXPECT_TRUE(settings::isBound(V::object()));
    EXPECT_TRUE(settings::isBound(V{{"dcmNo", "969400000001"}}));
    EXPECT_FALSE(settings::isBound(V{{"dcmNo", ""}}));

    const V profile{
        {"userId", "10000001"}, {"dcmNo", "969400000001"}, {"cardNo", "898601"}, {"carNo", "沪A1"}};
    // The common members come first and "bindType" is overwritten where it stands, from "0" to
    // "1"; the profile's three members follow. "carNo" is not sent.
    EXPECT_EQ(
        fnd::toJson(settings::unbindBody(V{{"appName", "volma"}, {"bindType", "0"}}, profile)),
        R"({"appName":"volma","bindType":"1","userId":"10000001","dcmNo":"969400000001","cardNo":"898601"})");
    EXPECT_EQ(fnd::toJson(settings::unbindBody(V::object(), V())), R"({"bindType":"1"})");
    // The two members are blanked, not removed, since isBound would take a profile without "dcmNo"
    // for a bound one. The other values and the order are kept.
    EXPECT_EQ(fnd::toJson(settings::unboundProfile(profile)),
              R"({"userId":"10000001","dcmNo":"","cardNo":"","carNo":"沪A1"})");
}

TEST(SettingsRules, RemindersAndFeedbackChecks) {
    // The codes run in pairs from wd080302, on before off: switch 3 adds 2 * 3, giving 308 for on
    // and 309 for off.
    EXPECT_EQ(settings::reminderEvent(3, false), "wd080309");
    EXPECT_EQ(settings::reminderEvent(3, true), "wd080308");
    EXPECT_EQ(settings::reminderEvent(0, true), "wd080302");
    EXPECT_TRUE(settings::reminderIsOn(1));
    EXPECT_TRUE(settings::reminderIsOn(true));
    EXPECT_FALSE(settings::reminderIsOn(0));
    // A reminder that was never stored is off.
    EXPECT_FALSE(settings::reminderIsOn(V()));

    struct Case {
        std::string text, email;
        std::optional<std::string> problem;
    };
    // The text is checked before the address. Three blanks pass as text, so that case gets as far
    // as the empty address. The part after the last dot needs two to four letters: "c" and "abcde"
    // fail, "abcd" and "cn" pass. A trailing space fails as well.
    const Case cases[] = {
        {settings::kFeedbackHint, "a@b.com", "请写下您的宝贵意见"},
        {"", "a@b.com", "请写下您的宝贵意见"},
        {"   ", "", "邮箱不能为空"},
        {"好", "a@b.c", "邮箱输入错误"},
        {"好", "a@b.abcde", "邮箱输入错误"},
        {"好", "a@b.com ", "邮箱输入错误"},
        {"好", "a@b.abcd", std::nullopt},
        {"好", "wang.wei@mail.example.com.cn", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings::feedbackProblem(c.text, c.email), c.problem) << c.text << " / " << c.email;
}

}  // namespace
