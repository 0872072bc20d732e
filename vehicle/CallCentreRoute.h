#pragma once
// The route the call centre prepares for the user: the bodies of the route page's two plain
// messages and the reading of the route reply. Pure: the page builds frames and plans.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Value.h"
#include "kits/Geo.h"

namespace callcentre {

// The request template the route query starts from (a property list of the bundle).
inline constexpr const char* kRequestTemplate = "ceshi";

// The template with "userId" set, or left out when there is none.
fnd::Value routeRequestBody(fnd::Value requestTemplate, const std::optional<std::string>& userId);
// The journal event: the user id ("" when there is none) and the fixed device and function codes.
fnd::Value journalEventBody(const std::optional<std::string>& userId);

struct RouteReply {
    enum class Kind {
        Failed,    // not JSON or a non-zero "errCode": the alert
        NoPoints,  // accepted without via points: nothing happens
        Route,     // plan through the via points with the preference
    };
    Kind kind = Kind::Failed;
    std::vector<kits::Coordinate> viaPoints;  // in the reply's order; the last is the end
    int routePlanMod = 0;
};
// Via points that are no objects are left out; their numbers may come as texts, and a point
// that is no place on earth reads as (0, 0), as a missing one does; a preference that does not
// read is 0.
RouteReply readRouteReply(std::string_view body);

}  // namespace callcentre
