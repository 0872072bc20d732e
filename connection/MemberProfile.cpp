/*
 * Builds the VIN login request and spreads a successful reply over two places: the user-defaults
 * store, driven by the field-to-key table, and the session values. Both writes happen inside one
 * callback given to VQSession::commitLogin, together with the generation the caller read earlier.
 */
#include "connection/MemberProfile.h"

#include "VQ.IOS.SDK/VQSession.h"
#include "connection/MemberProfileKeys.h"
#include "foundation/UserDefaults.h"

const std::vector<MemberProfileKey>& memberProfileKeys() {
    // SALE_DLR_CODE is listed twice, so one result field fills both "saleshop" and
    // "sale_dlr_code". Field names are therefore not unique here, and a search by field must not
    // stop at the first hit.
    static const std::vector<MemberProfileKey> keys = {
        {"ADDR", member::kAddress},
        {"BIRTH_DATE", member::kBirthday},
        {"CAR_BRAND_CODE", member::kBrand},
        {"CAR_LICENSE_NO", member::kLicense},
        {"CRED_NO", member::kIdCard},
        {"CRED_TYPE", member::kIdCardType},
        {"CUST_NAME", member::kName},
        {"GENDER", member::kGender},
        {"IC_CARD_NO", member::kMemberCard},
        {"PHONE", member::kPhone},
        {"SALE_DLR_CODE", member::kSaleShop},
        {"VIN", member::kVin},
        {"userid", member::kUserId},
        {"CUST_NO", member::kCustNo},
        {"ISMEMBER", member::kIsMember},
        {"ADDR_CITY", member::kCity},
        {"ADDR_COUNTY", member::kCounty},
        {"ADDR_PROVINCE", member::kProvince},
        {"ADDR_STREET", member::kStreet},
        {"MEMBER_DLR_CODE", member::kMemberDlrCode},
        {"MEMBER_DLR_NAME", member::kMemberDlrName},
        {"SALE_DLR_CODE", member::kSaleDlrCode},
        {"SALE_DLR_NAME", member::kSaleDlrName},
        {"SORT_NO", member::kSortNo},
        {"CARD_DEGREE_NAME", member::kCardDegree},
        {"TCU_VERSION", member::kTcuVersion},
        {"TCU_ID", member::kTcuId},
        {"NAVI_ID", member::kNaviId},
        {"NAVI_VERSION", member::kNaviVersion},
    };
    return keys;
}

namespace loginByVin {

fnd::Value request(const fnd::Value& vin, const std::string& deviceToken) {
    fnd::Value params = fnd::Value::object();
    if (!vin.is_null()) params["LOGIN"] = vin;
    params["devicetype"] = "2";
    params["devicetoken"] = deviceToken;
    return params;
}

std::string errorOf(const fnd::Value& reply) {
    return fnd::textOf(fnd::member(reply, "error"));
}

namespace {

std::optional<std::string> sessionText(const fnd::Value& result, const char* field) {
    const fnd::Value& v = fnd::member(result, field);
    // A field without a value stays nullopt, which keeps it distinct from a field that holds empty
    // text.
    if (!fnd::holdsValue(v)) return std::nullopt;
    return fnd::textOf(v);
}

}  // namespace

bool storeSuccess(const fnd::Value& reply, Store what, uint64_t generation) {
    // Any other code, or a reply without "error", leaves the stored profile and session untouched.
    if (errorOf(reply) != msg::kHttpSuccess) return false;
    const fnd::Value& result = fnd::member(reply, "result");
    // The callback captures locals by reference, so it has to run before this function returns.
    return VQSession::commitLogin(generation, [&] {
        auto& store = fnd::defaults();
        for (const auto& entry : memberProfileKeys()) {
            const fnd::Value& v = fnd::member(result, entry.field);
            if (fnd::holdsValue(v)) {
                store.set(entry.key, v);
            } else {
                // Removing keeps a former member's data from mixing with the new one: a result
                // without PHONE deletes "phone" instead of leaving the old number.
                store.remove(entry.key);
            }
        }
        // With korvionFlag off, an existing flag is left as it is, not cleared.
        if (what.korvionFlag) store.set(kKorvionIsLogin, "1");
        store.synchronize();
        // This leaves only the callback; the profile keys are already written and synchronised by
        // now.
        if (!what.sessionValues) return;
        VQSessionValues values;
        values.sessionUserId = sessionText(result, "userid");
        values.sessionLoginFlag = "YES";
        values.sessionUserNickname = sessionText(result, "usernickname");
        values.sessionDynamicKey = sessionText(result, "dynamickey");
        values.sessionOrganization = sessionText(result, "organization");
        values.sessionUserType = sessionText(result, "usertype");
        values.sessionDownloadFileService = sessionText(result, "downloadfileservice");
        values.sessionUploadFileService = sessionText(result, "uploadfileservice");
        VQSession::storeLocked(std::move(values));
    });
}

}  // namespace loginByVin
