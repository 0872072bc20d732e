#include "connection/MemberProfile.h"

#include "VQ.IOS.SDK/VQSession.h"
#include "foundation/UserDefaults.h"

const std::vector<MemberProfileKey>& memberProfileKeys() {
    static const std::vector<MemberProfileKey> keys = {
        {"ADDR", "address"},
        {"BIRTH_DATE", "birthday"},
        {"CAR_BRAND_CODE", "brand"},
        {"CAR_LICENSE_NO", "license"},
        {"CRED_NO", "idcard"},
        {"CRED_TYPE", "idcardtype"},
        {"CUST_NAME", "name"},
        {"GENDER", "gender"},
        {"IC_CARD_NO", "membercard"},
        {"PHONE", "phone"},
        {"SALE_DLR_CODE", "saleshop"},
        {"VIN", "vin"},
        {"userid", "userid"},
        {"CUST_NO", "custno"},
        {"ISMEMBER", "ismember"},
        {"ADDR_CITY", "city"},
        {"ADDR_COUNTY", "county"},
        {"ADDR_PROVINCE", "province"},
        {"ADDR_STREET", "street"},
        {"MEMBER_DLR_CODE", "member_dlr_code"},
        {"MEMBER_DLR_NAME", "member_dlr_name"},
        {"SALE_DLR_CODE", "sale_dlr_code"},
        {"SALE_DLR_NAME", "sale_dlr_name"},
        {"SORT_NO", "sortno"},
        {"CARD_DEGREE_NAME", "carddegree"},
        {"TCU_VERSION", "tcu_version"},
        {"TCU_ID", "tcu_id"},
        {"NAVI_ID", "navi_id"},
        {"NAVI_VERSION", "navi_version"},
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
    if (!fnd::holdsValue(v)) return std::nullopt;
    return fnd::textOf(v);
}

}  // namespace

bool storeSuccess(const fnd::Value& reply, Store what, uint64_t generation) {
    if (errorOf(reply) != msg::kHttpSuccess) return false;
    const fnd::Value& result = fnd::member(reply, "result");
    return VQSession::commitLogin(generation, [&] {
        auto& store = fnd::defaults();
        for (const auto& entry : memberProfileKeys()) {
            const fnd::Value& v = fnd::member(result, entry.field);
            if (fnd::holdsValue(v)) {
                store.set(entry.key, v);
            } else {
                store.remove(entry.key);
            }
        }
        if (what.korvionFlag) store.set(kKorvionIsLogin, "1");
        store.synchronize();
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
