/*
 * Holds the rules of the dealer query page that need neither a request nor a view: what each load
 * sends, which records of a reply count, how the brand filter works and when the stored list is
 * too old. A reply passes through recordsOf and then filterByBrand to become the shown rows. The
 * position and hotline functions turn a record into the values its buttons carry, and positionFrom
 * reads back what toValue packed.
 */
#include "dealer/DealerList.h"

#include "dealer/DealerRequests.h"
#include "foundation/Dates.h"
#include "foundation/Format.h"
#include "foundation/Text.h"

namespace dealerlist {

namespace {

constexpr const char* kEmptyKeys[] = {"DLR_CODE",    "PROVINCE_ID", "CITY_ID", "COUNTY_ID",
                                      "CURRENTPAGE", "PAGESIZE",    "DLR_ID"};

}  // namespace

fnd::Value paramsFor(Load load, const std::string& text) {
    fnd::Value params = fnd::Value::object();
    switch (load) {
        case Load::LocatedCity:
            if (!text.empty()) params["CITY"] = text;
            break;
        case Load::PickedCity:
            params["CITY"] = pickedCityParam(text);
            break;
        case Load::NameSearch:
        case Load::WholeList:
            break;
    }
    // Only the name search puts its text here. The other loads send a blank, so a city text can't
    // end up as a dealer name.
    params["DLR_SHORT_NAME"] = load == Load::NameSearch ? text : std::string();
    for (const char* key : kEmptyKeys) params[key] = "";
    return params;
}

std::string pickedCityParam(const std::string& text) {
    // For example "广州市 020" sends "广州", while pickedCityHeading turns the same text into "广州市4S店".
    return fnd::utf16Prefix(text, 2);
}

std::string pickedCityHeading(const std::string& text) {
    // Without a blank, find gives npos and substr keeps the whole text.
    return heading(text.substr(0, text.find(' ')));
}

std::string heading(const std::string& city) {
    return fnd::format(kHeadingFormat, city);
}

// An empty list is still a success and comes back as an empty array; nullopt is kept for failures.
// Callers rely on the difference to decide whether to replace what they hold.
std::optional<fnd::Value> recordsOf(const std::optional<fnd::Value>& reply) {
    if (DealerRequests::resultKind(reply) != DealerRequests::ResultKind::List) return std::nullopt;
    fnd::Value records = fnd::Value::array();
    for (const auto& record : DealerRequests::resultOf(reply))
        if (record.is_object()) records.push_back(record);
    return records;
}

fnd::Value filterByBrand(const fnd::Value& all, const std::string& brand) {
    fnd::Value shown = fnd::Value::array();
    if (!all.is_array()) return shown;
    for (const auto& record : all) {
        const fnd::Value& code = fnd::member(record, "CAR_BRAND_CODE");
        // The code must be a string: a record holding the number 1 does not match brand "1" and
        // shows only under the empty brand.
        if (brand.empty() || (code.is_string() && code.get<std::string>() == brand)) shown.push_back(record);
    }
    return shown;
}

std::string brandForRow(int row) {
    if (row == 1) return "1";
    if (row == 2) return "2";
    return "";
}

std::string brandText(const std::string& brand) {
    if (brand == "1") return kBrandTexts[1];
    if (brand == "2") return kBrandTexts[2];
    return kBrandTexts[0];
}

bool isStoreList(const std::optional<fnd::Value>& stored) {
    if (!stored || !stored->is_array() || stored->empty()) return false;
    for (const auto& record : *stored)
        if (!record.is_object()) return false;
    return true;
}

CacheCheck checkCache(const std::optional<fnd::Value>& storeArr, const std::optional<fnd::Value>& storedDate,
                      double now) {
    float age = 0;
    if (storedDate && storedDate->is_string()) {
        if (auto then = fnd::parseDate(storedDate->get<std::string>(), kCacheDatePattern))
            age = static_cast<float>(*then - now);
    }
    return {age < -static_cast<float>(kCacheSeconds) || !isStoreList(storeArr), age};
}

std::string cacheDate(double now) {
    return fnd::formatDate(now, kCacheDatePattern);
}

Position positionOf(const fnd::Value& record) {
    return {fnd::floatValue(fnd::stringMember(record, "LONGITUDE")),
            fnd::floatValue(fnd::stringMember(record, "LATITUDE")),
            fnd::stringMember(record, "DLR_SHORT_NAME"), fnd::stringMember(record, "SE_HOT_LINE"),
            fnd::stringMember(record, "CONTACT_ADDR")};
}

fnd::Value toValue(const Position& p) {
    // positionFrom reads these five entries by index, so both must keep the same order.
    return fnd::Value::array({p.longitude, p.latitude, p.name, p.phone, p.address});
}

Position positionFrom(const fnd::Value& payload) {
    // A payload that is no list or is too short yields null for the absent entries instead of
    // being indexed past its end.
    auto at = [&](size_t i) -> const fnd::Value& {
        static const fnd::Value none;
        return payload.is_array() && i < payload.size() ? payload[i] : none;
    };
    return {fnd::floatValue(at(0)), fnd::floatValue(at(1)), fnd::textOf(at(2)), fnd::textOf(at(3)),
            fnd::textOf(at(4))};
}

bool hasPosition(const Position& p) {
    constexpr float kLeast = 0.00001f;
    return !(p.longitude < kLeast && p.latitude < kLeast);
}

fnd::Value hotlinesOf(const fnd::Value& record, bool rescue) {
    if (rescue) return fnd::Value::array({fnd::stringMember(record, "HELP_HOT_LINE")});
    // Same order as kPhoneNames, so one index pairs label and number. That does not hold for the
    // rescue list above, whose only entry, at index 0, is the rescue hotline.
    return fnd::Value::array({fnd::stringMember(record, "SALE_HOT_LINE"),
                              fnd::stringMember(record, "SE_HOT_LINE"),
                              fnd::stringMember(record, "HELP_HOT_LINE")});
}

std::string shownNumber(const std::string& field) {
    // "111/222" shows as "111"; a field without a slash is shown whole.
    return field.substr(0, field.find('/'));
}

}  // namespace dealerlist
