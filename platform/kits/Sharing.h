#pragma once
// The sharing kit: its set-up (app key, the social networks' credentials, message type), the
// open-URL callback, the share sheet and its did-finish callback, and the default content
// whose links are set after the sheet is up.

#include <memory>
#include <string>
#include <vector>

#include "kits/Recorder.h"
#include "ui/Image.h"

namespace kits {

struct ShareResponse {
    static constexpr int kSuccess = 200;
    static constexpr int kCancelled = 5010;
    static constexpr int kFailed = 5000;
    int responseCode = 0;
    // Keys in the order the kit gives them: the first names the platform shared to.
    fnd::Value data = fnd::Value::object();
};

class ShareReceiver {
  public:
    virtual ~ShareReceiver() = default;
    virtual void didFinishShare(const ShareResponse&) {}
};

// Platform ids the sheet offers.
namespace sharePlatforms {
inline constexpr const char* sina = "sina";
inline constexpr const char* tencent = "tencent";
inline constexpr const char* wxsession = "wxsession";
inline constexpr const char* wxtimeline = "wxtimeline";
inline constexpr const char* qzone = "qzone";
inline constexpr const char* qq = "qq";
}  // namespace sharePlatforms

class SocialShare {
  public:
    // ---- set-up ----
    static void setAppKey(const std::string& appKey);
    static void openSingleSignOn(const std::string& platform, const std::string& redirectUrl);
    static void setWechatApp(const std::string& appId, const std::string& appSecret, const std::string& url);
    static void setQQApp(const std::string& appId, const std::string& appKey, const std::string& url);
    static void setWechatMessageType(int type);
    // True when the URL belongs to a registered network (the stand-in's answer may be set).
    static bool handleOpenUrl(const std::string& url);

    // ---- share sheet ----
    static void showShareSheet(std::weak_ptr<void> presenter, const std::string& appKey,
                               const std::string& text, const ui::ImagePtr& image,
                               const std::vector<std::string>& platforms,
                               std::weak_ptr<ShareReceiver> receiver);
    // The link of the QZone and of the QQ content of the kit's shared default content.
    static void setQzoneUrl(const std::string& url);
    static void setQQUrl(const std::string& url);
};

class ShareStandIn {
  public:
    CallRecord calls;
    // Answers handleOpenUrl when set; otherwise the URL's scheme decides.
    std::optional<bool> handlesUrls;
    std::string qzoneUrl, qqUrl;
    struct Sheet {
        const void* presenter = nullptr;
        std::string appKey, text;
        ui::ImagePtr image;
        std::vector<std::string> platforms;
        std::weak_ptr<ShareReceiver> receiver;
    };
    std::vector<Sheet> sheets() const;
    // Ends the last sheet shown: did-finish goes to its receiver on the main loop. False when
    // no sheet is open.
    bool finishShare(const ShareResponse& response);
    bool cancelShare() { return finishShare({ShareResponse::kCancelled, fnd::Value::object()}); }

  private:
    friend class SocialShare;
    mutable std::mutex mutex_;
    std::vector<Sheet> sheets_;
    bool open_ = false;
    std::vector<std::string> schemes_;
};

ShareStandIn& shareStandIn();

}  // namespace kits
