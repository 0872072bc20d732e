/*
 * Turns message-centre data into rows, request fields and web addresses, holding nothing between
 * calls. The row array starts in placeholders(), and applyReply() then overwrites it in place, one
 * slot for each kind. city() picks the city that the caller can hand on to summaryBody() and
 * webPage().
 */
#include "owner/MessageRules.h"

#include "foundation/Format.h"
#include "foundation/Text.h"
#include "owner/PointsRules.h"

namespace messages {

fnd::Value placeholders() {
    fnd::Value rows = fnd::Value::array();
    for (int i = 0; i < kKindCount; ++i)
        rows.push_back({{"msgTitle", kKinds[i]},
                        {"msgType", std::to_string(i + 1)},
                        {"msgContent", kNoMessage},
                        {"msgIssueDate", ""},
                        {"unreadNum", "0"}});
    return rows;
}

bool applyReply(fnd::Value& rows, std::string_view body) {
    auto reply = points::okReply(body);
    // The size test guards the index below: with at least four rows, kind - 1 is in range for each
    // accepted kind.
    if (!reply || !rows.is_array() || rows.size() < kKindCount) return false;
    bool changed = false;
    for (const auto& record : points::records(*reply)) {
        const int kind = fnd::intValue(fnd::member(record, "msgType"));
        if (kind < 1 || kind > kKindCount) continue;
        // The whole record replaces the row, so nothing of the placeholder is merged in. A record
        // with "msgType" "3" lands in rows[2].
        rows[static_cast<size_t>(kind - 1)] = record;
        changed = true;
    }
    return changed;
}

std::optional<std::string> unreadText(const fnd::Value& summary) {
    const fnd::Value& unread = fnd::member(summary, "unreadNum");
    if (fnd::intValue(unread) == 0) return std::nullopt;
    return fnd::textOf(unread);
}

std::optional<std::string> city(const std::optional<std::string>& homeCity, const fnd::Value& profile) {
    if (homeCity && !homeCity->empty()) return homeCity;
    const std::string own = fnd::stringMember(profile, "addrCity");
    if (own.empty()) return std::nullopt;
    return own;
}

fnd::Value summaryBody(const std::optional<std::string>& city, const fnd::Value& profile) {
    fnd::Value body = fnd::Value::object();
    if (city) body["area"] = *city;
    points::copyUserId(profile, body);
    return body;
}

WebPage webPage(int msgType, const std::string& city, const fnd::Value& profile, const std::string& host) {
    WebPage page;
    // Kind 0 asks for list 3 but keeps its own title, so the title below has to be chosen by
    // msgType; page.type could no longer tell 0 from 3.
    page.type = msgType == 0 ? kActivityKind : msgType;
    if (msgType == 0)
        page.title = kActivityTitle;
    else if (msgType >= 1 && msgType <= kKindCount)
        page.title = kKinds[msgType - 1];
    page.address = "http://" + host +
                   fnd::format("/msglist?type=%d&userid=%@&area=%@", page.type,
                               fnd::percentEscapeUrlIllegal(fnd::stringMember(profile, "userId")),
                               fnd::percentEscapeUrlIllegal(city));
    return page;
}

}  // namespace messages
