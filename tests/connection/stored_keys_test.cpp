// Pins the stored keys and deployment settings named in connection/ to the exact texts the
// stored files, the deployment files and the host rely on. The expected texts are typed from
// the stored files, not copied from the headers, so a slip on either side fails here.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "connection/AppKeys.h"
#include "connection/DeploymentKeys.h"
#include "connection/MemberProfile.h"
#include "connection/MemberProfileKeys.h"
#include "connection/SessionKeys.h"
#include "connection/writeJournal.h"
#include "support/KeyPins.h"

// These texts are the only link to values already on a device. If the login key changed, the
// stored flag would no longer be found, and as the header goes by presence, a logged-in user's
// requests would go out marked as logged out. A changed counter key would start the message
// numbers at 0 again.
TEST(StoredKeys, SessionKeys) {
    // Each pair holds the constant first and the typed text second. Upper and lower case differ
    // from key to key, so no text can be worked out from another.
    vtest::expectPinned({
        {session::kLoggedInKey, "VOLMAisLogin"},
        {session::kConversationIdKey, "conversationID"},
        {session::kMessageIdKey, "VOLMA_MESSAGEID"},
        {loginByVin::kKorvionIsLogin, "KORVION_IS_LOGIN"},
        {writeJournal::kUploadFileTimeKey, "uploadFileTime"},
    });
}

// The member record has its own spelling: its user id is stored under "userid", while the login
// profile uses "userId". Keys are compared letter by letter, so the two cannot stand in for each
// other.
TEST(StoredKeys, MemberProfile) {
    // kDynamicKey, the last entry, is pinned here but has no row in the field table of the next
    // test; the other 29 keys do.
    vtest::expectPinned({
        {member::kAddress, "address"},
        {member::kBirthday, "birthday"},
        {member::kBrand, "brand"},
        {member::kLicense, "license"},
        {member::kIdCard, "idcard"},
        {member::kIdCardType, "idcardtype"},
        {member::kName, "name"},
        {member::kGender, "gender"},
        {member::kMemberCard, "membercard"},
        {member::kPhone, "phone"},
        {member::kSaleShop, "saleshop"},
        {member::kVin, "vin"},
        {member::kUserId, "userid"},
        {member::kCustNo, "custno"},
        {member::kIsMember, "ismember"},
        {member::kCity, "city"},
        {member::kCounty, "county"},
        {member::kProvince, "province"},
        {member::kStreet, "street"},
        {member::kMemberDlrCode, "member_dlr_code"},
        {member::kMemberDlrName, "member_dlr_name"},
        {member::kSaleDlrCode, "sale_dlr_code"},
        {member::kSaleDlrName, "sale_dlr_name"},
        {member::kSortNo, "sortno"},
        {member::kCardDegree, "carddegree"},
        {member::kTcuVersion, "tcu_version"},
        {member::kTcuId, "tcu_id"},
        {member::kNaviId, "navi_id"},
        {member::kNaviVersion, "navi_version"},
        {member::kDynamicKey, "dynamickey"},
    });
}

// Each result field lands under its own key; "SALE_DLR_CODE" is the one field stored twice.
TEST(StoredKeys, MemberProfileFieldsAndKeys) {
    // The rows stand in the order of memberProfileKeys(), so a new field goes at the same place in
    // both lists. The field "userid" is lower case, unlike the other field names. "SALE_DLR_CODE"
    // fills both "saleshop" and "sale_dlr_code", so a map with the field as its key would lose one
    // of them.
    const std::pair<std::string, std::string> expected[] = {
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
    const auto& keys = memberProfileKeys();
    // This has to stop the test on a mismatch, because the loop uses one index for both lists and
    // would run past the end of the shorter expected list.
    ASSERT_EQ(keys.size(), std::size(expected));
    for (size_t i = 0; i < keys.size(); ++i) {
        // Field and key are compared separately, so a failure tells which half of the row differs,
        // and the index tells which row.
        EXPECT_EQ(keys[i].field, expected[i].first) << i;
        EXPECT_EQ(keys[i].key, expected[i].second) << i;
    }
}

// Each of the four warning keys has a partner with "Time" at its end. They are separate entries,
// so renaming one of a pair would leave the other behind under the old name.
TEST(StoredKeys, SharedAppKeys) {
    vtest::expectPinned({
        {appkeys::kMainMenu, "MAIN_MENU"},
        {appkeys::kSuspenMenu, "SUSPEN_MENU"},
        {appkeys::kUpdataVersionWarnning, "updataVersionWarnning"},
        {appkeys::kActivityWarnning, "activityWarnning"},
        {appkeys::kVolationWarnning, "volationWarnning"},
        {appkeys::kFlowWarnning, "flowWarnning"},
        {appkeys::kUpdataVersionWarnningTime, "updataVersionWarnningTime"},
        {appkeys::kActivityWarnningTime, "activityWarnningTime"},
        {appkeys::kVolationWarnningTime, "volationWarnningTime"},
        {appkeys::kFlowWarnningTime, "flowWarnningTime"},
        {appkeys::kDcm, "DCM"},
    });
}

// Pinned here are the names of the settings, not their values, which come from the deployment.
// With a changed name the lookup would miss the entry that a deployment file supplies.
TEST(StoredKeys, DeploymentSettings) {
    // The last two names are declared beside the code they belong to, not in DeploymentKeys.h. The
    // VIN check, for one, reads kWmiSetting whenever no identifier is passed to it.
    vtest::expectPinned({
        {deployment::kFtpServerAddress, "ftpServerAddress"},
        {deployment::kFtpServerPort, "ftpServerPort"},
        {deployment::kFtpUserName, "ftpUserName"},
        {deployment::kFtpPassword, "ftpPassword"},
        {deployment::kUnitHotspotAddress, "unitHotspotAddress"},
        {deployment::kUnitHotspotPort, "unitHotspotPort"},
        {deployment::kPlaceSuggestionAddress, "placeSuggestionAddress"},
        {deployment::kPlaceSuggestionAccessKey, "placeSuggestionAccessKey"},
        {deployment::kMemberWebHost, "memberWebHost"},
        {deployment::kTopUpPageAddress, "topUpPageAddress"},
        {deployment::kTopUpAccount, "topUpAccount"},
        {deployment::kTopUpSignText, "topUpSignText"},
        {deployment::kDownloadPageAddress, "downloadPageAddress"},
        {deployment::kServiceHotline, "serviceHotline"},
        {deployment::kSharingAppKey, "sharingAppKey"},
        {writeJournal::kWmiSetting, "worldManufacturerIdentifier"},
        {VQHTTPRequest::kDefaultKeySetting, "defaultAESKey"},
    });
}
