/*
 * Records the set-up and share-sheet calls of a social sharing kit in one ShareStandIn per
 * Runtime. Set-up adds URL schemes, which handleOpenUrl later matches. Showing a sheet stores it
 * with its receiver and marks it open; finishShare then closes it and passes the response to that
 * receiver on the main loop.
 */
#include "kits/Sharing.h"

#include "foundation/Runtime.h"
#include "foundation/Text.h"

namespace kits {

using fnd::Value;

ShareStandIn& shareStandIn() {
    return fnd::Runtime::current().attached<ShareStandIn>();
}

// Credentials are deployment settings: recorded for tests, never logged.
void SocialShare::setAppKey(const std::string& appKey) {
    shareStandIn().calls.add("setAppKey", Value::array({appKey}));
}

void SocialShare::openSingleSignOn(const std::string& platform, const std::string& redirectUrl) {
    shareStandIn().calls.add("openSingleSignOn", Value::array({platform, redirectUrl}));
}

void SocialShare::setWechatApp(const std::string& appId, const std::string& appSecret,
                               const std::string& url) {
    auto& s = shareStandIn();
    s.calls.add("setWechatApp", Value::array({appId, appSecret, url}));
    std::lock_guard lock(s.mutex_);
    // Stored in lower case because handleOpenUrl lowers the incoming scheme and compares exactly:
    // the id "wxAB12" is kept as "wxab12".
    s.schemes_.push_back(fnd::toLowerAscii(appId));
}

void SocialShare::setQQApp(const std::string& appId, const std::string& appKey, const std::string& url) {
    auto& s = shareStandIn();
    s.calls.add("setQQApp", Value::array({appId, appKey, url}));
    std::lock_guard lock(s.mutex_);
    // The id 100 gives the scheme "tencent100".
    s.schemes_.push_back("tencent" + appId);
}

void SocialShare::setWechatMessageType(int type) {
    shareStandIn().calls.add("setWechatMessageType", Value::array({type}));
}

bool SocialShare::handleOpenUrl(const std::string& url) {
    auto& s = shareStandIn();
    s.calls.add("handleOpenUrl", Value::array({url}));
    // A preset answer wins before the URL is looked at, but the call has been recorded by then.
    if (s.handlesUrls) return *s.handlesUrls;
    auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    // The scheme is the text before the first colon, without regard to case; a URL with no colon
    // has already been refused.
    std::string scheme = fnd::toLowerAscii(url.substr(0, colon));
    std::lock_guard lock(s.mutex_);
    for (const auto& known : s.schemes_)
        if (scheme == known) return true;
    return false;
}

namespace {
// Until the toolkit can present kit pages, showing the share sheet is recorded.
void presentShareSheet(const void* presenter, const std::string& text, const ui::ImagePtr& image,
                       const std::vector<std::string>& platforms) {
    recordPresentation({"share", "shareSheet",
                        Value::object({{"text", text},
                                       {"image", image ? image->describe() : std::string()},
                                       {"platforms", platforms}}),
                        presenter, true});
}
}  // namespace

void SocialShare::showShareSheet(std::weak_ptr<void> presenter, const std::string& appKey,
                                 const std::string& text, const ui::ImagePtr& image,
                                 const std::vector<std::string>& platforms,
                                 std::weak_ptr<ShareReceiver> receiver) {
    auto& s = shareStandIn();
    s.calls.add("showShareSheet",
                Value::array({appKey, text, image ? image->describe() : std::string(), platforms}));
    // The shared pointer from lock() ends with this statement, so the address serves only to
    // identify the presenter and must not be dereferenced later. It is null when the presenter is
    // already gone.
    const void* presenterId = presenter.lock().get();
    {
        std::lock_guard lock(s.mutex_);
        s.sheets_.push_back({presenterId, appKey, text, image, platforms, std::move(receiver)});
        s.open_ = true;
    }
    // Runs after the sheet is stored and the lock released, so a presentation hook may call
    // sheets() or finishShare() at once and find this sheet open.
    presentShareSheet(presenterId, text, image, platforms);
}

void SocialShare::setQzoneUrl(const std::string& url) {
    auto& s = shareStandIn();
    s.calls.add("setQzoneUrl", Value::array({url}));
    s.qzoneUrl = url;
}

void SocialShare::setQQUrl(const std::string& url) {
    auto& s = shareStandIn();
    s.calls.add("setQQUrl", Value::array({url}));
    s.qqUrl = url;
}

std::vector<ShareStandIn::Sheet> ShareStandIn::sheets() const {
    std::lock_guard lock(mutex_);
    return sheets_;
}

bool ShareStandIn::finishShare(const ShareResponse& response) {
    std::weak_ptr<ShareReceiver> receiver;
    {
        std::lock_guard lock(mutex_);
        // One flag serves all sheets: after two are shown, the first finish answers the later one
        // and a second finish returns false.
        if (!open_ || sheets_.empty()) return false;
        open_ = false;
        receiver = sheets_.back().receiver;
    }
    // The receiver is held weakly until the main loop runs; if it dies before then, the response
    // is dropped even though true was returned.
    fnd::dispatchMain([receiver, response] {
        if (auto r = receiver.lock()) r->didFinishShare(response);
    });
    return true;
}

}  // namespace kits
