#pragma once
// The dealer services' HTTP functions: each builds its parameters from its key list in a fixed
// order (the first missing value ends the list) and posts through MyHttpRequest with service
// "2001". Every call blocks its caller until the reply or the time-out. A reply is judged by
// the kind of its "result"; each page decides what each kind means to it.

#include <optional>
#include <string>

#include "connection/Messages.h"
#include "foundation/Value.h"

class DealerRequests {
  public:
    static constexpr const char* kServiceCode = "2001";
    static constexpr const char* kQueryBookingSlots = msg::queryBookingSlots.code;
    static constexpr const char* kQueryCarSeries = msg::queryCarSeries.code;
    static constexpr const char* kQueryMaintenancePrices = msg::queryMaintenancePrices.code;
    static constexpr const char* kQueryCities = msg::queryCities.code;
    static constexpr const char* kQueryDealers = msg::queryDealers.code;
    static constexpr const char* kSubmitBooking = msg::submitBooking.code;
    static constexpr const char* kQueryBookings = msg::queryBookings.code;
    static constexpr const char* kCancelBooking = msg::cancelBooking.code;
    static constexpr const char* kQueryAgentServices = msg::queryAgentServices.code;
    static constexpr const char* kSubmitAgentBooking = msg::submitAgentBooking.code;
    static constexpr const char* kQueryAgentBookings = msg::queryAgentBookings.code;

    // A value that may be missing: nothing or null ends the parameter list there.
    using Field = std::optional<fnd::Value>;
    using Reply = std::optional<fnd::Value>;

    // The booking slots of a dealer on a day ("yyyy-MM-dd"): {DLR_CODE, PRE_COME_DATE}.
    static Reply queryBookingSlots(const Field& dlrCode, const Field& date);
    // The maintenance items of a brand and combination letter: {CAR_BRAND_CODE, COMB_TYPE}.
    static Reply queryMaintenancePrices(const Field& brand, const Field& combType);
    // The car series of a vehicle with its fees at a dealer: {VIN, CAR_SERIES_CN, DLR_CODE}.
    static Reply queryCarSeries(const Field& vin, const Field& carSeries, const Field& dlrCode);
    // The cities of the dealer search; no parameters.
    static Reply queryCities();
    // The dealers that match the given parameters (the dealer query page builds them). The
    // direct form posts through VQHTTPRequest itself: no network alert and no second login.
    enum class Client { MyHttpRequest, VQHTTPRequest };
    static Reply queryDealers(fnd::Value params, Client client = Client::MyHttpRequest);
    // A booking: the eight texts the booking forms build.
    static Reply submitBooking(fnd::Value params);
    // A car's bookings of both kinds, four at a time below the last id (the id as the service
    // sent it; "" for the first page): {VIN, RESERVE_ORDER_CODE "", CURRENT_PAGE "1",
    // PAGE_SIZE "4", LAST_ID}.
    static Reply queryBookings(const Field& vin, const Field& lastId);
    // Voids a booking the dealer has not confirmed: {RESERVE_ORDER_CODE}.
    static Reply cancelBooking(const Field& orderCode);

    // Agency services. The member's dealer and its priced services, found by the member card:
    // {IC_CARD_NO, DLR_CODE ""}.
    static Reply queryAgentServices(const Field& cardNo);
    // One agency order as the form fills it; the fields travel in this order.
    struct AgentOrder {
        Field cardNo;            // IC_CARD_NO
        Field memberFlag;        // MEMBER_NO: the stored membership flag, unchanged
        Field linkTel;           // LINK_TEL
        Field expectFinishDate;  // EXPECT_FINISH_DATE
        Field agentDlrCode;      // AGENT_DLR_CODE
        Field linkMan;           // LINK_MAN
        Field remark;            // REMARK
        Field agentTypeCode;     // AGENT_TYPE_CODE
        Field agentName;         // AGENT_NAME
    };
    static fnd::Value agentOrderParams(const AgentOrder& order);
    static Reply submitAgentBooking(const AgentOrder& order);
    // The member's agency bookings: the first load leaves the paging to the service, a refresh
    // asks for the first page of eight, a load-more for the eight after `lastId`.
    enum class AgentPaging { FirstLoad, Refresh, LoadMore };
    static fnd::Value agentBookingsParams(const Field& cardNo, AgentPaging paging,
                                          const std::string& lastId = {});
    static Reply queryAgentBookings(const Field& cardNo, AgentPaging paging, const std::string& lastId = {});

    // The kind of a reply's "result": rows, a text (the service has none), no "result" (or
    // null), another form, or no reply at all (no network, a failed request).
    enum class ResultKind { List, Text, Missing, Other, NoReply };
    static ResultKind resultKind(const Reply& reply);
    // The reply's "result"; null when there is no reply or no "result".
    static const fnd::Value& resultOf(const Reply& reply);
    // The reply's "errormessage" as text; "" when there is none.
    static std::string errorMessageOf(const Reply& reply);
};
