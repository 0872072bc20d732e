/*
 * Builds HTML pages from the world and the request's query, and decides whether a message counts
 * as read. The message list collects a user's messages and records marks for them within one world
 * edit; messageRead() later finds those marks by comparing whole values. Text from the world or
 * the query is escaped before it enters a page.
 */
#include "service/MemberPages.h"

#include "foundation/Text.h"

namespace sim {

namespace {

// Indexed by message kind minus one, so the order matters.
constexpr const char* kKinds[] = {"系统消息", "违章通知", "活动", "促销"};

// A missing parameter and an empty one look the same to callers.
std::string param(const Query& query, const char* name) {
    auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
}

// What marks one message read: its owner, kind and title.
fnd::Value readMark(const std::string& userId, const fnd::Value& message) {
    // Date and content are not part of the mark, so two messages of one user with the same kind
    // and title become read together.
    return fnd::Value{{"userId", userId},
                      {"msgType", fnd::stringMember(message, "msgType")},
                      {"msgTitle", fnd::stringMember(message, "msgTitle")}};
}

// The title is escaped here, but `body` goes in as markup: callers escape the texts inside it.
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width\">\n<title>" +
           escapeHtml(title) + "</title></head>\n<body>\n<h2>" + escapeHtml(title) + "</h2>\n" + body +
           "</body></html>\n";
}

ContentServer::Answer html(std::string body) {
    return {200, std::move(body), "text/html; charset=UTF-8"};
}

}  // namespace

// Works byte by byte, which leaves UTF-8 text whole because its multi-byte characters contain no
// ASCII bytes. "a<b" becomes "a&lt;b"; escaping that again would give "a&amp;lt;b", so each text
// goes through once.
std::string escapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool messageRead(const fnd::Value& data, const std::string& userId, const fnd::Value& message) {
    if (fnd::stringMember(message, "read") == "1") return true;
    const fnd::Value mark = readMark(userId, message);
    for (const auto& r : fnd::member(data, "readMessages"))
        if (r == mark) return true;
    return false;
}

ContentServer::Answer messageListPage(World& world, const Query& query) {
    const std::string type = param(query, "type"), userId = param(query, "userid");
    // The number only picks the heading: "2" gives kKinds[1], while "7" gets the general title.
    // Messages are matched on the text of `type`.
    const int kind = fnd::intValue(type);
    const std::string title = kind >= 1 && kind <= 4 ? kKinds[kind - 1] : "消息列表";
    std::string items;
    // Listing and marking share one edit, which also meets messageRead's need for the world's
    // lock. A message already read gets no second mark, so reloading the page does not grow
    // "readMessages".
    world.edit([&](fnd::Value& data) {
        // Without a user nothing is listed or marked, and the page says there are no messages.
        if (userId.empty()) return 0;
        for (const auto& m : fnd::member(data, "messages")) {
            if (fnd::stringMember(m, "userId") != userId || fnd::stringMember(m, "msgType") != type) continue;
            items += "<li><b>" + escapeHtml(fnd::stringMember(m, "msgTitle")) + "</b> " +
                     escapeHtml(fnd::stringMember(m, "msgIssueDate")) + "<br>" +
                     escapeHtml(fnd::stringMember(m, "msgContent")) + "</li>\n";
            // The list shows the message: it is read from now on.
            if (!messageRead(data, userId, m)) data["readMessages"].push_back(readMark(userId, m));
        }
        return 0;
    });
    return html(page(title, items.empty() ? "<p>暂无消息</p>\n" : "<ul>\n" + items + "</ul>\n"));
}

ContentServer::Answer topUpPage(const Query& query) {
    // The card number is only displayed, never looked up; an empty one shows as unknown.
    const std::string card = param(query, "cardNo");
    std::string body = "<p>流量卡号：" + escapeHtml(card.empty() ? "未知" : card) + "</p>\n" +
                       "<p>请选择充值套餐：</p>\n<ul>\n<li>100M 10元</li>\n<li>500M 30元</li>\n"
                       "<li>1G 50元</li>\n</ul>\n";
    return html(page("流量充值", body));
}

}  // namespace sim
