#pragma once
// What the points pages compute, without views: the head's avatar and name, the sign-in
// count-up, a task row's points text and tick, a ranking row's name and the own-rank bar, the
// history's page counter, and how a reply of the points messages is read.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace points {

inline constexpr const char* kTitle = "我的蓝币";
inline constexpr const char* kSignInNotification = "singin";
inline constexpr int kSignInCount = 10;
inline constexpr const char* kInviteTaskId = "1005";
inline constexpr const char* kInvitePoints = "+N/5";
inline constexpr const char* kAlreadySigned = "你今日已签到了";
inline constexpr const char* kFailedTitle = "获取数据失败";
inline constexpr const char* kRankFormat = "你当前的排名是:%@";
inline constexpr const char* kNoRank = "--";
inline constexpr const char* kPageRows = "10";
inline constexpr const char* kDefaultAvatar = "a00";

// "headImg", or "a00" when it is empty.
std::string avatarName(const fnd::Value& record);
// The points head: empty when "custName" is empty, else the nickname.
std::string headName(const fnd::Value& profile);
// A ranking row: the nickname; without one the owner's name, its second character masked when
// it is longer than two UTF-16 units (a surrogate pair is masked whole, never split).
std::string rankName(const fnd::Value& record);
std::string maskSecond(std::string_view name);
// The shown total read as an integer (0 when it does not start with one) plus the sign-in's 10,
// without overflow (the sum stops at the largest 64-bit integer).
std::string countUp(std::string_view shown);
// "+N/5" for the invitation task, else "+" and "taskPoint".
std::string taskPointText(const fnd::Value& record);
bool isComplete(const fnd::Value& record);
// "rankNum", or "--" when it is missing or empty.
std::string ownRank(const fnd::Value& reply);
// "你当前的排名是:" and the own rank.
std::string rankText(const fnd::Value& reply);

// A reply of the points messages: the object when its "errCode" is the text "0".
std::optional<fnd::Value> okReply(std::string_view body);
// Its "listInfo" records that are objects, in order.
fnd::Value records(const fnd::Value& reply);
// Puts the profile's "userId" into a request body, only where the profile holds it as a text.
void copyUserId(const fnd::Value& profile, fnd::Value& body);

// The history's page counter: the last page asked for and not given back. A further page raises
// it; an empty page or any failure lowers it, so the next pull asks the same page again.
struct HistoryPages {
    int pageNum = 1;
    std::string next() { return std::to_string(++pageNum); }
    void giveBack() { --pageNum; }
};

}  // namespace points
