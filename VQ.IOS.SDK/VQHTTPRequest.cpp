/*
 * Builds requests for the HTTP service, posts them and turns the answers into JSON values.
 * PostServiceData wraps its parameters in an encrypted envelope, PostGetFileServiceUrl sends a
 * plain one, and both pass the text to PostServiceDataForString, which blocks until the post has
 * ended. Failures come back as nothing; on the encrypted path an envelope error also raises an
 * alert. The endpoint, session values and language are looked up during each call, and the calls
 * share one counter of running posts.
 */
#include "VQ.IOS.SDK/VQHTTPRequest.h"

#include <atomic>

#include "VQ.IOS.SDK/VQAlertRoute.h"
#include "VQ.IOS.SDK/VQApns.h"
#include "VQ.IOS.SDK/VQCommon.h"
#include "VQ.IOS.SDK/VQEnvelope.h"
#include "VQ.IOS.SDK/VQSession.h"
#include "foundation/Bundle.h"
#include "foundation/Deployment.h"
#include "foundation/Device.h"
#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "net/HttpClient.h"
#include "net/Reachability.h"

namespace {

// Atomic because posts on different threads raise and lower it at the same time.
std::atomic<int> gActivity{0};

// Posts run side by side, so the indicator is a count that every post releases on every path.
class ActivityScope {
  public:
    ActivityScope() { ++gActivity; }
    ~ActivityScope() { --gActivity; }
    // A copied scope would lower the count twice after raising it once, leaving it too low for the
    // posts still running.
    ActivityScope(const ActivityScope&) = delete;
    ActivityScope& operator=(const ActivityScope&) = delete;
};

std::string defaultKey() {
    return fnd::setting(VQHTTPRequest::kDefaultKeySetting);
}

// Logs never carry an envelope, a reply text or a key: only codes and sizes.
void sdkLine(const char* op, const std::string& text) {
    fnd::log(std::string("VQ.IOS.SDK_VQHTTPRequest_") + op + "_" + text);
}

// Gives the caller its empty return value for a reply without business data. Only an envelope
// error is shown and logged here; other failures pass without an alert. `alertFormat` needs two
// placeholders, code then message, when `withMessage` is true, and one otherwise.
std::optional<fnd::Value> failed(const VQEnvelopeReply& reply, const char* op, const char* alertFormat,
                                 bool withMessage) {
    if (reply.failure != VQEnvelopeReply::Failure::EnvelopeError) return std::nullopt;
    std::string message = withMessage ? fnd::format(alertFormat, reply.error, reply.errorMessage)
                                      : fnd::format(alertFormat, reply.errorMessage);
    VQHTTPRequest::alertWithMessage(message);
    sdkLine(op, fnd::format("错误码:%@;错误内容:%@", reply.error, reply.errorMessage));
    return std::nullopt;
}

}  // namespace

int VQHTTPRequest::networkActivityCount() {
    return gActivity.load();
}

std::optional<fnd::Value> VQHTTPRequest::PostGetJSON(std::string_view replyText) {
    const std::string key = defaultKey();
    // Without a session key the default key is passed for both layers. The session key is the one
    // in force at this call, whereas PostServiceData keeps the key its request was built with.
    auto reply = VQEnvelope::decodeReply(replyText, key, VQSession::sessionDynamicKey().value_or(key));
    if (reply.business) return reply.business;
    return failed(reply, "PostGetJSON", "错误码:%@", false);
}

std::optional<fnd::Value> VQHTTPRequest::PostGetFileServiceUrl(const std::string& serviceCode,
                                                               const std::string& functionCode) {
    fnd::Value inner = fnd::Value::object();
    inner["functioncode"] = functionCode;
    inner["parameters"] = fnd::Value::object();
    fnd::Value middle = fnd::Value::object();
    middle["lan"] = languageTag();
    middle["devicetoken"] = VQApns::getDeviceToken();
    middle["servercode"] = serviceCode;
    middle["body"] = inner;
    middle["isdefault"] = "0";
    middle["user"] = VQSession::sessionUserId().value_or("");
    fnd::Value outer = fnd::Value::object();
    outer["protocolversion"] = "1.0";
    outer["encrytype"] = "0";
    outer["data"] = middle;

    ActivityScope activity;
    auto text = PostServiceDataForString(fnd::toJson(outer));
    if (!text) return std::nullopt;
    auto reply = fnd::parseJson(*text);
    if (!reply || !reply->is_object()) return std::nullopt;
    const fnd::Value& data = fnd::member(*reply, "data");
    // A reply whose `data` is not an object, or has no `body`, gives nothing, and no alert is
    // shown.
    if (!data.is_object() || !data.contains("body")) return std::nullopt;
    return data["body"];
}

