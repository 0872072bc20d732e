/*
 * Builds the address of a place search and turns the JSON reply into places, with two helpers that
 * join a place's fields into display text.
 */
#include "vehicle/PlaceSuggestions.h"

#include "connection/QueryValue.h"
#include "foundation/Value.h"
#include "vehicle/Positions.h"

namespace placesuggestions {

std::string requestAddress(std::string_view base, std::string_view query, std::string_view accessKey) {
    std::string address(base);
    address += kPath;
    // The values are escaped one by one, so an "&" typed into the query stays part of it instead
    // of starting a new parameter.
    address += "?query=" + escapeQueryValue(query);
    address += "&region=" + escapeQueryValue(kRegion);
    address += "&output=" + escapeQueryValue(kOutput);
    address += "&ak=" + escapeQueryValue(accessKey);
    return address;
}

Reply readReply(std::string_view body) {
    const auto json = fnd::parseJson(body);
    // A body that is not JSON gives a default Reply, whose kind is not set here; NoResults is for
    // JSON with a non-zero status or no entries.
    if (!json) return {};
    Reply reply;
    reply.kind = Reply::Kind::NoResults;
    const fnd::Value& result = fnd::member(*json, "result");
    if (fnd::intValue(fnd::member(*json, "status")) != 0 || !result.is_array() || result.empty())
        return reply;
    reply.kind = Reply::Kind::Places;
    for (const auto& entry : result) {
        if (!entry.is_object()) continue;
        SearchAddModel place;
        place.city = fnd::stringMember(entry, "city");
        // An entry without a city is dropped after the kind is set, so a reply of kind Places can
        // still carry an empty list.
        if (place.city.empty()) continue;
        place.name = fnd::stringMember(entry, "name");
        place.district = fnd::stringMember(entry, "district");
        const fnd::Value& location = fnd::member(entry, "location");
        const auto at = positions::read(fnd::member(location, "lat"), fnd::member(location, "lng"));
        place.lat = at.latitude;
        place.lng = at.longitude;
        reply.places.push_back(std::move(place));
    }
    return reply;
}

std::string subtitleOf(const SearchAddModel& place) {
    return place.city + place.district;
}

std::string chosenText(const SearchAddModel& place) {
    return place.name + place.city + place.district;
}

}  // namespace placesuggestions
