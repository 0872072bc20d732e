// The dealer module's agency services: what a dealer does for a member for a handling fee and a
// business fee ("dealers" → "agencyServices", by dealer code) and the members' agency bookings
// (the world's "agencyBookings", newest first by their numeric "AGENT_SE_ID"). A member card is
// answered only for the member whose session sent it.

#include <algorithm>

#include "connection/Messages.h"
#include "foundation/Dates.h"
#include "service/Handlers.h"

namespace sim {

namespace {

constexpr const char* kNoData = msg::kHttpNoData;
constexpr const char* kUnknownCard = msg::kHttpUnknownMember;
constexpr int kFirstLoadSize = 10;

fnd::Value textResult(const std::string& message) {
    return fnd::Value{{"error", kNoData}, {"errormessage", message}, {"result", message}};
}

// The member that holds the card and whose session this call is.
const fnd::Value* memberOfCard(const HttpCall& c, const std::string& card) {
    if (card.empty()) return nullptr;
    const fnd::Value& members = fnd::member(c.data, "members");
    if (!members.is_object()) return nullptr;
    for (const auto& [vin, member] : members.items()) {
        if (fnd::stringMember(member, "IC_CARD_NO") != card) continue;
        const std::string userId =
            member.contains("userid") ? fnd::stringMember(member, "userid") : "U" + vin;
        if (userId == c.raw.user) return &member;
    }
    return nullptr;
}

// The member's dealer code and short name, and its services.
struct AgencyDealer {
    std::string code, name;
    const fnd::Value* services = nullptr;
};

std::optional<AgencyDealer> dealerOf(const HttpCall& c, const fnd::Value& member) {
    AgencyDealer d;
    d.code = fnd::stringMember(member, "MEMBER_DLR_CODE");
    d.name = fnd::stringMember(member, "MEMBER_DLR_NAME");
    for (const auto& dealer : fnd::member(fnd::member(c.data, "dealers"), "list"))
        if (fnd::stringMember(dealer, "DLR_CODE") == d.code)
            d.name = fnd::stringMember(dealer, "DLR_SHORT_NAME");
    const fnd::Value& services =
        fnd::member(fnd::member(fnd::member(c.data, "dealers"), "agencyServices"), d.code);
    if (!services.is_array()) return std::nullopt;
    d.services = &services;
    return d;
}

// Every service row carries the dealer, as the form reads it from the first.
fnd::Value queryAgentServices(HttpCall& c) {
    const fnd::Value* member = memberOfCard(c, c.parameter("IC_CARD_NO"));
    if (!member) return textResult("未查询到该会员卡信息");
    const auto dealer = dealerOf(c, *member);
    if (!dealer || dealer->services->empty()) return textResult("该专营店暂无代办服务");
    fnd::Value rows = fnd::Value::array();
    for (const auto& service : *dealer->services) {
        fnd::Value row = service;
        row["DLR_CODE"] = dealer->code;
        row["DLR_NAME"] = dealer->name;
        rows.push_back(std::move(row));
    }
    return httpOk(rows);
}

long long idOf(const fnd::Value& booking) {
    return fnd::longLongValue(fnd::stringMember(booking, "AGENT_SE_ID"));
}

// A new booking "待受理" with the service's fees, under the next id.
fnd::Value submitAgentBooking(HttpCall& c) {
    const std::string card = c.parameter("IC_CARD_NO");
    const fnd::Value* member = memberOfCard(c, card);
    if (!member) return httpRefuse(kUnknownCard, "未查询到该会员卡信息");
    const auto dealer = dealerOf(c, *member);
    const std::string code = c.parameter("AGENT_TYPE_CODE");
    const fnd::Value* service = nullptr;
    if (dealer && !code.empty())
        for (const auto& s : *dealer->services)
            if (fnd::stringMember(s, "COMMISSION_CODE") == code) service = &s;
    if (!service) return httpRefuse(kNoData, "代办服务不存在");

    fnd::Value& bookings = c.data["agencyBookings"];
    if (!bookings.is_array()) bookings = fnd::Value::array();
    long long next = 1001;
    for (const auto& b : bookings) next = std::max(next, idOf(b) + 1);
    fnd::Value booking{{"AGENT_SE_ID", std::to_string(next)},
                       {"IC_CARD_NO", card},
                       {"STATUS_NAME", "待受理"},
                       {"AGENT_TYPE_CODE", code},
                       {"AGENT_NAME", fnd::stringMember(*service, "COMMISSION_NAME")},
                       {"AGENT_DLR_CODE", dealer->code},
                       {"DLR_NAME", dealer->name},
                       {"AGENT_BU_FEE", fnd::stringMember(*service, "COMMISSION_BUSINESS_FEE")},
                       {"AGENT_FORMALITE_FEE", fnd::stringMember(*service, "COMMISSION_CHARGE")},
                       {"REMARK", c.parameter("REMARK")},
                       {"EXPECT_FINISH_DATE", c.parameter("EXPECT_FINISH_DATE")},
                       {"LINK_MAN", c.parameter("LINK_MAN")},
                       {"LINK_TEL", c.parameter("LINK_TEL")},
                       {"CREATE_DATE", fnd::formatDate(World::now(), "yyyy-MM-dd HH:mm:ss")}};
    bookings.push_back(std::move(booking));
    return httpOk(fnd::Value{{"AGENT_SE_ID", std::to_string(next)}});
}

// The card's bookings newest first below LAST_ID: ten when the paging fields are empty, else
// PAGE_SIZE.
fnd::Value queryAgentBookings(HttpCall& c) {
    const std::string card = c.parameter("IC_CARD_NO");
    if (!memberOfCard(c, card)) return textResult("未查询到该会员卡信息");
    const std::string lastId = c.parameter("LAST_ID");
    const std::string pageSize = c.parameter("PAGE_SIZE");
    const int size = pageSize.empty() ? kFirstLoadSize : std::max(1, fnd::intValue(pageSize));

    std::vector<const fnd::Value*> own;
    for (const auto& b : fnd::member(c.data, "agencyBookings"))
        if (fnd::stringMember(b, "IC_CARD_NO") == card &&
            (lastId.empty() || idOf(b) < fnd::longLongValue(lastId)))
            own.push_back(&b);
    std::stable_sort(own.begin(), own.end(), [](auto* a, auto* b) { return idOf(*a) > idOf(*b); });
    if (own.empty()) return textResult("没有更多代办预约");
    fnd::Value rows = fnd::Value::array();
    for (size_t i = 0; i < own.size() && i < static_cast<size_t>(size); ++i) rows.push_back(*own[i]);
    return httpOk(rows);
}

}  // namespace

void installAgencyHandlers(Handlers& table) {
    table.onHttp(msg::queryAgentServices, queryAgentServices);
    table.onHttp(msg::submitAgentBooking, submitAgentBooking);
    table.onHttp(msg::queryAgentBookings, queryAgentBookings);
}

}  // namespace sim