std::optional<fnd::Value> VQHTTPRequest::PostServiceData(const std::string& serviceCode,
                                                         const std::string& functionCode,
                                                         fnd::Value& parameters) {
    // The caller's dictionary is changed in place: a value that is not an object is replaced by an
    // empty one, and entries with the names set below are overwritten. The added fields stay in it
    // after the call, even when the post fails.
    if (!parameters.is_object()) parameters = fnd::Value::object();
    parameters["devicetype"] = std::to_string(VQCommon::currentDeviceType());
    parameters["devicetoken"] = VQApns::getDeviceToken();
    parameters["appname"] = "vqapp";
    parameters["appversion"] = fnd::mainBundle().buildVersion();
    parameters["ipaddress"] = "";

    const std::string defaultAESKey = defaultKey();
    VQEnvelopeRequest request;
    request.serviceCode = serviceCode;
    request.functionCode = functionCode;
    request.parameters = parameters;
    request.lan = languageTag();
    request.deviceToken = VQApns::getDeviceToken();
    // Kept in the request so that encoding and decoding use the same key; reading the session
    // again after the post could give a different one.
    request.sessionKey = VQSession::dynamicKeyOrDefault(defaultAESKey);
    request.defaultKey = defaultAESKey;
    request.userId = VQSession::sessionUserId().value_or("");

    ActivityScope activity;
    auto text = PostServiceDataForString(VQEnvelope::encode(request));
    if (!text) return std::nullopt;
    // The key may have changed while the post ran (a login or logout); the reply answers the
    // request, so it opens with the key the request went out with.
    auto reply = VQEnvelope::decodeReply(*text, defaultAESKey, request.sessionKey);
    sdkLine("PostServiceData",
            fnd::format("返回NSDictionary结果:function %@ reply %lu bytes error %@", functionCode,
                        static_cast<unsigned long>(text->size()), reply.error));
    if (reply.business) return reply.business;
    // `activity` is still alive while the alert is put up, so this post stays in the count until
    // the alert has been shown.
    return failed(reply, "PostServiceData", "错误码:%@\r\n 错误内容%@", true);
}

std::optional<fnd::Value> VQHTTPRequest::GetServiceData(const std::string&, const std::string&, fnd::Value&) {
    return std::nullopt;
}

std::string VQHTTPRequest::endpoint() {
    auto& store = VQCommon::getAppSetting();
    // Trimming makes a host setting of blanks count as unset, so the server IP from VQCommon is
    // used. A port setting of 0 is treated as unset too and falls back on its own, so a stored
    // host can be combined with the fallback port.
    std::string host = fnd::trim(store.stringForKey(kHostKey));
    if (host.empty()) host = VQCommon::serverIP().value_or("");
    long port = store.integerForKey(kPortKey);
    if (port == 0) port = fnd::integerValue(VQCommon::serverPort().value_or(""));
    return fnd::percentEscapeUrlIllegal(fnd::format(kEndpointFormat, host, port));
}

std::optional<std::string> VQHTTPRequest::PostServiceDataForString(std::string_view envelope) {
    // An unreachable probe host ends the call before anything is sent, and the caller sees the
    // same empty result as for a failed post.
    if (!checkNetWork()) return std::nullopt;
    const std::string url = endpoint();
    // Escaped here once; the form encoder escapes it a second time (a "{" travels as %257B).
    const std::string escaped = fnd::percentEscapeStrict(envelope);
    sdkLine("PostServiceDataForString",
            fnd::format("请求JSON参数:%lu bytes", static_cast<unsigned long>(escaped.size())));
    net::HttpResponse response = net::postFormSync(url, {{"json", escaped}}, kTimeout);
    if (!response.ok) return std::nullopt;
    sdkLine("PostServiceDataForString", fnd::format("返回JSON结果:status %ld, %lu bytes", response.status,
                                                    static_cast<unsigned long>(response.text.size())));
    return VQEnvelope::unescapeReply(response.text);
}

bool VQHTTPRequest::checkNetWork() {
    // Asks about the probe host and does not consult endpoint(), so a true result does not promise
    // that the service itself will answer.
    return net::reachability::isReachable(net::reachability::probeHost());
}

fnd::Value VQHTTPRequest::getCurrentDeviceInfo() {
    fnd::Value info = fnd::Value::object();
    info["devid"] = macaddress().value_or("");
    info["lan"] = languageTag();
    return info;
}

// Gives the address in upper case. A missing and an empty address both give nothing, which
// getCurrentDeviceInfo turns into an empty "devid".
std::optional<std::string> VQHTTPRequest::macaddress() {
    const auto& mac = fnd::device().macAddress;
    if (!mac || mac->empty()) {
        fnd::printStdout("Error: if_nametoindex error\n");
        return std::nullopt;
    }
    return fnd::toUpperAscii(*mac);
}

std::string VQHTTPRequest::languageTag() {
    const auto& languages = fnd::device().preferredLanguages;
    // front() on an empty list is undefined, so an empty list of languages returns an empty tag
    // first.
    if (languages.empty()) return "";
    std::string tag = fnd::replaceAll(languages.front(), "zh-Hans", "zh-CN");
    tag = fnd::replaceAll(tag, "en", "en-US");
    return fnd::replaceAll(tag, "ja", "ja-JP");
}

void VQHTTPRequest::alertWithMessage(const std::string& message) {
    // The lambda can hold `message` by reference because this call does not return before the
    // lambda has run.
    fnd::dispatchMainSync([&] { alertWithMessageOnMainThread(message); });
}

void VQHTTPRequest::alertWithMessageOnMainThread(const std::string& message) {
    auto& bundle = fnd::mainBundle();
    // The title and the button are looked up as localized strings; the message is shown as the
    // caller passed it.
    VQAlertRoute::show({bundle.localizedString("Alert"), message, {bundle.localizedString("Confirm")}});
}
