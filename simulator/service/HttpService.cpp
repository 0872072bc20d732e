/*
 * Answers posted envelopes of three nested layers: a plain outer one, a middle one sealed with the
 * default key and a body sealed with the default or a session key. A post goes from the route to
 * handle, which opens the layers, picks the key, tries scripted replies, then runs a handler and
 * seals its result with the key the request came under. A login creates the session key that later
 * requests of that member are opened with. One mutex guards sessions, handlers, scripts and
 * records, and it is released while a handler runs.
 */
#include "service/HttpService.h"

#include <httplib.h>

#include "VQ.IOS.SDK/VQEnvelope.h"
#include "VQ.IOS.SDK/VQSecurityUtil.h"
#include "foundation/Text.h"
#include "service/HttpServing.h"
#include "service/ServerThread.h"

namespace sim {

namespace {

// Answered when the form, an escape, the JSON or a sealed layer cannot be read, including a body
// that does not open with a key the service does know.
constexpr const char* kUndecodable = "1001";

}  // namespace

HttpService::Scripted HttpService::business(fnd::Value reply) {
    Scripted s;
    s.business = std::move(reply);
    return s;
}

HttpService::Scripted HttpService::envelopeError(std::string error, std::string message) {
    Scripted s;
    s.kind = Scripted::Kind::EnvelopeError;
    s.error = std::move(error);
    s.message = std::move(message);
    return s;
}

HttpService::Scripted HttpService::raw(std::string body) {
    Scripted s;
    s.kind = Scripted::Kind::Raw;
    s.raw = std::move(body);
    return s;
}

// Built on business(), so the payload sits in the same field and only the kind decides how handle
// spoils the answer.
HttpService::Scripted HttpService::wrongKey(fnd::Value reply) {
    Scripted s = business(std::move(reply));
    s.kind = Scripted::Kind::WrongKey;
    return s;
}

HttpService::Scripted HttpService::truncated(fnd::Value reply) {
    Scripted s = business(std::move(reply));
    s.kind = Scripted::Kind::Truncated;
    return s;
}

HttpService::Scripted HttpService::noReply() {
    Scripted s;
    s.kind = Scripted::Kind::NoReply;
    return s;
}

// The login sits in the ordinary table, so setHandler with the same code replaces it. Capturing
// `this` holds because the class can be neither copied nor moved.
HttpService::HttpService(std::string defaultKey) : defaultKey_(std::move(defaultKey)) {
    handlers_[kLoginByVin] = [this](const HttpServiceRequest& r) { return loginByVin(r); };
}

// The route's lambda uses this object, and destroying a std::thread that is still joinable ends
// the program, so serving stops before the members go.
HttpService::~HttpService() {
    stop();
}

int HttpService::start(const std::string& host, int port) {
    if (server_) return port_;
    server_ = makeServer();
    // The path is a regular expression: `/+` takes one slash or several, so both
    // "//VQAPPServer//WSDLServices" and the single-slash form arrive here.
    server_->Post("/+VQAPPServer/+WSDLServices", [this](const httplib::Request& req, httplib::Response& res,
                                                        const httplib::ContentReader& reader) {
        auto formBody = readBody(req, res, reader);
        // readBody has already set the status, such as 413 for a body over the limit.
        if (!formBody) return;
        Answer a = handle(*formBody);
        res.status = a.status;
        if (!a.body.empty()) res.set_content(a.body, "text/plain; charset=UTF-8");
    });
    port_ = serveInBackground(server_, thread_, host, port);
    return port_;
}

void HttpService::stop() {
    stopServing(server_, thread_);
    port_ = -1;
}

void HttpService::useWorld(std::shared_ptr<World> world) {
    std::lock_guard lock(mutex_);
    world_ = std::move(world);
}

void HttpService::setFileServiceAddress(std::string address) {
    std::lock_guard lock(mutex_);
    fileServiceAddress_ = std::move(address);
}

// The member goes into the world held now; switching to another world with useWorld later leaves
// it behind.
void HttpService::addMember(const std::string& vin, fnd::Value fields) {
    std::lock_guard lock(mutex_);
    world_->addMember(vin, std::move(fields));
}

void HttpService::setHandler(const std::string& functionCode, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[functionCode] = std::move(handler);
}

void HttpService::openToGuests(const std::string& functionCode) {
    std::lock_guard lock(mutex_);
    guestFunctions_.insert(functionCode);
}

// Replies for one code queue up and are used first in, first out, one per request.
void HttpService::script(const std::string& functionCode, Scripted reply) {
    std::lock_guard lock(mutex_);
    scripts_[functionCode].push_back(std::move(reply));
}

void HttpService::expireSessions() {
    std::lock_guard lock(mutex_);
    sessions_.clear();
}

std::optional<std::string> HttpService::sessionKeyOf(const std::string& userId) const {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(userId);
    if (it == sessions_.end()) return std::nullopt;
    return it->second;
}

// Turning this off stops the recording but leaves what was already kept until clearReceived.
void HttpService::keepRecords(bool on) {
    std::lock_guard lock(mutex_);
    keepRecords_ = on;
}

// Returns a copy made under the lock, since a service thread may be appending at the same time.
std::vector<HttpServiceRequest> HttpService::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::string> HttpService::formBodies() const {
    std::lock_guard lock(mutex_);
    return formBodies_;
}

void HttpService::clearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
    formBodies_.clear();
}

