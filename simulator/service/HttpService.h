#pragma once
// The local service's HTTP side: the envelope endpoint on a loopback port. It opens the
// envelope's layers, dispatches service "2001" by function code to a handler table and answers
// in the same envelope. Member login by VIN is built in; tests add handlers, script replies per
// function code (undecodable ones included) and look at what arrived.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "connection/Messages.h"
#include "foundation/Value.h"
#include "service/World.h"

namespace httplib {
class Server;
}

namespace sim {

// One decoded request, as the service saw it.
struct HttpServiceRequest {
    std::string serviceCode;
    std::string functionCode;
    std::string user;
    std::string isDefault;
    std::string lan;
    std::string deviceToken;
    fnd::Value parameters = fnd::Value::object();
    bool underSessionKey = false;  // the inner body was opened with a member's session key
    std::string formBody;          // the raw form body as posted
};

class HttpService {
  public:
    static constexpr const char* kPath = "//VQAPPServer//WSDLServices";
    static constexpr const char* kService = msg::kService;
    static constexpr const char* kLoginByVin = msg::loginByVin.code;
    static constexpr const char* kSuccess = msg::kHttpSuccess;
    static constexpr const char* kSessionExpired = msg::kHttpSessionExpired;
    static constexpr const char* kUnknownMember = msg::kHttpUnknownMember;
    static constexpr const char* kRepeat = msg::kHttpRepeat;

    // The business reply for a request.
    using Handler = std::function<fnd::Value(const HttpServiceRequest&)>;

    // A reply scripted for the next request of one function code.
    struct Scripted {
        enum class Kind { Business, EnvelopeError, Raw, WrongKey, Truncated, NoReply };
        Kind kind = Kind::Business;
        fnd::Value business;
        std::string error, message;  // EnvelopeError
        std::string raw;             // Raw: the reply body exactly as given
    };
    static Scripted business(fnd::Value reply);
    static Scripted envelopeError(std::string error, std::string message);
    static Scripted raw(std::string body);
    static Scripted wrongKey(fnd::Value reply);
    static Scripted truncated(fnd::Value reply);
    static Scripted noReply();

    explicit HttpService(std::string defaultKey);
    ~HttpService();
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // Binds a port the OS picks (or `port`) on `host` and serves on a thread. The port, or -1.
    int start(const std::string& host = "127.0.0.1", int port = 0);
    void stop();
    int port() const { return port_; }

    // Members come from this world (a minimal one of its own until set).
    void useWorld(std::shared_ptr<World> world);
    // The file endpoint a member login names for uploads and downloads; empty: none.
    void setFileServiceAddress(std::string address);
    // A member known by VIN: `fields` are the login result's fields ("ADDR", "CUST_NAME", ...,
    // "userid", "usernickname", ...). Each login adds a fresh "dynamickey".
    void addMember(const std::string& vin, fnd::Value fields);
    void setHandler(const std::string& functionCode, Handler handler);
    void setHandler(const HttpFunction& f, Handler handler) { setHandler(f.code, std::move(handler)); }
    // A function anyone may call without a member session (the public dealer directory).
    void openToGuests(const std::string& functionCode);
    // Queued per function code; a scripted reply is used (once) before the handler table.
    void script(const std::string& functionCode, Scripted reply);
    void script(const HttpFunction& f, Scripted reply) { script(f.code, std::move(reply)); }
    // Forgets every session key, so the next post of a member answers `msg::kHttpSessionExpired`.
    void expireSessions();
    // The key a member's session holds now; nothing when none.
    std::optional<std::string> sessionKeyOf(const std::string& userId) const;
    // Keeps what arrives from now on for received() and formBodies() (tests). Off by default: a service that
    // runs for long would hold all of it.
    void keepRecords(bool on);
    std::vector<HttpServiceRequest> received() const;
    // Every form body posted, decodable or not, in order.
    std::vector<std::string> formBodies() const;
    void clearReceived();
    // The built-in member login by VIN, for handlers that wrap it.
    fnd::Value loginByVin(const HttpServiceRequest& request);

  private:
    struct Answer {
        int status = 200;
        std::string body;
    };
    Answer handle(const std::string& formBody);
    Answer envelope(const fnd::Value& middle) const;
    Answer businessAnswer(const fnd::Value& business, const std::string& key, bool underDefault) const;

    std::string defaultKey_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;

    mutable std::mutex mutex_;
    std::shared_ptr<World> world_ = World::minimal();
    std::string fileServiceAddress_;
    std::map<std::string, std::string> sessions_;  // user id -> session key
    std::map<std::string, Handler> handlers_;      // function code -> handler
    std::set<std::string> guestFunctions_;         // answered without a member session
    std::map<std::string, std::deque<Scripted>> scripts_;
    bool keepRecords_ = false;
    std::vector<HttpServiceRequest> received_;
    std::vector<std::string> formBodies_;
};

}  // namespace sim
