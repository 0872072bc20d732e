#pragma once
// Deployment settings read by more than one part, or by a part and the host or local service
// that points it at their stand-ins: addresses, accounts and numbers of the outside services.

namespace deployment {

// The journal upload's FTP account.
inline constexpr const char* kFtpServerAddress = "ftpServerAddress";
inline constexpr const char* kFtpServerPort = "ftpServerPort";
inline constexpr const char* kFtpUserName = "ftpUserName";
inline constexpr const char* kFtpPassword = "ftpPassword";
// Where the unit answers on its own hotspot.
inline constexpr const char* kUnitHotspotAddress = "unitHotspotAddress";
inline constexpr const char* kUnitHotspotPort = "unitHotspotPort";
// The place-suggestion provider's base address and access key.
inline constexpr const char* kPlaceSuggestionAddress = "placeSuggestionAddress";
inline constexpr const char* kPlaceSuggestionAccessKey = "placeSuggestionAccessKey";
// The host of the member web pages ("http://" + host + path).
inline constexpr const char* kMemberWebHost = "memberWebHost";
// The partner's top-up page, the account it knows the app by and the text the address is
// signed with.
inline constexpr const char* kTopUpPageAddress = "topUpPageAddress";
inline constexpr const char* kTopUpAccount = "topUpAccount";
inline constexpr const char* kTopUpSignText = "topUpSignText";
// The download page a share links to.
inline constexpr const char* kDownloadPageAddress = "downloadPageAddress";
inline constexpr const char* kServiceHotline = "serviceHotline";
inline constexpr const char* kSharingAppKey = "sharingAppKey";

}  // namespace deployment
