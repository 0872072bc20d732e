/*
 * Runs the dealer queries and keeps two lists in step: allTableArr with every record of the last
 * applied result, and tableArr with those that pass the current brand. A list reply goes through
 * recordsOf into apply, and outcomeOf tells the caller how the load ended. Only the whole-list
 * load reads or writes the stored copy.
 */
#include "dealer/DealerListLoader.h"

#include "dealer/DealerList.h"
#include "dealer/DealerRequests.h"
#include "foundation/UserDefaults.h"

namespace {

using Outcome = DealerListLoader::Outcome;
using dealerlist::Load;

Outcome outcomeOf(const DealerRequests::Reply& reply) {
    switch (DealerRequests::resultKind(reply)) {
        case DealerRequests::ResultKind::List:
            return Outcome::Loaded;
        case DealerRequests::ResultKind::Text:
            return Outcome::Text;
        default:
            return Outcome::NoReply;
    }
}

}  // namespace

// The unfiltered list is kept so that pickBrand can filter again without a new request. Anything
// that is no list counts as empty.
void DealerListLoader::apply(const fnd::Value& records) {
    allTableArr = records.is_array() ? records : fnd::Value::array();
    tableArr = dealerlist::filterByBrand(allTableArr, brand);
}

void DealerListLoader::pickBrand(int row) {
    brand = dealerlist::brandForRow(row);
    tableArr = dealerlist::filterByBrand(allTableArr, brand);
}

DealerListLoader::Outcome DealerListLoader::loadLocatedCity(const std::string& city) {
    const auto reply = DealerRequests::queryDealers(dealerlist::paramsFor(Load::LocatedCity, city));
    // On failure both lists stay as they were, unlike in loadPickedCity, which empties them so
    // that another city's dealers don't remain.
    if (auto records = dealerlist::recordsOf(reply)) apply(*records);
    return outcomeOf(reply);
}

DealerListLoader::Outcome DealerListLoader::loadPickedCity(const std::string& text) {
    const auto reply = DealerRequests::queryDealers(dealerlist::paramsFor(Load::PickedCity, text));
    if (auto records = dealerlist::recordsOf(reply)) {
        apply(*records);
    } else {
        allTableArr = fnd::Value::array();
        tableArr = fnd::Value::array();
    }
    return outcomeOf(reply);
}

DealerListLoader::Outcome DealerListLoader::searchByName(const std::string& name) {
    const auto reply = DealerRequests::queryDealers(dealerlist::paramsFor(Load::NameSearch, name));
    if (auto records = dealerlist::recordsOf(reply)) apply(*records);
    return outcomeOf(reply);
}

DealerListLoader::Outcome DealerListLoader::loadWholeList(double now) {
    const std::string began = dealerlist::cacheDate(now);
    auto& store = fnd::defaults();
    const auto stored = store.object(dealerlist::kCacheKey);
    const auto check = dealerlist::checkCache(stored, store.object(dealerlist::kCacheDateKey), now);
    lastWholeListRequested = check.request;
    if (!check.request) {
        // No request means isStoreList accepted this same value, so the optional is set and holds
        // at least one record.
        apply(*stored);
        return Outcome::Loaded;
    }
    const auto reply = DealerRequests::queryDealers(dealerlist::paramsFor(Load::WholeList, ""),
                                                    DealerRequests::Client::VQHTTPRequest);
    auto records = dealerlist::recordsOf(reply);
    if (!records) return outcomeOf(reply);
    apply(*records);
    // Stored before the brand filter, so the copy serves any brand later. An empty list is stored
    // too, but isStoreList rejects it and the next load asks the service again.
    store.set(dealerlist::kCacheKey, *records);
    store.set(dealerlist::kCacheDateKey, began);
    return Outcome::Loaded;
}
