#pragma once
// The booking slot page's model: the 18 slots of a day from the service's rows, their places
// on the page, their images, the text handed back for a slot and the refusal texts.

#include <optional>
#include <string>
#include <vector>

#include "dealer/DealerRequests.h"
#include "foundation/Value.h"
#include "ui/Geometry.h"

namespace bookingslots {

inline constexpr int kSlotCount = 18;
inline constexpr int kFirstTag = 200;

inline constexpr const char* kTitle = "预约时间";
inline constexpr const char* kOkButton = "确定";
// The service's refusals the page knows, and what it shows for them.
inline constexpr const char* kServiceNoDate = "预约日期不能为空！";
inline constexpr const char* kServiceNotAfterToday = "预约失败！只能预约今天以后的工位！";
inline constexpr const char* kNoDealer = "请确认专营店已选择";
inline constexpr const char* kOnlyAfterToday = "对不起，只能预约今天以后的工位，请重新选择时间";
inline constexpr const char* kNoData = "获取服务数据失败";

struct Slot {
    bool free = false;                     // PREFLAG "1"
    std::optional<std::string> beginTime;  // BEGINTIME; a slot without one cannot be handed back
};

// Slot i from row i. Missing rows, and rows that are no objects, are taken slots without a
// time.
std::vector<Slot> slotsFrom(const fnd::Value& stationArr);

// The button of slot i: three to a line, 80 x 85 points.
ui::Rect slotFrame(int index);
// The normal image of a free slot, and the pressed image of a taken one.
std::string freeImageName(int index);
std::string takenImageName(int index);

// What the page hands back for a slot: the day, a blank, the start time and ":00".
std::string answerText(const std::string& date, const std::string& beginTime);

// A reply judged: the slot rows, or the text of the refusal alert.
struct SlotReply {
    std::optional<fnd::Value> stationArr;
    std::string refusal;
};
SlotReply judgeSlotReply(const DealerRequests::Reply& reply);

// The alert text for a service's "errormessage" (compared whole).
std::string refusalText(const std::string& errorMessage);

}  // namespace bookingslots
