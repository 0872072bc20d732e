#pragma once
// The app's road to the HTTP service: checks the network, posts through VQHTTPRequest and, when
// the service says the member session expired, logs in again by VIN and repeats the request once.

#include <memory>
#include <optional>
#include <string>

#include "connection/Messages.h"
#include "foundation/Value.h"

class MyHttpRequest {
  public:
    static constexpr const char* kUnreachableMessage = "检测到当前网络不可用,请联网后重试";
    static constexpr const char* kUnreachableButton = "确定";

    // The business reply, or nothing (no network, no reply). Blocks for up to three posts.
    // `navigationController` is the calling page's; accepted and not used.
    static std::optional<fnd::Value> MyHttpRequestServiceCode(
        fnd::Value& parameters, const std::string& serviceCode, const std::string& functionCode,
        const std::shared_ptr<void>& navigationController = {});
    // The same for a catalogue function.
    static std::optional<fnd::Value> MyHttpRequestServiceCode(
        fnd::Value& parameters, const HttpFunction& function,
        const std::shared_ptr<void>& navigationController = {}) {
        return MyHttpRequestServiceCode(parameters, function.service, function.code, navigationController);
    }
};
