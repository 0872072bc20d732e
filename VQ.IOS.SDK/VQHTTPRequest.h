#pragma once
// The client of the brand's HTTP service: wraps a request in the three-layer envelope, posts it
// synchronously as the form field "json" and returns the decrypted business reply.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/Value.h"

class VQHTTPRequest {
  public:
    static constexpr double kTimeout = 30;
    static constexpr const char* kEndpointFormat = "http://%@:%d//VQAPPServer//WSDLServices";
    // User-defaults keys of the HTTP server.
    static constexpr const char* kHostKey = "ServersURL";
    static constexpr const char* kPortKey = "ServersPort";
    static constexpr const char* kDefaultKeySetting = "defaultAESKey";  // the deployment's envelope key

    // Decodes a raw reply text as a post does; on an envelope error shows "错误码:%@".
    static std::optional<fnd::Value> PostGetJSON(std::string_view replyText);
    // Posts an unencrypted envelope and returns the middle reply's "body" as it came.
    static std::optional<fnd::Value> PostGetFileServiceUrl(const std::string& serviceCode,
                                                           const std::string& functionCode);
    // Adds the device fields to `parameters` (the caller's own dictionary), posts, and returns
    // the business reply; nothing on any failure.
    static std::optional<fnd::Value> PostServiceData(const std::string& serviceCode,
                                                     const std::string& functionCode, fnd::Value& parameters);
    // Kept in the interface; always nothing.
    static std::optional<fnd::Value> GetServiceData(const std::string& serviceCode,
                                                    const std::string& functionCode, fnd::Value& parameters);
    // The transport: reachability, endpoint, form post, reply unescaping.
    static std::optional<std::string> PostServiceDataForString(std::string_view envelope);
    // Whether the probe host (a deployment setting) is reachable.
    static bool checkNetWork();
    // {"devid": hardware address or "", "lan": language tag}.
    static fnd::Value getCurrentDeviceInfo();
    static std::optional<std::string> macaddress();
    // The first preferred language with zh-Hans -> zh-CN, en -> en-US, ja -> ja-JP.
    static std::string languageTag();
    // Shows the alert on the main thread and waits until it has been shown.
    static void alertWithMessage(const std::string& message);
    static void alertWithMessageOnMainThread(const std::string& message);

    // The endpoint a post goes to now.
    static std::string endpoint();
    // Posts in flight; the network-activity indicator shows while this is above zero.
    static int networkActivityCount();
    static bool networkActivityIndicatorVisible() { return networkActivityCount() > 0; }
};
