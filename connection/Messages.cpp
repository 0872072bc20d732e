/*
 * Gathers the catalogue's constants into two fixed tables and searches them from front to back by
 * name or by code. A miss gives null.
 */
#include "connection/Messages.h"

namespace msg {

namespace {

// The lookups see only what is listed here, so a new message constant must be added to this table
// as well. The array size follows from the list.
constexpr std::array kSocketMessages = {
    loginUser,          fetchRandom,         registerUser,    changePassword,
    bindUnit,           updateUserInfo,      resetPassword,   sendMailCode,
    sendSmsCode,        changeEmail,         changePhone,     queryServiceRoute,
    queryTasks,         queryPointDetails,   completeTask,    queryPointRanking,
    queryActivityImage, queryMessageSummary, checkAppVersion, submitFeedback,
    sendJournalEvent,   queryMenuBadges,     queryDataPlan,   queryReminders,
    querySkinVersions,  queryVehicleData,    sendUnitCommand, queryTravelStatistics,
    uploadPushChannel,  queryViolations,
};

constexpr std::array kHttpFunctions = {
    loginByVin,    queryBookings,      submitAgentBooking,     queryBookingSlots,
    queryDealers,  queryCarSeries,     queryAgentBookings,     submitBooking,
    cancelBooking, queryAgentServices, queryMaintenancePrices, queryRescuePhones,
    queryCities,
};

}  // namespace

std::span<const SocketMessage> socketMessages() {
    return kSocketMessages;
}
std::span<const HttpFunction> httpFunctions() {
    return kHttpFunctions;
}

const SocketMessage* socketMessageNamed(std::string_view name) {
    // The result points at the table's copy, which lives as long as the program. Its address
    // differs from that of the msg constant, so compare fields, not pointers.
    for (const auto& m : kSocketMessages)
        if (name == m.name) return &m;
    return nullptr;
}

const HttpFunction* httpFunctionNamed(std::string_view name) {
    for (const auto& f : kHttpFunctions)
        if (name == f.name) return &f;
    return nullptr;
}

const SocketMessage* socketMessageOf(int8_t type, uint16_t function) {
    // Type 101 with function 1 finds loginUser; the handshake reply's function 0x8065 is in no
    // entry and gives null.
    for (const auto& m : kSocketMessages)
        if (m.is(type, function)) return &m;
    return nullptr;
}

const HttpFunction* httpFunctionOf(std::string_view code) {
    for (const auto& f : kHttpFunctions)
        if (code == f.code) return &f;
    return nullptr;
}

}  // namespace msg
