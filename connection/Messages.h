#pragma once
// The one catalogue of what the app sends: every socket message as (type, function) and every
// HTTP function of service "2001" as its function code, each under its operation name. Pages,
// the local service and tests use these names, never bare numbers.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "connection/MessageHeader.h"

struct SocketMessage {
    int8_t type;
    uint16_t function;
    const char* name;

    // True when a reply's type and function (as the reply interface hands them over) are this
    // message's.
    constexpr bool is(long long replyType, long long replyFunction) const {
        return replyType == type && replyFunction == function;
    }
};

struct HttpFunction {
    const char* service;
    const char* code;
    const char* name;
};

namespace msg {

// Socket messages, by message type.
inline constexpr SocketMessage loginUser{MessageTypeLogin, 1, "loginUser"};
// The handshake before every request with a body; its reply comes on function 0x8065.
inline constexpr SocketMessage fetchRandom{MessageTypeLogin, 101, "fetchRandom"};

inline constexpr SocketMessage registerUser{MessageTypeUser, 1, "registerUser"};
inline constexpr SocketMessage changePassword{MessageTypeUser, 2, "changePassword"};
inline constexpr SocketMessage bindUnit{MessageTypeUser, 3, "bindUnit"};
inline constexpr SocketMessage updateUserInfo{MessageTypeUser, 6, "updateUserInfo"};
inline constexpr SocketMessage resetPassword{MessageTypeUser, 7, "resetPassword"};
inline constexpr SocketMessage sendMailCode{MessageTypeUser, 8, "sendMailCode"};
inline constexpr SocketMessage sendSmsCode{MessageTypeUser, 9, "sendSmsCode"};
inline constexpr SocketMessage changeEmail{MessageTypeUser, 10, "changeEmail"};
inline constexpr SocketMessage changePhone{MessageTypeUser, 11, "changePhone"};

inline constexpr SocketMessage queryServiceRoute{MessageTypeMember, 4, "queryServiceRoute"};
inline constexpr SocketMessage queryTasks{MessageTypeMember, 5, "queryTasks"};
inline constexpr SocketMessage queryPointDetails{MessageTypeMember, 6, "queryPointDetails"};
inline constexpr SocketMessage completeTask{MessageTypeMember, 7, "completeTask"};
inline constexpr SocketMessage queryPointRanking{MessageTypeMember, 8, "queryPointRanking"};
inline constexpr SocketMessage queryActivityImage{MessageTypeMember, 9, "queryActivityImage"};
inline constexpr SocketMessage queryMessageSummary{MessageTypeMember, 11, "queryMessageSummary"};

inline constexpr SocketMessage checkAppVersion{MessageTypeApp, 4, "checkAppVersion"};
inline constexpr SocketMessage submitFeedback{MessageTypeApp, 5, "submitFeedback"};
inline constexpr SocketMessage sendJournalEvent{MessageTypeApp, 8, "sendJournalEvent"};
inline constexpr SocketMessage queryMenuBadges{MessageTypeApp, 9, "queryMenuBadges"};
inline constexpr SocketMessage queryDataPlan{MessageTypeApp, 10, "queryDataPlan"};
inline constexpr SocketMessage queryReminders{MessageTypeApp, 12, "queryReminders"};
inline constexpr SocketMessage querySkinVersions{MessageTypeApp, 13, "querySkinVersions"};

inline constexpr SocketMessage queryVehicleData{MessageTypeVehicle, 1, "queryVehicleData"};
inline constexpr SocketMessage sendUnitCommand{MessageTypeVehicle, 3, "sendUnitCommand"};
inline constexpr SocketMessage queryTravelStatistics{MessageTypeVehicle, 4, "queryTravelStatistics"};

inline constexpr SocketMessage uploadPushChannel{MessageTypePush, 1, "uploadPushChannel"};

inline constexpr SocketMessage queryViolations{MessageTypeViolation, 1, "queryViolations"};

// HTTP functions. Every one goes to service "2001".
inline constexpr const char* kService = "2001";

inline constexpr HttpFunction loginByVin{kService, "20010001", "loginByVin"};
inline constexpr HttpFunction queryBookings{kService, "20010002", "queryBookings"};
inline constexpr HttpFunction submitAgentBooking{kService, "20010003", "submitAgentBooking"};
inline constexpr HttpFunction queryBookingSlots{kService, "20010005", "queryBookingSlots"};
inline constexpr HttpFunction queryDealers{kService, "20010009", "queryDealers"};
inline constexpr HttpFunction queryCarSeries{kService, "20010010", "queryCarSeries"};
inline constexpr HttpFunction queryAgentBookings{kService, "20010023", "queryAgentBookings"};
inline constexpr HttpFunction submitBooking{kService, "20010027", "submitBooking"};
inline constexpr HttpFunction cancelBooking{kService, "20010028", "cancelBooking"};
inline constexpr HttpFunction queryAgentServices{kService, "20010041", "queryAgentServices"};
inline constexpr HttpFunction queryMaintenancePrices{kService, "20010048", "queryMaintenancePrices"};
inline constexpr HttpFunction queryRescuePhones{kService, "20010049", "queryRescuePhones"};
inline constexpr HttpFunction queryCities{kService, "20010051", "queryCities"};

// The business reply's "error" codes every HTTP function shares.
inline constexpr const char* kHttpSuccess = "20010000";
inline constexpr const char* kHttpSessionExpired = "20010001";  // log in by VIN again, then repeat
inline constexpr const char* kHttpUnknownMember = "20010002";   // no member of that VIN or card
inline constexpr const char* kHttpRepeat = "20010006";          // repeat without storing the login
inline constexpr const char* kHttpNoData = "20019001";          // nothing found; the result is a text

// The socket replies' "errCode" refusals that the app or the local service names.
inline constexpr const char* kErrUnknownUser = "101000001001";
inline constexpr const char* kErrRegisterRefused = "102001001";
inline constexpr const char* kErrWrongPassword = "102002001";
inline constexpr const char* kErrBindRefused = "102003001";
inline constexpr const char* kErrUpdateRefused = "102006001";
inline constexpr const char* kErrResetRefused = "102007001";
inline constexpr const char* kErrMailRefused = "102008001";
inline constexpr const char* kErrSmsRefused = "102009001";
inline constexpr const char* kErrEmailChangeRefused = "102010001";
inline constexpr const char* kErrPhoneChangeRefused = "102011001";
inline constexpr const char* kErrNoRoute = "103004001";
inline constexpr const char* kErrUnknownCard = "104010001";
inline constexpr const char* kErrUnknownUnit = "105001001";
inline constexpr const char* kErrCommandRefused = "105003001";

// Every entry above, in order, for lookups and the service's "unknown message" check.
std::span<const SocketMessage> socketMessages();
std::span<const HttpFunction> httpFunctions();
// The entry of that name, or null.
const SocketMessage* socketMessageNamed(std::string_view name);
const HttpFunction* httpFunctionNamed(std::string_view name);
// The entry a header or function code belongs to, or null.
const SocketMessage* socketMessageOf(int8_t type, uint16_t function);
const HttpFunction* httpFunctionOf(std::string_view code);

}  // namespace msg
