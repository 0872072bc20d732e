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

// The day's reminder: the first of the world's "reminders" for a known account, so logged-out
// starts see none.
SocketReply queryReminders(Request& r) {
    const auto userId = r.text("userId");
    const auto& reminders = fnd::member(r.data, "reminders");
    if (userId.empty() || !r.world.userById(r.data, userId) || !reminders.is_array() || reminders.empty() ||
        !reminders.front().is_object())
        return refuse("1", "暂无提醒");
    return ok(reminders.front());
}

// The current package versions: "1" (the built-in look) unless the world's "skins" names a
// version and an archive address.
SocketReply querySkinVersions(Request& r) {
    fnd::Value reply{{"skinVer", "1"}, {"splashVer", "1"}, {"gifVer", "1"}};
    const auto& skins = fnd::member(r.data, "skins");
    if (skins.is_object())
        for (const auto& [key, value] : skins.items()) reply[key] = value;
    return ok(reply);
}

}  // namespace

void installHomeHandlers(Handlers& table) {
    table.on(msg::queryMenuBadges, queryMenuBadges);
    table.on(msg::queryReminders, queryReminders);
    table.on(msg::querySkinVersions, querySkinVersions);
}

}  // namespace sim