// Seals the middle layer with the default key whatever key the body uses. It reads only
// `defaultKey_`, which is set once in the constructor, so handle may call it with or without the
// mutex held.
HttpService::Answer HttpService::envelope(const fnd::Value& middle) const {
    fnd::Value outer = fnd::Value::object();
    outer["protocolversion"] = "1.0";
    outer["encrytype"] = "3";
    outer["data"] = VQEnvelope::sealLayer(middle, defaultKey_);
    return {200, fnd::percentEscapeStrict(fnd::toJson(outer))};
}

HttpService::Answer HttpService::businessAnswer(const fnd::Value& business, const std::string& key,
                                                bool underDefault) const {
    fnd::Value middle = fnd::Value::object();
    // Reports that the envelope itself is fine. A business refusal, such as an expired session,
    // still travels under "0000" with its own code inside the body.
    middle["error"] = "0000";
    middle["errormassage"] = "";
    // Tells the client which of its keys opens "body"; it must agree with `key`, except where a
    // scripted reply breaks this on purpose.
    middle["isdefault"] = underDefault ? "1" : "0";
    middle["body"] = VQEnvelope::sealLayer(business, key);
    return envelope(middle);
}

// Takes the mutex itself, so a caller must not hold it.
fnd::Value HttpService::loginByVin(const HttpServiceRequest& request) {
    std::lock_guard lock(mutex_);
    const std::string vin = fnd::stringMember(request.parameters, "LOGIN");
    auto member = world_->member(vin);
    fnd::Value reply = fnd::Value::object();
    if (!member) {
        // An unknown VIN returns here, before any session is made or changed.
        reply["error"] = kUnknownMember;
        reply["errormessage"] = "会员不存在";
        return reply;
    }
    fnd::Value result = std::move(*member);
    // A member without an id gets one from its VIN: "X1" becomes "UX1". The client must send this
    // id as "user" later for its session to be found.
    if (!result.contains("userid")) result["userid"] = "U" + vin;
    if (!fileServiceAddress_.empty()) {
        // An address in the member's own fields wins over the service-wide one.
        if (!result.contains("downloadfileservice")) result["downloadfileservice"] = fileServiceAddress_;
        if (!result.contains("uploadfileservice")) result["uploadfileservice"] = fileServiceAddress_;
    }
    const std::string key = VQSecurityUtil::createKey();
    result["dynamickey"] = key;
    // One key per user id: a second login overwrites the first, and requests sealed with the
    // earlier key no longer open.
    sessions_[fnd::stringMember(result, "userid")] = key;
    reply["error"] = kSuccess;
    reply["errormessage"] = "";
    reply["result"] = std::move(result);
    return reply;
}

