/*
 * Turns booking replies into two parallel lists and booking fields into display text. Each
 * received row goes through one filter that fills the list of both kinds and, on a matching type,
 * the shown list. Switching kind rebuilds the shown list from the full one, and the paging key
 * also comes from the full one, so paging does not depend on the kind displayed.
 */
#include "dealer/MyBookingRows.h"

namespace mybookings {

namespace {

// Null, arrays and objects give "", so a malformed field shows as blank.
std::string text(const fnd::Value& booking, const char* key) {
    const fnd::Value& v = fnd::member(booking, key);
    return v.is_string() || v.is_number() || v.is_boolean() ? fnd::textOf(v) : std::string();
}

void append(Lists& lists, const fnd::Value& rows, const std::string& infoType) {
    for (const auto& row : rows) {
        if (!row.is_object()) {
            if (lists.keepOddRows) lists.allTableArr.push_back(row);
            continue;
        }
        lists.allTableArr.push_back(row);
        if (text(row, "BOOKING_TYPE") == infoType) lists.tableArr.push_back(row);
    }
}

}  // namespace

std::string shownValue(const fnd::Value& booking, int row) {
    if (row < 0 || row >= static_cast<int>(kKeys.size())) return {};
    const std::string value = text(booking, kKeys[static_cast<size_t>(row)]);
    // Without a "/" find returns npos and substr keeps the whole text; "123/456" gives "123".
    if (row == kPhoneRow) return value.substr(0, value.find('/'));
    if (row == 4) {
        if (value == "0") return "未确认";
        if (value == "1") return "已确认";
        if (value == "2") return "已作废";
    }
    // A state other than the three above also ends here and is shown as received.
    return value;
}

bool cancelActive(const fnd::Value& booking) {
    const std::string state = text(booking, "CONFIRM_STATUE");
    // A missing or unknown state leaves the button active.
    return state != "1" && state != "2";
}

void takeFirstPage(Lists& lists, const std::optional<fnd::Value>& reply, const std::string& infoType) {
    lists.tableArr.clear();
    lists.allTableArr.clear();
    if (!reply || !reply->is_object()) return;
    const fnd::Value& result = fnd::member(*reply, "result");
    if (result.is_array()) append(lists, result, infoType);
}

bool takeNextPage(Lists& lists, const std::optional<fnd::Value>& reply, const std::string& infoType) {
    // A failed request returns false with both lists untouched, so it is not mistaken for the last
    // page and the same key can be used again.
    if (!reply || !reply->is_object()) return false;
    const fnd::Value& result = fnd::member(*reply, "result");
    if (result.is_array()) append(lists, result, infoType);
    return result.is_string();
}

void chooseKind(Lists& lists, const std::string& infoType) {
    lists.tableArr.clear();
    // Rows kept through keepOddRows may be no objects, hence the check before reading the type.
    for (const auto& row : lists.allTableArr)
        if (row.is_object() && text(row, "BOOKING_TYPE") == infoType) lists.tableArr.push_back(row);
}

std::string lastId(const Lists& lists) {
    if (lists.allTableArr.empty()) return "";
    return fnd::stringMember(lists.allTableArr.back(), "REPAIR_BOOKING_ID");
}

}  // namespace mybookings
