#pragma once
// What the home page decides about the user's city and the daily reminder without views: the
// city a reverse geocoding gives, the 104/12 parameters, whether a reply shows an alert (and
// which), and what each of the alert's buttons does. The page only carries these out.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "connection/AppKeys.h"
#include "foundation/Value.h"

namespace home {

// The city of a reverse geocoding: the empty text after an error; nothing when the geocoder
// named no city; else the name cut at its first "市".
std::optional<std::string> cityFromGeocode(const std::string& city, int errorCode);

// The 104/12 parameters in their fixed order; the first missing value ends the list. Logged
// in, "userId" and "cardNo" come from the profile (missing there: missing); logged out they
// are empty texts.
fnd::Value reminderParams(bool loggedIn, const std::optional<fnd::Value>& profile,
                          const std::string& versionNo, const std::optional<std::string>& area);

// The four kinds of reminder, by "typeId" 1 to 4.
struct ReminderKind {
    int typeId;
    const char* switchKey;  // a number; 0 or missing: off
    const char* dayKey;     // the UTC day of the last "取消"
    const char* actionTitle;
    int firstJournal;  // "取消" writes sy<firstJournal>, the next two buttons the next numbers
};
inline constexpr std::array<ReminderKind, 4> kReminderKinds = {{
    {1, appkeys::kUpdataVersionWarnning, appkeys::kUpdataVersionWarnningTime, "升级", 29},
    {2, appkeys::kActivityWarnning, appkeys::kActivityWarnningTime, "立即查看", 32},
    {3, appkeys::kVolationWarnning, appkeys::kVolationWarnningTime, "立即查看", 35},
    {4, appkeys::kFlowWarnning, appkeys::kFlowWarnningTime, "立即查看", 38},
}};
inline constexpr int kReminderFirstTag = 6000;
inline constexpr const char* kReminderCancel = "取消";
inline constexpr const char* kReminderNever = "不再提醒";
inline constexpr const char* kLoginFirstTitle = "请先登录";

// The kind of a 104/12 reply: "errCode" "0" and a "typeId" that reads as 1 to 4.
const ReminderKind* reminderKind(const std::optional<fnd::Value>& reply);
// "yyyy-MM-dd" of the UTC day of `now`.
std::string reminderDay(double now);

struct ReminderAlert {
    int tag = 0;
    std::string title;
    std::vector<std::string> buttons;
    std::optional<std::string> downloadUrl;  // the version reminder's "msgUrl"
};
// The alert a reply shows, given the stored switch of its kind and day key; nothing when the
// reply names no kind, the switch is off or the kind was dismissed today.
std::optional<ReminderAlert> reminderAlert(const std::optional<fnd::Value>& reply, long switchValue,
                                           const std::string& storedDay, const std::string& today);

// What a button of a reminder alert does.
enum class ReminderAction {
    RecordDay,  // "取消": the day key gets today
    SwitchOff,  // "不再提醒": the switch gets the number 0
    OpenUrl,    // "升级": the download address goes to the system
    Push,       // "立即查看": the scene, behind the login gate when `needsLogin`
};
struct ReminderPress {
    std::string journal;
    ReminderAction action = ReminderAction::RecordDay;
    std::string key;  // RecordDay, SwitchOff
    std::string scene;
    bool needsLogin = false;
};
// Nothing for a tag outside 6000 to 6003 or a button index outside 0 to 2.
std::optional<ReminderPress> reminderPress(long tag, long buttonIndex);

}  // namespace home
