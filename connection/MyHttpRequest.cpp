/*
 * Posts a business request and hides one expired member session from the caller. When the reply
 * carries the expiry code, a login with the stored VIN is posted and its code decides whether the
 * request is repeated. A reply with another code goes back untouched, so callers judge business
 * errors themselves.
 */
#include "connection/MyHttpRequest.h"

#include "VQ.IOS.SDK/VQAlertRoute.h"
#include "VQ.IOS.SDK/VQApns.h"
#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "VQ.IOS.SDK/VQSession.h"
#include "connection/MemberProfile.h"
#include "connection/MemberProfileKeys.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"

std::optional<fnd::Value> MyHttpRequest::MyHttpRequestServiceCode(fnd::Value& parameters,
                                                                  const std::string& serviceCode,
                                                                  const std::string& functionCode,
                                                                  const std::shared_ptr<void>&) {
    if (!VQHTTPRequest::checkNetWork()) {
        fnd::dispatchMain([] { VQAlertRoute::show({"", kUnreachableMessage, {kUnreachableButton}}); });
        return std::nullopt;
    }
    auto reply = VQHTTPRequest::PostServiceData(serviceCode, functionCode, parameters);
    if (!reply || loginByVin::errorOf(*reply) != msg::kHttpSessionExpired) return reply;

    // The member session expired: log in again with the stored VIN, then repeat once.
    auto& store = fnd::defaults();
    // Read before the login is posted, so storeSuccess is given the generation from before the
    // blocking call, not one that changed meanwhile.
    const uint64_t generation = VQSession::generation();
    fnd::Value relogin = loginByVin::request(store.object(member::kVin).value_or(fnd::Value()),
                                             store.stringForKey(VQApns::kDeviceTokenKey));
    auto login = VQHTTPRequest::PostServiceData(msg::loginByVin.service, msg::loginByVin.code, relogin);
    const std::string code = login ? loginByVin::errorOf(*login) : std::string();
    if (code == msg::kHttpSuccess) {
        loginByVin::storeSuccess(*login, {.korvionFlag = false, .sessionValues = true}, generation);
        // The repeated reply is returned without another expiry check, so a session that expires
        // again cannot cause a loop.
        return VQHTTPRequest::PostServiceData(serviceCode, functionCode, parameters);
    }
    // On this code the request is repeated too, but nothing from the login reply is stored.
    if (code == msg::kHttpRepeat)
        return VQHTTPRequest::PostServiceData(serviceCode, functionCode, parameters);
    // The login's own reply, or nothing, replaces the expired one, so the caller sees how the
    // login failed.
    return login;
}
