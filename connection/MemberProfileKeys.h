#pragma once
// The user-defaults keys of the member profile: a member login writes them from its result
// (memberProfileKeys), the pages read them, a logout removes all but the four device keys.

namespace member {

inline constexpr const char* kAddress = "address";
inline constexpr const char* kBirthday = "birthday";
inline constexpr const char* kBrand = "brand";
inline constexpr const char* kLicense = "license";
inline constexpr const char* kIdCard = "idcard";
inline constexpr const char* kIdCardType = "idcardtype";
inline constexpr const char* kName = "name";
inline constexpr const char* kGender = "gender";
inline constexpr const char* kMemberCard = "membercard";
inline constexpr const char* kPhone = "phone";
inline constexpr const char* kSaleShop = "saleshop";
inline constexpr const char* kVin = "vin";
inline constexpr const char* kUserId = "userid";
inline constexpr const char* kCustNo = "custno";
// Read as an integer: 0 (or missing) is no member.
inline constexpr const char* kIsMember = "ismember";
inline constexpr const char* kCity = "city";
inline constexpr const char* kCounty = "county";
inline constexpr const char* kProvince = "province";
inline constexpr const char* kStreet = "street";
inline constexpr const char* kMemberDlrCode = "member_dlr_code";
inline constexpr const char* kMemberDlrName = "member_dlr_name";
inline constexpr const char* kSaleDlrCode = "sale_dlr_code";
inline constexpr const char* kSaleDlrName = "sale_dlr_name";
inline constexpr const char* kSortNo = "sortno";
inline constexpr const char* kCardDegree = "carddegree";
// The device keys, kept over a logout.
inline constexpr const char* kTcuVersion = "tcu_version";
inline constexpr const char* kTcuId = "tcu_id";
inline constexpr const char* kNaviId = "navi_id";
inline constexpr const char* kNaviVersion = "navi_version";
// Never written by a member login (the key goes to the session values); a logout still removes
// what an older version stored.
inline constexpr const char* kDynamicKey = "dynamickey";

}  // namespace member
