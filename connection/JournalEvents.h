#pragma once
// Usage-journal event codes. Two letters name the tab or area, then two digits per level of
// page and control, so a code's prefix names its parent ("wd08" settings, "wd0801" its row to
// the vehicle-status settings, "wd080101" a switch there). Pages pass these to
// writeJournal::writeJournalWithFirstNo; the service reads them as they are written here.

#include <cstdio>
#include <string>

namespace journal {

// Home tab (HomePageViewController, OpenViewController, the tab pages coming into view).
inline constexpr const char* kHomeAppear = "sy01";
inline constexpr const char* kHomeRefresh = "sy02";
inline constexpr const char* kHomeLeftBarButton = "sy03";
inline constexpr const char* kHomeRightBarButton = "sy04";
inline constexpr const char* kHomeButton = "sy05";
inline constexpr const char* kHomeTileAdded = "sy06";
inline constexpr const char* kHomeTabAppear = "sy25";
inline constexpr const char* kCarTabAppear = "sy26";
inline constexpr const char* kQueryTabAppear = "sy27";
inline constexpr const char* kMineTabAppear = "sy28";
inline constexpr const char* kLaunchUpdateAlertButton = "sy31";

// Shared by the helpers below: a prefix and a two-digit number.
inline std::string codeWithNumber(const char* prefix, int number) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", number);
    return std::string(prefix) + digits;
}
// A home menu tile touched: sy07 for the first of the 18 menu names up to sy24.
inline std::string homeTile(int index) {
    return codeWithNumber("sy", 7 + index);
}
// A button of one of the home page's alerts, sy29 to sy40.
inline std::string homeAlertButton(int number) {
    return codeWithNumber("sy", number);
}

// Car tab (爱车).
inline constexpr const char* kCarAppear = "ac01";
inline constexpr const char* kCarRescue = "ac02";
// The car menu's rows: ac03 to ac07.
inline std::string carRow(int index) {
    return codeWithNumber("ac", 3 + index);
}
inline constexpr const char* kStatusBack = "ac0401";
inline constexpr const char* kStatusRefresh = "ac0402";
inline constexpr const char* kStatusSegment0 = "ac0403";
inline constexpr const char* kStatusSegment1 = "ac0404";
inline constexpr const char* kStatusSegment2 = "ac0405";
inline constexpr const char* kFindCarBack = "ac0501";
inline constexpr const char* kFindCarRefresh = "ac0502";
inline constexpr const char* kFindCarRemarks = "ac0503";
inline constexpr const char* kRemarksRemember = "ac050301";
inline constexpr const char* kRouteBack = "ac0601";
inline constexpr const char* kRouteRightButton = "ac0602";
inline constexpr const char* kRouteSearchEnded = "ac0603";
inline constexpr const char* kRouteStart = "ac0604";
inline constexpr const char* kParkingBack = "ac0701";
inline constexpr const char* kParkingStart = "ac0702";
inline constexpr const char* kRescueLoaded = "ac08";
inline constexpr const char* kRescueBack = "ac0801";
inline constexpr const char* kRescueDealerCheck = "ac0802";
inline constexpr const char* kRescueRow = "ac0803";

