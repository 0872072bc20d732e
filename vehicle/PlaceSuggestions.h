#pragma once
// The route page's place suggestions: the request address for the typed text and the reading
// of the reply into rows. Pure: the page sends and shows.

#include <string>
#include <string_view>
#include <vector>

#include "vehicle/SearchAddModel.h"

namespace placesuggestions {

inline constexpr const char* kPath = "/place/v2/suggestion";
inline constexpr const char* kRegion = "全国";
inline constexpr const char* kOutput = "json";

// base + path + "?query=…&region=全国&output=json&ak=…", every value escaped.
std::string requestAddress(std::string_view base, std::string_view query, std::string_view accessKey);

struct Reply {
    enum class Kind {
        Unreadable,  // not JSON: only logged, the page stays as it was
        NoResults,   // a non-zero status or no entries: the rows stay, the table hides
        Places,      // the new rows (possibly none left once empty cities are dropped)
    };
    Kind kind = Kind::Unreadable;
    std::vector<SearchAddModel> places;
};
// Entries in the reply's order; entries that are no objects or have an empty city are left
// out; a missing location, or one that is no place on earth, reads as (0, 0): no destination.
Reply readReply(std::string_view body);

// The row's second line: the city followed directly by the district.
std::string subtitleOf(const SearchAddModel& place);
// The search field's text once the place is chosen: name, city and district run together.
std::string chosenText(const SearchAddModel& place);

}  // namespace placesuggestions
