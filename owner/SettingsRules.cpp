/*
 * Turns what the settings pages know, such as a login flag, a profile or a stored value, into an
 * action, a request body or a text. The functions keep no state between calls and leave showing,
 * sending and storing to the caller. rowAction and rowCaptions describe the same sections and rows
 * by position, so a row added to one must be added to the other.
 */
#include "owner/SettingsRules.h"

#include "connection/AppKeys.h"
#include "connection/JournalEvents.h"
#include "connection/writeJournal.h"

namespace settings {

const Reminder kReminders[kReminderCount] = {
    {"updateVersion", "新版本提醒", appkeys::kUpdataVersionWarnning},
    {"activityNotification", "活动提醒", appkeys::kActivityWarnning},
    {"voilationNotification", "违章提醒", appkeys::kVolationWarnning},
    {"flowwarnningNotification", "流量提醒", appkeys::kFlowWarnning},
};

// The order of checks matters: the about row is answered before the login check, unknown rows do
// nothing, and a guest gets the login scene for all others. Section 1, row 2 gives Login for a
// guest, ConfirmUnbind for a bound user and NotBound otherwise.
Row rowAction(int section, int row, bool loggedIn, bool bound) {
    if (section == 1 && row == 3) return {RowAction::PushScene, kAboutScene};
    const bool known =
        (section == 0 && row >= 0 && row <= 2) || (section == 1 && row >= 0 && row <= 2) || section == 2;
    if (!known) return {};
    if (!loggedIn) return {RowAction::Login, kLoginScene};
    static const char* const kCarScenes[] = {"车辆状态设置", "OBD设置", kRemindersScene};
    // The row was limited to 0 to 2 by the check above, which keeps this index inside the array.
    if (section == 0) return {RowAction::PushScene, kCarScenes[row]};
    if (section == 2) return {RowAction::ConfirmLogout, nullptr, journal::kSettingsLogoutRow};
    switch (row) {
        case 0:
            return {RowAction::PushScene, "修改密码"};
        case 1:
            return {bound ? RowAction::AlreadyBound : RowAction::Bind};
        default:
            return {bound ? RowAction::ConfirmUnbind : RowAction::NotBound, nullptr,
                    journal::kSettingsUnbindRow};
    }
}

const std::vector<std::vector<std::string>>& rowCaptions() {
    static const std::vector<std::vector<std::string>> captions = {
        {"车辆状态设置", "OBD设置", "提醒设置"},
        {"修改密码", "绑定OBD", "解除OBD绑定", "关于我们"},
        {"退出登录"},
    };
    return captions;
}

// With no readable profile the bind row therefore reports an existing binding, and the unbind row
// still asks for confirmation.
bool isBound(const std::optional<fnd::Value>& profile) {
    if (!profile) return true;
    const fnd::Value& dcm = fnd::member(*profile, "dcmNo");
    return !(dcm.is_string() && dcm.get<std::string>().empty());
}

// Profile values replace the template's, while a missing or null one leaves the template's in
// place. "bindType" is written last, so the template can't override it.
fnd::Value unbindBody(const fnd::Value& requestTemplate, const fnd::Value& profile) {
    fnd::Value body = requestTemplate.is_object() ? requestTemplate : fnd::Value::object();
    for (const char* key : {"userId", "dcmNo", "cardNo"}) {
        const fnd::Value& v = fnd::member(profile, key);
        if (!v.is_null()) body[key] = v;
    }
    body["bindType"] = "1";
    return body;
}

fnd::Value unboundProfile(const fnd::Value& profile) {
    fnd::Value out = profile.is_object() ? profile : fnd::Value::object();
    out["dcmNo"] = "";
    out["cardNo"] = "";
    return out;
}

// Each switch has two neighbouring events, on before off: switch 0 uses 0 and 1, switch 3 uses 6
// and 7.
std::string reminderEvent(int index, bool on) {
    return journal::warningSwitch(2 * index + (on ? 0 : 1));
}

bool reminderIsOn(const fnd::Value& stored) {
    return !stored.is_null() && fnd::intValue(stored) != 0;
}

std::optional<std::string> feedbackProblem(const std::string& text, const std::string& email) {
    // The hint left standing in the field counts as no text.
    if (text.empty() || text == kFeedbackHint) return std::string(kFeedbackHint);
    if (email.empty()) return std::string("邮箱不能为空");
    if (!writeJournal::validateEmail(email)) return std::string("邮箱输入错误");
    return std::nullopt;
}

}  // namespace settings
