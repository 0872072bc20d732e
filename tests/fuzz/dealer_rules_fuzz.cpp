// libFuzzer target: the dealer pages' reply readers (agency services and bookings, the charge
// form, my bookings, the dealer list) on one business reply.

#include "dealer/AgencyRules.h"
#include "dealer/ChargeRules.h"
#include "dealer/DealerList.h"
#include "dealer/MyBookingRows.h"
#include "fuzz/FuzzRuntime.h"
#include "fuzz/PageReply.h"
#include "widgets/PhoneDial.h"

// Parses the input once and gives the dealer readers the whole reply, rows or records taken from
// it, and each nested value that was collected. Their results go unchecked, so a fault shows up as
// a crash, an uncaught exception or a sanitizer report. Input that is not JSON leaves the reply
// empty, yet the whole-reply readers still run. The shared home is made before the readers, and
// its log is cleared last.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Home::get();
    const auto reply = fuzz::pageReply(data, size);
    const DealerRequests::Reply business = reply.value;

    if (reply.value) {
        const fnd::Value rows = agency::serviceRows(fnd::member(*reply.value, "result"));
        agency::serviceCodeFor(rows, "年检代办");
        charge::dealerNameOf(rows);
    }
    agency::answerFor(business);
    if (auto rows = agency::bookingRows(business)) agency::lastIdOf(*rows);
    charge::servicesAfterQuery(business);

    // Fresh lists for each kind. The same reply serves as first and next page, so the second call
    // meets lists the first has already worked on.
    for (const char* kind : {"1", "2"}) {
        mybookings::Lists lists;
        mybookings::takeFirstPage(lists, business, kind);
        mybookings::takeNextPage(lists, business, kind);
        mybookings::chooseKind(lists, kind);
        mybookings::lastId(lists);
        for (const auto& booking : lists.allTableArr) {
            for (int row = 0; row < static_cast<int>(mybookings::kKeys.size()); ++row)
                mybookings::shownValue(booking, row);
            mybookings::cancelActive(booking);
        }
    }

    if (auto records = dealerlist::recordsOf(business)) {
        for (const auto& brand : dealerlist::kBrandTexts) dealerlist::filterByBrand(*records, brand);
        // Ranging over a JSON object would visit its member values, so this check keeps the loop
        // to array elements.
        if (records->is_array())
            for (const auto& record : *records) {
                const auto p = dealerlist::positionOf(record);
                dealerlist::hasPosition(p);
                dealerlist::positionFrom(dealerlist::toValue(p));
                for (bool rescue : {false, true}) dealerlist::hotlinesOf(record, rescue);
            }
    }
    dealerlist::isStoreList(reply.value);
    for (const fnd::Value* v : reply.values) {
        agency::feeText(*v);
        charge::remarkSize(*v);
        charge::boxHeight(*v);
        charge::rowHeight(*v);
        charge::shownDate(*v);
        // Taking a string out of another JSON kind would throw.
        if (v->is_string()) {
            const std::string text = v->get<std::string>();
            dealerlist::shownNumber(text);
            phonedial::dialNumber(text);
            phonedial::dialUrl(text);
        }
    }
    fuzz::endInput();
    return 0;
}
