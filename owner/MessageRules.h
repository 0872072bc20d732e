#pragma once
// What the message centre and its web pages compute, without views: the four kinds with their
// placeholder summaries, a summary reply stored by kind, the summary request's body and the
// address of a kind's message list on the member web host.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace messages {

inline constexpr int kKindCount = 4;
// Row order = "msgType" - 1; each name is also the row's icon and its web page's title.
inline constexpr const char* kKinds[kKindCount] = {"系统消息", "违章通知", "活动", "促销"};
inline constexpr const char* kNoMessage = "暂无消息";
inline constexpr const char* kCentreTitle = "消息中心";
inline constexpr const char* kActivityTitle = "活动查看";
inline constexpr int kActivityKind = 3;
inline constexpr const char* kDotImage = "红点ztq";

// The four placeholder summaries in row order.
fnd::Value placeholders();
// Stores each record of a reply with "errCode" "0" at its kind's place ("msgType" by its integer
// value; a later record of a kind wins). False, rows untouched, when the reply fails, has no
// records, or none of them has a kind 1 to 4; records that are not objects are skipped.
bool applyReply(fnd::Value& rows, std::string_view body);
// The unread count to show, or nothing when the summary's "unreadNum" is 0.
std::optional<std::string> unreadText(const fnd::Value& summary);

// The city sent and handed on: the home page's city unless absent or empty, else the profile's
// "addrCity"; nothing when neither has one.
std::optional<std::string> city(const std::optional<std::string>& homeCity, const fnd::Value& profile);
// {"area": city, "userId": the profile's}, each only when present.
fnd::Value summaryBody(const std::optional<std::string>& city, const fnd::Value& profile);

// A kind's web page: its title and the address of its message list.
struct WebPage {
    int type = kActivityKind;
    std::string title;
    std::string address;
};
// Kind 0 (not set) shows the activities under "活动查看"; kinds outside 1 to 4 keep their number
// and have no title. User id and city are escaped by the URL-illegal rule; missing ones are empty.
WebPage webPage(int msgType, const std::string& city, const fnd::Value& profile, const std::string& host);

}  // namespace messages
