/*
 * Holds the reminder's decisions as functions of their arguments, with no stored state read or
 * written here. A reply passes through reminderKind to reminderAlert, which packs the kind into
 * the alert's tag; when a button is pressed, reminderPress recovers the kind from that tag alone
 * and says what the caller must do. Both directions rely on kReminderKinds and kReminderFirstTag,
 * so the table and the tag arithmetic have to change together.
 */
#include "home/ReminderRules.h"

#include "connection/JournalEvents.h"
#include "connection/OrderedParams.h"
#include "foundation/Dates.h"

namespace home {

namespace {

constexpr const char* kCity = "市";

// A profile field, or nothing when the profile or the field is missing.
std::optional<fnd::Value> profileField(const std::optional<fnd::Value>& profile, const char* key) {
    if (!profile) return std::nullopt;
    const auto& v = fnd::member(*profile, key);
    // A field that is present but null counts as missing too.
    if (v.is_null()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::string> cityFromGeocode(const std::string& city, int errorCode) {
    if (errorCode != 0) return std::string();
    if (city.empty()) return std::nullopt;
    const auto cut = city.find(kCity);
    // The cut is a byte offset at the start of the match, so no character is split: "北京市" is nine
    // bytes in UTF-8, the cut is 6 and "北京" remains.
    return cut == std::string::npos ? city : city.substr(0, cut);
}

fnd::Value reminderParams(bool loggedIn, const std::optional<fnd::Value>& profile,
                          const std::string& versionNo, const std::optional<std::string>& area) {
    const auto fromProfile = [&](const char* key) -> std::optional<fnd::Value> {
        // The empty text is a present value, so a logged-out user does not end the list early.
        if (!loggedIn) return fnd::Value("");
        return profileField(profile, key);
    };
    std::optional<fnd::Value> city;
    // Without an area the list stops after "deviceType", and "cardNo" is dropped even when the
    // profile has one.
    if (area) city = fnd::Value(*area);
    return orderedParams({{"userId", fromProfile("userId")},
                          {"versionNo", fnd::Value(versionNo)},
                          {"deviceType", fnd::Value("0")},
                          {"area", city},
                          {"cardNo", fromProfile("cardNo")}});
}

const ReminderKind* reminderKind(const std::optional<fnd::Value>& reply) {
    if (!reply || !reply->is_object()) return nullptr;
    // The code is compared as text, so a numeric 0 does not pass.
    if (fnd::member(*reply, "errCode") != "0") return nullptr;
    const long typeId = fnd::integerValue(fnd::member(*reply, "typeId"));
    for (const auto& kind : kReminderKinds)
        if (kind.typeId == typeId) return &kind;
    return nullptr;
}

std::string reminderDay(double now) {
    return fnd::describeDate(now).substr(0, 10);
}

std::optional<ReminderAlert> reminderAlert(const std::optional<fnd::Value>& reply, long switchValue,
                                           const std::string& storedDay, const std::string& today) {
    const auto* kind = reminderKind(reply);
    // The kind is tested first since it is dereferenced below. An empty stored day differs from
    // today, so a kind never dismissed gets through.
    if (!kind || switchValue == 0 || storedDay == today) return std::nullopt;
    ReminderAlert alert;
    // Type 3 gives 6000 + 3 - 1 = 6002, which reminderPress turns back into 3.
    alert.tag = kReminderFirstTag + kind->typeId - 1;
    alert.title = fnd::stringMember(*reply, "msgContent");
    alert.buttons = {kReminderCancel, kReminderNever, kind->actionTitle};
    if (kind->typeId == 1) alert.downloadUrl = fnd::stringMember(*reply, "msgUrl");
    return alert;
}

std::optional<ReminderPress> reminderPress(long tag, long buttonIndex) {
    const long typeId = tag - kReminderFirstTag + 1;
    if (typeId < 1 || typeId > 4 || buttonIndex < 0 || buttonIndex > 2) return std::nullopt;
    // Indexing by typeId - 1 needs the table to stay sorted by typeId without gaps.
    const auto& kind = kReminderKinds[static_cast<size_t>(typeId - 1)];
    ReminderPress press;
    // For type 3, whose first number is 35, button 1 gives 36.
    press.journal = journal::homeAlertButton(kind.firstJournal + static_cast<int>(buttonIndex));
    switch (buttonIndex) {
        case 0:
            press.action = ReminderAction::RecordDay;
            press.key = kind.dayKey;
            break;
        case 1:
            press.action = ReminderAction::SwitchOff;
            press.key = kind.switchKey;
            break;
        default:
            if (typeId == 1) {
                // The press carries no address; the caller has to keep the alert's downloadUrl
                // until then.
                press.action = ReminderAction::OpenUrl;
                break;
            }
            static constexpr const char* kScenes[] = {"活动查看", "违章查询", "流量查询"};
            press.action = ReminderAction::Push;
            // Type 1 has left above, so the scenes start at type 2: type 3 reads index 1, "违章查询".
            press.scene = kScenes[typeId - 2];
            // The violation query opens for anyone; activities and the data plan need a login.
            press.needsLogin = typeId != 3;
            break;
    }
    return press;
}

}  // namespace home
