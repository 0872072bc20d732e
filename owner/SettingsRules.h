#pragma once
// What the settings pages decide, without views: what a row of the settings list does for a
// guest or a logged-in user with or without a bound unit, the unbinding body and the profile it
// leaves, the reminder switches' keys and events, and the feedback form's checks.

#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace settings {

inline constexpr const char* kSceneId = "系统设置";
inline constexpr const char* kBindSegue = "BOUND_DCM";
inline constexpr const char* kLoginScene = "登录";
inline constexpr const char* kAboutScene = "关于我们";
inline constexpr const char* kRemindersScene = "提醒设置";
inline constexpr const char* kFeedbackScene = "意见反馈";
inline constexpr int kUnbindAlertTag = 1005;
inline constexpr int kLogoutAlertTag = 1001;

enum class RowAction {
    None,
    PushScene,      // the row's scene
    Login,          // the login scene instead
    Bind,           // the segue to the binding page
    AlreadyBound,   // "您已经绑定Movaro" / "请先解除绑定"
    NotBound,       // "您还没绑定OBD"
    ConfirmUnbind,  // tag 1005
    ConfirmLogout,  // tag 1001
};
struct Row {
    RowAction action = RowAction::None;
    const char* scene = nullptr;    // for PushScene
    const char* journal = nullptr;  // written before the action, when any
};
// The rows by section: 0 the car ("车辆状态设置", "OBD设置", "提醒设置"), 1 the account
// ("修改密码", bind, unbind, "关于我们"), 2 logout. Only "关于我们" needs no login.
Row rowAction(int section, int row, bool loggedIn, bool bound);
// The captions of the rows, by section.
const std::vector<std::vector<std::string>>& rowCaptions();

// Bound unless the profile's "dcmNo" is the empty text (a missing profile or key counts as bound).
bool isBound(const std::optional<fnd::Value>& profile);
// The template with "userId", "dcmNo", "cardNo" from the profile (each only when present) and
// "bindType" "1".
fnd::Value unbindBody(const fnd::Value& requestTemplate, const fnd::Value& profile);
// The profile after an unbinding: "dcmNo" and "cardNo" empty, every other value kept.
fnd::Value unboundProfile(const fnd::Value& profile);

// The reminder switches: outlet, caption and user-defaults key, in the home page's kind order.
struct Reminder {
    const char* outlet;
    const char* caption;
    const char* key;
};
inline constexpr int kReminderCount = 4;
extern const Reminder kReminders[kReminderCount];
// The journal event of switch `index` turned on or off.
std::string reminderEvent(int index, bool on);
// On when the integer value under the key is not 0; a missing key reads as off.
bool reminderIsOn(const fnd::Value& stored);

// The feedback form's checks in order: the alert title that stops the sending, or nothing.
inline constexpr const char* kFeedbackHint = "请写下您的宝贵意见";
std::optional<std::string> feedbackProblem(const std::string& text, const std::string& email);

}  // namespace settings
