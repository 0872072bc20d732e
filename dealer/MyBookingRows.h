#pragma once
// The member's booking lists without views: the eight rows of a booking, the cancel button's
// state, and the two lists (this kind's and both kinds', whose last row is the paging key)
// after a first page or a further page.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace mybookings {

inline constexpr std::array<const char*, 8> kLabels{"客户姓名", "车牌号码", "网店名称", "网点电话",
                                                    "确认状态", "预约单号", "备注",     "预约时间"};
inline constexpr std::array<const char*, 8> kKeys{"RESERVE_MAN", "CAR_NO",         "DLR_NAME",
                                                  "SE_HOT_LINE", "CONFIRM_STATUE", "RESERVE_ORDER_CODE",
                                                  "FAULT_DESC",  "PRE_COME_DATE"};
inline constexpr int kPhoneRow = 3;

// What row `row` of a booking shows: the phone before its first "/", the state in words, other
// values as they are (numbers as their decimal text); "" for a missing one.
std::string shownValue(const fnd::Value& booking, int row);
// The cancel button takes taps unless the dealer confirmed ("1") or voided ("2") the booking.
bool cancelActive(const fnd::Value& booking);

struct Lists {
    std::vector<fnd::Value> tableArr;     // this kind, in the order received
    std::vector<fnd::Value> allTableArr;  // both kinds
    // The older list keeps a row that is no object among all rows (never shown), so the paging
    // key after it is "".
    bool keepOddRows = false;
};
// A first page: rows (an array, or no "result") replace both lists; anything else empties them.
void takeFirstPage(Lists& lists, const std::optional<fnd::Value>& reply, const std::string& infoType);
// A further page: rows are appended; true when the service said there are no more (a text).
bool takeNextPage(Lists& lists, const std::optional<fnd::Value>& reply, const std::string& infoType);
// Another kind chosen: this kind's rows picked again from all rows, nothing asked.
void chooseKind(Lists& lists, const std::string& infoType);
// The paging key: the last received row's id as text (a number as its decimal text), "" when
// there is none or the last row is no object.
std::string lastId(const Lists& lists);

}  // namespace mybookings
