#pragma once
// One booking box of the older booking list without views: the nine captions and the values
// beside them, whether the box carries a cancel button, and every frame of the box, which grows
// with the remark measured in the 16-point font within 175 x 300 at character wraps.

#include <array>
#include <string>

#include "foundation/Value.h"
#include "ui/Geometry.h"

namespace olderbookings {

inline constexpr std::array<const char*, 9> kCaptions{
    "客户姓名:", "业务类型:", "车牌号码:", "网点名称:", "网点电话:",
    "确认状态:", "预约单号:", "备注:",     "预约时间:"};
inline constexpr int kPhoneIndex = 4, kRemarkIndex = 7, kTimeIndex = 8;
inline constexpr double kFontSize = 16;
inline constexpr double kRemarkMaxWidth = 175, kRemarkMaxHeight = 300;
inline constexpr double kPhonePitch = 9.5;  // the phone picture moves this far per shown character

// The value beside caption `index`: the kind as "维修" ("2") or "保养" (anything else), the
// phone before its first "/", the state as "未确认", "已确认", "已作废" or "" for any other;
// other values as they came (numbers as their decimal text); "" for a missing one.
std::string valueText(const fnd::Value& booking, int index);
// Only an unconfirmed booking ("0") can be cancelled here.
bool hasCancel(const fnd::Value& booking);

// The remark's size as the box shows it: measured, at most 175 x 300.
ui::Size remarkSize(const std::string& remark);

struct BoxFrames {
    ui::Rect container;    // in the row
    ui::Rect remark;       // the remark value, in the container
    ui::Rect timeCaption;  // "预约时间:"
    ui::Rect timeValue;
    ui::Rect leftPicture;  // the two pictures either side of the cancel button
    ui::Rect rightPicture;
    ui::Rect cancelButton;
    double rowHeight = 0;
};
// The frames of a box whose remark measured `remark` (a height over 300 counts as 300).
BoxFrames boxFrames(ui::Size remark);
// Caption `index` (0..8) and the value beside it for indexes 0..6 and 8, in the container.
ui::Rect captionFrame(int index, double remarkHeight);
ui::Rect valueFrame(int index, double remarkHeight);
// Where the phone picture sits in the phone value.
ui::Rect phonePictureFrame(const std::string& shownNumber);

}  // namespace olderbookings
