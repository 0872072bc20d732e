// The home pages' messages. Each handler is a few lines over the world's sections; see
// docs/ARCHITECTURE.md for how a page adds its data and its handlers.

#include "connection/Messages.h"
#include "service/Handlers.h"

namespace sim {

namespace {

// The tiles' badges: the same list for everyone, logged in or not.
SocketReply queryMenuBadges(Request& r) {
    fnd::Value list = fnd::member(fnd::member(r.data, "home"), "menuBadges");
    if (!list.is_array()) list = fnd::Value::array();
    return ok({{"listInfo", list}});
}

}  // namespace

void installHomeHandlers(Handlers& table) {
    table.on(msg::queryMenuBadges, queryMenuBadges);
}

}  // namespace sim
