/*
 * Prepares the rescue data from the key and request to the finished rows. isShown() and isStored()
 * judge a reply, split() sorts its result into two lists, and rowFor() turns one record into texts
 * and a number to dial. hotlineRow() needs no record at all.
 */
#include "owner/RescueRules.h"

#include "connection/Messages.h"
#include "foundation/Format.h"

namespace rescue {

namespace {

std::string typeOf(const fnd::Value& record) {
    return fnd::stringMember(record, "HELP_TYPE");
}

}  // namespace

// Without a VIN there is no key, although requestParams() still builds a request, with kNoVin in
// its place.
std::optional<std::string> cacheKey(const std::optional<std::string>& vin) {
    if (!vin) return std::nullopt;
    return fnd::format("%@_rescue", *vin);
}

fnd::Value requestParams(const std::optional<std::string>& vin) {
    return fnd::Value{{"VIN", vin ? *vin : std::string(kNoVin)}};
}

bool isShown(const std::optional<fnd::Value>& reply) {
    // Only a text as "result" rules a reply out; an empty list still passes here but fails
    // isStored().
    return reply && !fnd::member(*reply, "result").is_string();
}

bool isStored(const std::optional<fnd::Value>& reply) {
    if (!isShown(reply)) return false;
    const fnd::Value& result = fnd::member(*reply, "result");
    return fnd::textOf(fnd::member(*reply, "error")) == msg::kHttpSuccess && result.is_array() &&
           !result.empty();
}

Sections split(const fnd::Value& result) {
    Sections s;
    if (!result.is_array()) return s;
    for (const auto& record : result) {
        if (!record.is_object()) continue;
        const std::string type = typeOf(record);
        // The list names do not follow the types: "insurer" goes to tableArr, "insurer_dlr" and
        // "800" to insurerArr. Other types are dropped, and order is kept within each list.
        if (type == "insurer")
            s.tableArr.push_back(record);
        else if (type == "insurer_dlr" || type == "800")
            s.insurerArr.push_back(record);
    }
    return s;
}

Row rowFor(const fnd::Value& record, const std::string& serviceHotline) {
    Row row;
    const fnd::Value& phone = fnd::member(record, "HELP_PHONE");
    if (!phone.is_null()) {
        const std::string number = fnd::describe(phone);
        // dial stays unset for a null or empty number, so a set value has at least one character.
        if (!number.empty()) row.dial = number;
    }
    if (typeOf(record) == "800") {
        // The row shows the brand's hotline; the tap dials what the service sent.
        row.name = fnd::format(kNameFormat, "400");
        row.phone = fnd::format(kPhoneFormat, serviceHotline);
        return row;
    }
    const fnd::Value& name = fnd::member(record, "COUNTY_NAME");
    row.name = fnd::format(kNameFormat, name.is_null() ? std::string() : fnd::describe(name));
    // Only a dealer the service sends without a number gets the note; an empty number shows empty.
    const bool noNumber = phone.is_null() && typeOf(record) == "insurer_dlr";
    row.phone = fnd::format(kPhoneFormat, noNumber ? std::string(kNoDealerPhone) : row.dial.value_or(""));
    return row;
}

Row hotlineRow(const std::string& rescueHotline) {
    return {fnd::format(kNameFormat, "400"), std::string("联系电话：") + rescueHotline, rescueHotline};
}

}  // namespace rescue
