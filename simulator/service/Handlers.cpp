/*
 * Connects the handler modules to the running services. allHandlers fills one table from all
 * modules, and install gives the services a wrapper for each entry. On a request, the wrapper
 * locks the world, builds the context (Request or HttpCall), runs the handler, releases the world
 * and only then calls `changed`. The reply helpers give handlers one fixed shape for success and
 * refusal on each side.
 */
#include "service/Handlers.h"

#include "connection/MessageHeader.h"

namespace sim {

// Must be built with the world locked and dropped before the lock ends, since it keeps references
// and pointers into the dataset.
Request::Request(World& w, const SocketRequest& r) : world(w), data(w.data()), raw(r) {
    auto parsed = fnd::parseJson(r.body);
    // A body that fails to parse, or parses to something like `[1]`, leaves `body` as {} and
    // `bodyIsObject` false, so text() still works.
    if (parsed && parsed->is_object()) {
        body = std::move(*parsed);
        bodyIsObject = true;
    }
    user = world.userBySession(data, r.header.conversationID);
    if (user) car = World::carOf(data, fnd::stringMember(*user, "vin"));
}

std::string Request::text(std::string_view key) const {
    return fnd::stringMember(body, key);
}

std::string Request::profile(std::string_view key) const {
    return user ? fnd::stringMember(fnd::member(*user, "profile"), key) : std::string();
}

SocketReply ok(const fnd::Value& extra) {
    fnd::Value reply{{"errCode", "0"}, {"errDesc", ""}};
    // Fields in `extra` win over the defaults: an "errCode" of "5" in it would replace the "0".
    for (auto& [k, v] : extra.items()) reply[k] = v;
    return SocketReply::json(reply);
}

SocketReply refuse(const std::string& code, const std::string& text) {
    return SocketReply::json(fnd::Value{{"errCode", code}, {"errDesc", text}});
}

SocketReply sessionEnded() {
    SocketReply r = refuse("1", "会话已失效");
    r.status = MessageHeader::kStatusSessionEnded;
    return r;
}

SocketReply replyBody(const fnd::Value& body) {
    return SocketReply::json(body);
}

fnd::Value httpOk(const fnd::Value& result) {
    return fnd::Value{{"error", HttpService::kSuccess}, {"errormessage", ""}, {"result", result}};
}

fnd::Value httpRefuse(const std::string& code, const std::string& message) {
    return fnd::Value{{"error", code}, {"errormessage", message}};
}

void Handlers::install(SocketService& socket, HttpService* http, std::shared_ptr<World> world,
                       std::function<void()> changed) const {
    // Each lambda captures a named copy: clang before 16 cannot capture a structured binding.
    for (const auto& [key, entry] : socket_) {
        socket.setHandler(static_cast<int8_t>(key.first), static_cast<uint16_t>(key.second),
                          [world, handler = entry, changed](const SocketRequest& raw) {
                              // Declared outside the inner block so that it outlives the lock.
                              SocketReply reply;
                              {
                                  auto lock = world->lock();
                                  Request request(*world, raw);
                                  reply = handler(request);
                              }
                              if (changed) changed();
                              return reply;
                          });
    }
    if (!http) return;
    // Guest codes go in before the handlers, so a service already running never asks a guest for a
    // session on a function just added.
    for (const auto& code : guests_) http->openToGuests(code);
    for (const auto& [code, entry] : http_) {
        http->setHandler(code, [world, handler = entry, changed](const HttpServiceRequest& raw) {
            fnd::Value reply;
            {
                auto lock = world->lock();
                HttpCall call{*world, world->data(), raw, raw.parameters};
                reply = handler(call);
            }
            if (changed) changed();
            return reply;
        });
    }
}

// A key registered by two modules keeps the later handler, so the order of these calls decides.
Handlers allHandlers() {
    Handlers table;
    installAccountHandlers(table);
    installLaunchHandlers(table);
    installHomeHandlers(table);
    installVehicleHandlers(table);
    installTripHandlers(table);
    installDealerHandlers(table);
    installAgencyHandlers(table);
    installOwnerHandlers(table);
    return table;
}

}  // namespace sim
