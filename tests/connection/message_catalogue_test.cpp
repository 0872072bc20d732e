// Pins every catalogue name to its wire values. The table is written from the message lists the
// pages are built against, not from the catalogue, so a slip on either side fails here.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "connection/Messages.h"

namespace {

// One expected socket message. The function number means something only together with its type: 1
// occurs under 101, 102, 105, 106 and 108.
struct SocketCase {
    const char* name;
    int type;
    int function;
};

// A new socket message needs a row here, because the first test also compares the number of rows
// with the size of the catalogue.
const SocketCase kSocket[] = {
    {"loginUser", 101, 1},          {"fetchRandom", 101, 101},
    {"registerUser", 102, 1},       {"changePassword", 102, 2},
    {"bindUnit", 102, 3},           {"updateUserInfo", 102, 6},
    {"resetPassword", 102, 7},      {"sendMailCode", 102, 8},
    {"sendSmsCode", 102, 9},        {"changeEmail", 102, 10},
    {"changePhone", 102, 11},       {"queryServiceRoute", 103, 4},
    {"queryTasks", 103, 5},         {"queryPointDetails", 103, 6},
    {"completeTask", 103, 7},       {"queryPointRanking", 103, 8},
    {"queryActivityImage", 103, 9}, {"queryMessageSummary", 103, 11},
    {"checkAppVersion", 104, 4},    {"submitFeedback", 104, 5},
    {"sendJournalEvent", 104, 8},   {"queryMenuBadges", 104, 9},
    {"queryDataPlan", 104, 10},     {"queryReminders", 104, 12},
    {"querySkinVersions", 104, 13}, {"queryVehicleData", 105, 1},
    {"sendUnitCommand", 105, 3},    {"queryTravelStatistics", 105, 4},
    {"uploadPushChannel", 106, 1},  {"queryViolations", 108, 1},
};

// Names and codes of the HTTP functions. The service code is not listed, since the test expects
// "2001" for each of them.
const std::pair<const char*, const char*> kHttp[] = {
    {"loginByVin", "20010001"},
    {"queryBookings", "20010002"},
    {"submitAgentBooking", "20010003"},
    {"queryBookingSlots", "20010005"},
    {"queryDealers", "20010009"},
    {"queryCarSeries", "20010010"},
    {"queryAgentBookings", "20010023"},
    {"submitBooking", "20010027"},
    {"cancelBooking", "20010028"},
    {"queryAgentServices", "20010041"},
    {"queryMaintenancePrices", "20010048"},
    {"queryRescuePhones", "20010049"},
    {"queryCities", "20010051"},
};

// Looks each message up by name and then by its wire values. Both ways must lead to the same
// catalogue entry, which is why the pointers are compared and not just the contents.
TEST(MessageCatalogue, EverySocketMessageHasItsWireValues) {
    for (const auto& c : kSocket) {
        SCOPED_TRACE(c.name);
        const SocketMessage* m = msg::socketMessageNamed(c.name);
        // Ends the test at an unknown name, since the lines below dereference the pointer.
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->type, c.type);
        EXPECT_EQ(m->function, c.function);
        // The lookup takes the narrow wire types. The largest type in the table, 108, still fits
        // in an int8_t, which ends at 127.
        EXPECT_EQ(msg::socketMessageOf(static_cast<int8_t>(c.type), static_cast<uint16_t>(c.function)), m);
    }
    // Nothing in the catalogue that the table does not pin.
    EXPECT_EQ(msg::socketMessages().size(), std::size(kSocket));
}

// The same two-way check for HTTP functions: the name gives the entry, and its code leads back to
// that entry.
TEST(MessageCatalogue, EveryHttpFunctionHasItsCode) {
    for (const auto& [name, code] : kHttp) {
        SCOPED_TRACE(name);
        const HttpFunction* f = msg::httpFunctionNamed(name);
        ASSERT_NE(f, nullptr);
        // Wrapped in std::string so that the text is compared; two plain C strings would be
        // compared by address.
        EXPECT_EQ(std::string(f->code), code);
        EXPECT_EQ(std::string(f->service), "2001");
        EXPECT_EQ(msg::httpFunctionOf(code), f);
    }
    // Equal sizes, with every row found above, mean that a function added to the catalogue alone
    // fails here.
    EXPECT_EQ(msg::httpFunctions().size(), std::size(kHttp));
}

// insert() reports false in second for a value already in the set, so each duplicate is named in
// the output. The set of names is shared by both lists: a socket message and an HTTP function may
// not have the same name.
TEST(MessageCatalogue, NamesAndWireValuesAreUnique) {
    std::set<std::string> names;
    std::set<std::pair<int, int>> socketValues;
    for (const auto& m : msg::socketMessages()) {
        EXPECT_TRUE(names.insert(m.name).second) << m.name;
        EXPECT_TRUE(socketValues.insert({m.type, m.function}).second) << m.name;
    }
    std::set<std::string> codes;
    for (const auto& f : msg::httpFunctions()) {
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
        EXPECT_TRUE(codes.insert(f.code).second) << f.name;
    }
}

// Covers a type with no messages (107), a known type with an unused function (105 with 2), an
// unlisted code and an empty one. Each must give a null pointer, so callers have to check the
// result.
TEST(MessageCatalogue, UnknownValuesFindNothing) {
    EXPECT_EQ(msg::socketMessageNamed("queryNothing"), nullptr);
    EXPECT_EQ(msg::socketMessageOf(107, 1), nullptr);
    EXPECT_EQ(msg::socketMessageOf(105, 2), nullptr);
    EXPECT_EQ(msg::httpFunctionOf("20010099"), nullptr);
    EXPECT_EQ(msg::httpFunctionOf(""), nullptr);
    // is() needs both numbers to match: 105 with 3 is a valid message, but a different one.
    EXPECT_TRUE(msg::queryVehicleData.is(105L, 1L));
    EXPECT_FALSE(msg::queryVehicleData.is(105L, 3L));
}

// Reply codes are a separate set from function codes even where the digits agree: 20010001 is
// loginByVin in a request but an expired session in a reply, and 20010002 is queryBookings or an
// unknown member. Do not use one constant for the other.
TEST(MessageCatalogue, ReplyCodes) {
    const std::pair<const char*, const char*> codes[] = {
        {msg::kHttpSuccess, "20010000"},
        {msg::kHttpSessionExpired, "20010001"},
        {msg::kHttpUnknownMember, "20010002"},
        {msg::kHttpRepeat, "20010006"},
        {msg::kHttpNoData, "20019001"},
        {msg::kErrUnknownUser, "101000001001"},
        {msg::kErrRegisterRefused, "102001001"},
        {msg::kErrWrongPassword, "102002001"},
        {msg::kErrBindRefused, "102003001"},
        {msg::kErrUpdateRefused, "102006001"},
        {msg::kErrResetRefused, "102007001"},
        {msg::kErrMailRefused, "102008001"},
        {msg::kErrSmsRefused, "102009001"},
        {msg::kErrEmailChangeRefused, "102010001"},
        {msg::kErrPhoneChangeRefused, "102011001"},
        {msg::kErrNoRoute, "103004001"},
        {msg::kErrUnknownCard, "104010001"},
        {msg::kErrUnknownUnit, "105001001"},
        {msg::kErrCommandRefused, "105003001"},
    };
    for (const auto& [constant, wire] : codes) EXPECT_EQ(std::string(constant), wire);
}

}  // namespace
