/*
 * Ends a login on the device by clearing the stored flags, the profile file and the member data,
 * then telling the loaded pages. The clearing runs in the callback handed to VQSession::logout,
 * and the notification goes out only after that call returns, so observers find the old data gone.
 * Two key lists drive it: a short one of login flags that only the full logout removes, and a long
 * one of member data that removeUserData can also clear by itself.
 */
#include "connection/clearLoginState.h"

#include "VQ.IOS.SDK/VQSession.h"
#include "connection/MemberProfile.h"
#include "connection/MemberProfileKeys.h"
#include "connection/PageHolders.h"
#include "connection/SessionKeys.h"
#include "foundation/Files.h"
#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/Notifications.h"
#include "foundation/UserDefaults.h"

namespace {

// Other code decides by these keys whether to act: getKorvonData returns early while
// kKorvionIsLogin is present, so a flag left behind would keep the next user from being logged in
// by VIN.
const char* const kLoginFlagKeys[] = {session::kLoggedInKey, session::kConversationIdKey,
                                      loginByVin::kKorvionIsLogin, session::kMessageIdKey};

}  // namespace

// Built on the first call, which C++ makes thread-safe, and the reference stays valid until the
// program exits. A new key holding user data has to be added here, or it survives into the next
// account. Each cached figure is listed with its own _last_updated_date key so that value and date
// go together.
const std::vector<std::string>& removedUserDataKeys() {
    // The four device keys a member login also writes (tcu_version, tcu_id, navi_id,
    // navi_version) are deliberately not here: they outlive a logout.
    static const std::vector<std::string> keys = {member::kAddress,
                                                  member::kBirthday,
                                                  member::kBrand,
                                                  member::kLicense,
                                                  member::kIdCard,
                                                  member::kIdCardType,
                                                  member::kName,
                                                  member::kGender,
                                                  member::kMemberCard,
                                                  member::kPhone,
                                                  member::kSaleShop,
                                                  member::kVin,
                                                  member::kUserId,
                                                  member::kDynamicKey,
                                                  member::kCustNo,
                                                  member::kIsMember,
                                                  member::kCity,
                                                  member::kCounty,
                                                  member::kProvince,
                                                  member::kStreet,
                                                  member::kMemberDlrCode,
                                                  member::kMemberDlrName,
                                                  member::kSaleDlrCode,
                                                  member::kSaleDlrName,
                                                  member::kSortNo,
                                                  member::kCardDegree,
                                                  "vin6",
                                                  "engine_no",
                                                  "environmental_drive",
                                                  "environmental_drive_last_updated_date",
                                                  "trend_advise",
                                                  "trend_advise_last_updated_date",
                                                  "trend_data",
                                                  "trend_data_last_updated_date",
                                                  "detail_advise",
                                                  "detail_advise_last_updated_date",
                                                  "detail_data",
                                                  "detail_data_last_updated_date"};
    return keys;
}

// Called alone, this leaves the login flags, the profile file and the last vehicle data in place.
void removeUserData() {
    auto& store = fnd::defaults();
    for (const auto& key : removedUserDataKeys()) store.remove(key);
    store.synchronize();
}

void clearLoginState() {
    // Under the session lock, so a member login finishing on a background queue either lands
    // before this logout (and is cleared) or is dropped.
    VQSession::logout([] {
        auto& store = fnd::defaults();
        for (const char* key : kLoginFlagKeys) store.remove(key);
        const std::string profile = fnd::pathJoin(fnd::documentsDirectory(), "login.data");
        // With no profile file the step is skipped and nothing is logged. A failed delete is
        // logged as 0 and the rest of the logout still runs.
        if (fnd::files::exists(profile)) {
            bool removed = fnd::files::remove(profile);
            fnd::log(fnd::format("succes:%d", removed ? 1 : 0));
        }
        // Synchronised here, ahead of the longer removal, so the cleared flags do not wait for it;
        // removeUserData synchronises again for its own keys.
        store.synchronize();
        removeUserData();
        // Neither key list covers this value, so it needs its own reset.
        holders::setLastVehicleData(std::nullopt);
    });
    // Outside the session lock: observers redraw pages.
    fnd::notifications().post(kUserLogoutNotification);
}
