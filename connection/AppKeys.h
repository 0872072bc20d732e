#pragma once
// User-defaults keys more than one part of the app reads or writes: the home grid's menu and the
// shell's first-start mark, the four reminder switches (the settings page flips them, the home
// page asks them, the shell turns them on at the first start) with the day each was last put
// off, and the mark of a bound unit (the binding page sets it, the settings page's unbinding
// removes it).

namespace appkeys {

// The names of the home grid's tiles in their order; the shell writes the first start's.
inline constexpr const char* kMainMenu = "MAIN_MENU";
// Present once the shell has written the first start's menu and switches.
inline constexpr const char* kSuspenMenu = "SUSPEN_MENU";
// A number; 0 or missing: off.
inline constexpr const char* kUpdataVersionWarnning = "updataVersionWarnning";
inline constexpr const char* kActivityWarnning = "activityWarnning";
inline constexpr const char* kVolationWarnning = "volationWarnning";
inline constexpr const char* kFlowWarnning = "flowWarnning";
// The UTC day of the last "取消" of each reminder.
inline constexpr const char* kUpdataVersionWarnningTime = "updataVersionWarnningTime";
inline constexpr const char* kActivityWarnningTime = "activityWarnningTime";
inline constexpr const char* kVolationWarnningTime = "volationWarnningTime";
inline constexpr const char* kFlowWarnningTime = "flowWarnningTime";
// "1" once a unit is bound.
inline constexpr const char* kDcm = "DCM";

}  // namespace appkeys
