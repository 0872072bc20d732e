#pragma once
// What a handler module of the local service writes against: the request context, the reply
// helpers and the table it fills. A handler is a few lines over the world:
//
//     table.on(msg::changePassword, [](Request& r) {
//         if (!r.user) return sessionEnded();
//         ...
//         return ok({{"rows", rows}});
//     });
//
// Handlers run with the world locked, on a service thread. Scripted replies (tests) win over
// handlers; the socket and HTTP services below keep scripting as it is.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "foundation/Value.h"
#include "service/HttpService.h"
#include "service/SocketService.h"
#include "service/World.h"

namespace sim {

// One socket request: the body as an object, and the account and car that the conversation
// id names, resolved once. `user` and `car` point into the world; a handler that adds users
// must not use them afterwards.
struct Request {
    Request(World& world, const SocketRequest& raw);

    World& world;
    fnd::Value& data;  // the whole dataset
    const SocketRequest& raw;
    fnd::Value body = fnd::Value::object();  // {} when the body is no JSON object
    bool bodyIsObject = false;
    fnd::Value* user = nullptr;  // the account whose session this conversation is
    fnd::Value* car = nullptr;   // that account's car, when the world has it

    // A text field of the body ("" when missing).
    std::string text(std::string_view key) const;
    // The signed-in account's profile field ("" without one).
    std::string profile(std::string_view key) const;
    // The signed-in account's "userId", and whether the body names the same one.
    std::string userId() const { return profile("userId"); }
    bool bodyNamesUser() const { return user && text("userId") == userId(); }
};

// {"errCode":"0","errDesc":"", ...extra}.
SocketReply ok(const fnd::Value& extra = fnd::Value::object());
// {"errCode":code,"errDesc":text}.
SocketReply refuse(const std::string& code, const std::string& text);
// A request on a session the account no longer holds: status 10, so the app logs out.
SocketReply sessionEnded();
// The body exactly as given.
SocketReply replyBody(const fnd::Value& body);

// One HTTP function call on the world, under a member's session.
struct HttpCall {
    World& world;
    fnd::Value& data;
    const HttpServiceRequest& raw;
    const fnd::Value& parameters;
    std::string parameter(std::string_view key) const { return fnd::stringMember(parameters, key); }
};

// {"error":msg::kHttpSuccess,"errormessage":"","result":result}.
fnd::Value httpOk(const fnd::Value& result = fnd::Value::object());
// {"error":code,"errormessage":message}.
fnd::Value httpRefuse(const std::string& code, const std::string& message);

class Handlers {
  public:
    using Socket = std::function<SocketReply(Request&)>;
    using Http = std::function<fnd::Value(HttpCall&)>;

    void on(int8_t type, uint16_t function, Socket handler) {
        socket_[{type, function}] = std::move(handler);
    }
    void on(const SocketMessage& m, Socket handler) { on(m.type, m.function, std::move(handler)); }
    void onHttp(const std::string& functionCode, Http handler) { http_[functionCode] = std::move(handler); }
    void onHttp(const HttpFunction& f, Http handler) { onHttp(f.code, std::move(handler)); }
    // The same for a function that needs no member session.
    void onHttpForGuests(const HttpFunction& f, Http handler) {
        guests_.insert(f.code);
        onHttp(f.code, std::move(handler));
    }

    // Puts every handler on the services, each running with the world locked; `changed` runs
    // after each handler (the state file's save).
    void install(SocketService& socket, HttpService* http, std::shared_ptr<World> world,
                 std::function<void()> changed) const;

  private:
    std::map<std::pair<int, int>, Socket> socket_;
    std::map<std::string, Http> http_;
    std::set<std::string> guests_;
};

// The handler modules, one per area of the app; a new message goes into its area's function.
void installAccountHandlers(Handlers& table);
void installLaunchHandlers(Handlers& table);
void installHomeHandlers(Handlers& table);
void installVehicleHandlers(Handlers& table);
void installTripHandlers(Handlers& table);
void installDealerHandlers(Handlers& table);
// The dealer module's agency services and bookings.
void installAgencyHandlers(Handlers& table);
void installOwnerHandlers(Handlers& table);
// Every module's handlers.
Handlers allHandlers();

}  // namespace sim
