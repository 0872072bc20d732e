/*
 * Reads loosely typed replies and profiles and turns them into display texts, without keeping
 * state. A reply body goes through okReply() first; records() then takes the list out of the
 * accepted object, and the text functions format single records. Empty fields are replaced by
 * defaults here, so pages need no checks of their own for them.
 */
#include "owner/PointsRules.h"

#include <limits>
#include <string>

#include "foundation/Format.h"
#include "foundation/Text.h"

namespace points {

namespace {

std::string text(const fnd::Value& record, std::string_view key) {
    return fnd::stringMember(record, key);
}

}  // namespace

std::string avatarName(const fnd::Value& record) {
    const std::string name = text(record, "headImg");
    return name.empty() ? kDefaultAvatar : name;
}

std::string headName(const fnd::Value& profile) {
    return text(profile, "custName").empty() ? std::string() : text(profile, "nickName");
}

std::string maskSecond(std::string_view name) {
    // Short names return unmasked, which also guarantees that units[0] and units[1] exist below.
    if (fnd::utf16Length(name) <= 2) return std::string(name);
    std::u16string units = fnd::toUtf16(name);
    // The character that holds unit 1: the second one, or the first when it is a pair.
    size_t start = 1, length = 1;
    // A unit from 0xD800 to 0xDBFF opens a surrogate pair. "ABCD" becomes "A*CD"; a pair followed
    // by "AB" becomes "*AB", as the pair holds units 0 and 1; "A", a pair and "B" become "A*B".
    if (units[0] >= 0xD800 && units[0] <= 0xDBFF)
        start = 0, length = 2;
    else if (units[1] >= 0xD800 && units[1] <= 0xDBFF && units.size() > 2)
        length = 2;
    units.replace(start, length, u"*");
    return fnd::fromUtf16(units);
}

std::string rankName(const fnd::Value& record) {
    const std::string nick = text(record, "nickName");
    return nick.empty() ? maskSecond(text(record, "custName")) : nick;
}

std::string countUp(std::string_view shown) {
    // Read wide and added without overflow: a total near the integer limit still counts up.
    const long long total = fnd::longLongValue(shown);
    // The limit is tested before adding, because signed overflow is undefined. A shown "95" gives
    // "105".
    const long long sum = total > std::numeric_limits<long long>::max() - kSignInCount
                              ? std::numeric_limits<long long>::max()
                              : total + kSignInCount;
    return std::to_string(sum);
}

std::string taskPointText(const fnd::Value& record) {
    if (text(record, "taskId") == kInviteTaskId) return kInvitePoints;
    return fnd::format("+%@", text(record, "taskPoint"));
}

bool isComplete(const fnd::Value& record) {
    return fnd::intValue(fnd::member(record, "isComplete")) == 1;
}

std::string ownRank(const fnd::Value& reply) {
    std::string rank = text(reply, "rankNum");
    return rank.empty() ? std::string(kNoRank) : rank;
}

std::string rankText(const fnd::Value& reply) {
    return fnd::format(kRankFormat, ownRank(reply));
}

std::optional<fnd::Value> okReply(std::string_view body) {
    auto parsed = fnd::parseJson(body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const fnd::Value& code = fnd::member(*parsed, "errCode");
    // The type test comes first because only a text can be read as a string; a numeric 0 counts as
    // a refusal.
    if (!code.is_string() || code.get<std::string>() != "0") return std::nullopt;
    return parsed;
}

void copyUserId(const fnd::Value& profile, fnd::Value& body) {
    // The test also makes sure the key exists before the profile is indexed. Otherwise the body
    // stays unchanged.
    if (fnd::member(profile, "userId").is_string()) body["userId"] = profile["userId"];
}

fnd::Value records(const fnd::Value& reply) {
    fnd::Value out = fnd::Value::array();
    const fnd::Value& list = fnd::member(reply, "listInfo");
    // The result is an array in either case, so callers can loop over it without checking.
    if (!list.is_array()) return out;
    for (const auto& r : list)
        if (r.is_object()) out.push_back(r);
    return out;
}

}  // namespace points
