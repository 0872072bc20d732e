/*
 * Builds the parameters of the dealer, booking and agency calls, posts them under one service code
 * with a function code for each call, and sorts the replies. Nearly all calls go through post;
 * queryDealers can use a second client instead. A caller passes the reply to resultKind first and
 * then reads it with resultOf or errorMessageOf, both of which accept an absent reply.
 */
#include "dealer/DealerRequests.h"

#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "connection/MyHttpRequest.h"
#include "connection/OrderedParams.h"

namespace {

// Fixes the service code in one place, so a caller supplies only parameters and a function code.
DealerRequests::Reply post(fnd::Value params, const char* functionCode) {
    return MyHttpRequest::MyHttpRequestServiceCode(params, DealerRequests::kServiceCode, functionCode);
}

}  // namespace

DealerRequests::Reply DealerRequests::queryBookingSlots(const Field& dlrCode, const Field& date) {
    return post(orderedParams({{"DLR_CODE", dlrCode}, {"PRE_COME_DATE", date}}), kQueryBookingSlots);
}

DealerRequests::Reply DealerRequests::queryMaintenancePrices(const Field& brand, const Field& combType) {
    return post(orderedParams({{"CAR_BRAND_CODE", brand}, {"COMB_TYPE", combType}}), kQueryMaintenancePrices);
}

DealerRequests::Reply DealerRequests::queryCarSeries(const Field& vin, const Field& carSeries,
                                                     const Field& dlrCode) {
    return post(orderedParams({{"VIN", vin}, {"CAR_SERIES_CN", carSeries}, {"DLR_CODE", dlrCode}}),
                kQueryCarSeries);
}

DealerRequests::Reply DealerRequests::queryCities() {
    // This query has no parameters, so an empty object is sent.
    return post(fnd::Value::object(), kQueryCities);
}

DealerRequests::Reply DealerRequests::queryDealers(fnd::Value params, Client client) {
    // Both branches send the same service code, function code and parameters; only the client that
    // carries them differs.
    if (client == Client::VQHTTPRequest)
        return VQHTTPRequest::PostServiceData(kServiceCode, kQueryDealers, params);
    return post(std::move(params), kQueryDealers);
}

DealerRequests::Reply DealerRequests::submitBooking(fnd::Value params) {
    return post(std::move(params), kSubmitBooking);
}

DealerRequests::Reply DealerRequests::queryAgentServices(const Field& cardNo) {
    return post(orderedParams({{"IC_CARD_NO", cardNo}, {"DLR_CODE", fnd::Value("")}}), kQueryAgentServices);
}

// Kept apart from the sending, so the parameters can be built without placing an order. The fields
// are passed on unchecked, so any validation belongs to the caller. Note that the MEMBER_NO key
// carries memberFlag.
fnd::Value DealerRequests::agentOrderParams(const AgentOrder& o) {
    return orderedParams({{"IC_CARD_NO", o.cardNo},
                          {"MEMBER_NO", o.memberFlag},
                          {"LINK_TEL", o.linkTel},
                          {"EXPECT_FINISH_DATE", o.expectFinishDate},
                          {"AGENT_DLR_CODE", o.agentDlrCode},
                          {"LINK_MAN", o.linkMan},
                          {"REMARK", o.remark},
                          {"AGENT_TYPE_CODE", o.agentTypeCode},
                          {"AGENT_NAME", o.agentName}});
}

DealerRequests::Reply DealerRequests::submitAgentBooking(const AgentOrder& order) {
    return post(agentOrderParams(order), kSubmitAgentBooking);
}

fnd::Value DealerRequests::agentBookingsParams(const Field& cardNo, AgentPaging paging,
                                               const std::string& lastId) {
    // The first load sends page, size and last id blank. The other modes ask for page "1" of "8"
    // rows, and only LoadMore adds the id to go on from: with lastId "57" it sends "1", "8" and
    // "57". In the other modes lastId is ignored.
    const bool paged = paging != AgentPaging::FirstLoad;
    const fnd::Value none("");
    return orderedParams({{"IC_CARD_NO", cardNo},
                          {"CURRENT_PAGE", paged ? fnd::Value("1") : none},
                          {"PAGE_SIZE", paged ? fnd::Value("8") : none},
                          {"LAST_ID", paging == AgentPaging::LoadMore ? fnd::Value(lastId) : none},
                          {"AGENT_DLR_CODE", none},
                          {"AGENT_NAME", none}});
}

DealerRequests::Reply DealerRequests::queryAgentBookings(const Field& cardNo, AgentPaging paging,
                                                         const std::string& lastId) {
    return post(agentBookingsParams(cardNo, paging, lastId), kQueryAgentBookings);
}

// Page and size are fixed at "1" and "4", so lastId is the only thing a caller can vary to reach
// other bookings of the same VIN.
DealerRequests::Reply DealerRequests::queryBookings(const Field& vin, const Field& lastId) {
    return post(orderedParams({{"VIN", vin},
                               {"RESERVE_ORDER_CODE", fnd::Value("")},
                               {"CURRENT_PAGE", fnd::Value("1")},
                               {"PAGE_SIZE", fnd::Value("4")},
                               {"LAST_ID", lastId}}),
                kQueryBookings);
}

DealerRequests::Reply DealerRequests::cancelBooking(const Field& orderCode) {
    return post(orderedParams({{"RESERVE_ORDER_CODE", orderCode}}), kCancelBooking);
}

// The absent reply is tested first, because resultOf would answer null for it and it would be
// taken for Missing. A reply whose result is a number or an object gives Other. DealerListLoader
// reports Missing and Other as NoReply, while the city page handles them apart from it, so a new
// kind affects both.
DealerRequests::ResultKind DealerRequests::resultKind(const Reply& reply) {
    if (!reply) return ResultKind::NoReply;
    const fnd::Value& result = resultOf(reply);
    if (result.is_array()) return ResultKind::List;
    if (result.is_string()) return ResultKind::Text;
    if (result.is_null() || result.is_discarded()) return ResultKind::Missing;
    return ResultKind::Other;
}

const fnd::Value& DealerRequests::resultOf(const Reply& reply) {
    // Static because the function returns a reference, which must stay valid when there is no
    // reply. Otherwise the reference may point into the reply, so keep the reply alive while using
    // it.
    static const fnd::Value none;
    return reply ? fnd::member(*reply, "result") : none;
}

std::string DealerRequests::errorMessageOf(const Reply& reply) {
    // An absent reply gives an empty string, so callers need no check of their own before reading
    // the text.
    return reply ? fnd::stringMember(*reply, "errormessage") : std::string();
}