HttpService::Answer HttpService::handle(const std::string& formBody) {
    fnd::Value failure = fnd::Value::object();
    failure["error"] = kUndecodable;
    failure["errormassage"] = "报文解析失败";

    {
        std::lock_guard lock(mutex_);
        if (keepRecords_) formBodies_.push_back(formBody);
    }
    // The form value was escaped twice by the client; the form layer undoes one, the envelope
    // layer the other.
    if (!fnd::hasPrefix(formBody, "json=")) return envelope(failure);
    // Skips the five characters of "json=". A brace sent as "%257B" becomes "%7B" here and "{" in
    // the next step. Each step passes nothing on when it fails, so the single check on `middle`
    // covers the whole chain.
    auto once = fnd::percentDecodePlusAsSpace(std::string_view(formBody).substr(5));
    auto text = once ? fnd::percentDecodeStrict(*once) : std::nullopt;
    auto outer = text ? fnd::parseJson(*text) : std::nullopt;
    auto middle = outer ? VQEnvelope::openLayer(fnd::member(*outer, "data"), defaultKey_) : std::nullopt;
    if (!middle) return envelope(failure);

    HttpServiceRequest request;
    request.formBody = formBody;
    request.serviceCode = fnd::stringMember(*middle, "servercode");
    request.user = fnd::stringMember(*middle, "user");
    request.isDefault = fnd::stringMember(*middle, "isdefault");
    request.lan = fnd::stringMember(*middle, "lan");
    request.deviceToken = fnd::stringMember(*middle, "devicetoken");

    // Held from the key lookup until the handler has been copied, so sessions, scripts and
    // handlers cannot change in between.
    std::unique_lock lock(mutex_);
    std::optional<std::string> key;
    if (request.isDefault == "1") {
        // The default key is used even if this user has a session; `underSessionKey` stays false,
        // so member functions are refused further down.
        key = defaultKey_;
    } else if (auto it = sessions_.find(request.user); it != sessions_.end()) {
        key = it->second;
        request.underSessionKey = true;
    }
    auto inner = key ? VQEnvelope::openLayer(fnd::member(*middle, "body"), *key) : std::nullopt;
    if (!inner) {
        // Recorded with an empty function code, because that is inside the body that did not open.
        if (keepRecords_) received_.push_back(request);
        if (!key) {
            // A session this service does not know (expired or never made): ask for a new login.
            fnd::Value expired = fnd::Value::object();
            expired["error"] = kSessionExpired;
            expired["errormessage"] = "会话已过期";
            // With no session key to share, the answer goes under the default key and says so.
            return businessAnswer(expired, defaultKey_, true);
        }
        return envelope(failure);
    }
    request.functionCode = fnd::stringMember(*inner, "functioncode");
    // Anything but an object becomes {}, so handlers can look up fields without checking the type.
    request.parameters = fnd::member(*inner, "parameters").is_object() ? fnd::member(*inner, "parameters")
                                                                       : fnd::Value::object();
    if (keepRecords_) received_.push_back(request);
    const std::string replyKey = *key;
    const bool underDefault = !request.underSessionKey;

    // Scripts come before the service, function and session checks, so a scripted reply is served
    // even for a code that has no handler. A used-up queue stays in the map, hence the test for
    // empty.
    if (auto s = scripts_.find(request.functionCode); s != scripts_.end() && !s->second.empty()) {
        Scripted scripted = std::move(s->second.front());
        s->second.pop_front();
        switch (scripted.kind) {
            case Scripted::Kind::Business:
                return businessAnswer(scripted.business, replyKey, underDefault);
            case Scripted::Kind::EnvelopeError: {
                fnd::Value middleError = fnd::Value::object();
                middleError["error"] = scripted.error;
                middleError["errormassage"] = scripted.message;
                return envelope(middleError);
            }
            case Scripted::Kind::Raw:
                // Bypasses sealing and escaping, so the client gets these exact bytes.
                return {200, scripted.raw};
            case Scripted::Kind::WrongKey:
                // A key made on the spot and told to nobody: the middle layer opens, the body does
                // not.
                return businessAnswer(scripted.business, VQSecurityUtil::createKey(), underDefault);
            case Scripted::Kind::Truncated: {
                Answer a = businessAnswer(scripted.business, replyKey, underDefault);
                // Cuts the finished, escaped text, so a 1000-byte answer leaves as its first 500
                // bytes.
                a.body.resize(a.body.size() / 2);
                return a;
            }
            case Scripted::Kind::NoReply:
                return {500, ""};
        }
    }

    // Service and function errors are put in the middle layer without a body, unlike the session
    // refusal below.
    if (request.serviceCode != kService) {
        fnd::Value unknown = fnd::Value::object();
        unknown["error"] = "1002";
        unknown["errormassage"] = "服务不存在";
        return envelope(unknown);
    }
    // Looked up before the session check, so an unknown code answers "1003" even without a
    // session.
    auto handler = handlers_.find(request.functionCode);
    if (handler == handlers_.end()) {
        fnd::Value unknown = fnd::Value::object();
        unknown["error"] = "1003";
        unknown["errormassage"] = "功能不存在";
        return envelope(unknown);
    }
    // Everything but the login and the guests' functions needs a live member session.
    if (request.functionCode != kLoginByVin && !request.underSessionKey &&
        !guestFunctions_.contains(request.functionCode)) {
        fnd::Value expired = fnd::Value::object();
        expired["error"] = kSessionExpired;
        expired["errormessage"] = "会话已过期";
        return businessAnswer(expired, replyKey, underDefault);
    }
    // Copied because setHandler may replace the table's entry once the mutex is released.
    Handler run = handler->second;
    // Released before the call because loginByVin locks the same non-recursive mutex and would
    // deadlock. It also lets other requests proceed during a slow handler.
    lock.unlock();
    // Uses the key the request came with, so a login's reply is not sealed with the new key it is
    // delivering.
    return businessAnswer(run(request), replyKey, underDefault);
}

}  // namespace sim