// Mine tab (我的).
inline constexpr const char* kMineAppear = "wd01";
inline constexpr const char* kPersonInfo = "wd02";
inline constexpr const char* kPersonInfoBack = "wd0201";
inline constexpr const char* kPersonInfoSave = "wd0202";
inline constexpr const char* kMoney = "wd03";
inline constexpr const char* kTaskBack = "wd0301";
inline constexpr const char* kTaskSignIn = "wd0302";
inline constexpr const char* kMoneySegment0 = "wd0303";
inline constexpr const char* kMoneySegment1 = "wd0304";
inline constexpr const char* kMoneySegment2 = "wd0305";
inline constexpr const char* kTaskExplain = "wd0306";
inline constexpr const char* kMyAppoint = "wd04";
inline constexpr const char* kMyAppointRow0 = "wd0401";
inline constexpr const char* kMyAppointRow1 = "wd0402";
inline constexpr const char* kActivity = "wd05";
inline constexpr const char* kActivityBack = "wd0501";
inline constexpr const char* kNewsCenter = "wd06";
inline constexpr const char* kNewsCenterBack = "wd0601";
// The message centre's rows: wd0602 to wd0605.
inline std::string newsCenterRow(int index) {
    return codeWithNumber("wd06", 2 + index);
}
inline constexpr const char* kOpinionBack = "wd0701";
inline constexpr const char* kOpinionCall = "wd0702";
inline constexpr const char* kOpinionSend = "wd0703";
inline constexpr const char* kSettings = "wd08";
inline constexpr const char* kSettingsUnbindRow = "wd0806";
inline constexpr const char* kSettingsLogoutRow = "wd0808";
inline constexpr const char* kUnbindConfirmed = "wd080601";
inline constexpr const char* kUnbindCancelled = "wd080602";
inline constexpr const char* kLogoutCancelled = "wd080801";
inline constexpr const char* kLogoutConfirmed = "wd080802";
inline constexpr const char* kCarStatusSettings = "wd0801";
// The vehicle-status settings' four switches, on and off: wd080101 to wd080108.
inline std::string carStatusSwitch(int index) {
    return codeWithNumber("wd0801", 1 + index);
}
inline constexpr const char* kUnitSettings = "wd0802";
inline constexpr const char* kUnitSettingsSecondNo = "4";
inline constexpr const char* kUnitSettingsSubmit = "wd080201";
inline constexpr const char* kUnitPasswordSubmit = "wd080202";
inline constexpr const char* kWarningSettings = "wd0803";
inline constexpr const char* kWarningSettingsBack = "wd080301";
// The warning settings' four switches, on and off: wd080302 to wd080309.
inline std::string warningSwitch(int index) {
    return codeWithNumber("wd0803", 2 + index);
}
inline constexpr const char* kPasswordChange = "wd0804";
inline constexpr const char* kPasswordChangeSend = "wd080401";
inline constexpr const char* kBindUnit = "wd0805";
inline constexpr const char* kBindUnitScan = "wd080501";
inline constexpr const char* kBindUnitBind = "wd080502";
// Written at the end of the bind action, with the second number "1".
inline constexpr const char* kBindUnitDone = "101";
inline constexpr const char* kBindUnitDoneSecondNo = "1";
inline constexpr const char* kAbout = "wd0807";
inline constexpr const char* kAboutBack = "wd080701";
// Written after kAbout, with the second number "9".
inline constexpr const char* kAboutVersion = "102";
inline constexpr const char* kAboutVersionSecondNo = "9";

// Booking and query tab (预约查询).
inline constexpr const char* kQueryAppear = "yy01";
inline constexpr const char* kSchedule = "yy02";
inline constexpr const char* kScheduleBack = "yy0201";
inline constexpr const char* kScheduleBook = "yy0202";
inline constexpr const char* kMaintainQuery = "yy03";
inline constexpr const char* kMaintainSegment0 = "yy0301";
inline constexpr const char* kMaintainSegment1 = "yy0302";
inline constexpr const char* kMaintainBack = "yy0303";
inline constexpr const char* kAppointBook = "yy0304";
inline constexpr const char* kViolationQuery = "yy04";
inline constexpr const char* kViolationBack = "yy0401";
inline constexpr const char* kViolationSubmit = "yy0402";
inline constexpr const char* kDealerQuery = "yy05";
inline constexpr const char* kDealerCity = "yy0501";
inline constexpr const char* kDealerBack = "yy0502";
inline constexpr const char* kDealerSearch = "yy0503";
inline constexpr const char* kDealerAddress = "yy0504";
inline constexpr const char* kDealerPhone = "yy0505";
inline constexpr const char* kFlowQuery = "yy06";
inline constexpr const char* kFlowBack = "yy0601";
inline constexpr const char* kFlowTopUp = "yy0602";

// Trip analysis, the statistics container, week and month statistics.
inline constexpr const char* kTravelAnalysis = "xc01";
inline constexpr const char* kTravelBack = "xc02";
inline constexpr const char* kTravelShare = "xc03";
inline constexpr const char* kTravelWeekParent = "xc05";
// The trip-analysis cells: xc06 to xc08.
inline std::string travelCell(int index) {
    return codeWithNumber("xc", 6 + index);
}
inline constexpr const char* kStatisticsLoaded = "ls01";
inline constexpr const char* kStatisticsBack = "ls02";
inline constexpr const char* kStatisticsShare = "ls03";
// The statistics segment: ls05 to ls07.
inline std::string statisticsSegment(int index) {
    return codeWithNumber("ls", 5 + index);
}
// The day statistics cells: ls08 to ls10.
inline std::string dayCell(int index) {
    return codeWithNumber("ls", 8 + index);
}
inline constexpr const char* kWeek = "zb01";
inline constexpr const char* kWeekScrolled = "zb05";
// The week statistics cells: zb06 to zb08.
inline std::string weekCell(int index) {
    return codeWithNumber("zb", 6 + index);
}
inline constexpr const char* kMonth = "yb01";
inline constexpr const char* kMonthScrolled = "yb05";
// The month statistics cells: yb06 to yb08.
inline std::string monthCell(int index) {
    return codeWithNumber("yb", 6 + index);
}

}  // namespace journal
