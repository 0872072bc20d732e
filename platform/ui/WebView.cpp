#include "ui/WebView.h"

#include <atomic>

#include "foundation/Device.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"

namespace ui {

namespace {
std::atomic<int> cacheClears{0};

bool isDial(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "tel" || scheme == "telprompt";
}
}  // namespace

void WebView::loadRequest(const WebRequest& request) {
    begin({Load::Kind::Request, request.url, {}, WebNavigation::Other}, &request);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseUrl) {
    begin({Load::Kind::Html, baseUrl, html, WebNavigation::Other}, nullptr);
}

void WebView::followLink(const std::string& url) {
    begin({Load::Kind::Request, url, {}, WebNavigation::LinkClicked}, nullptr);
}

void WebView::reload() {
    if (!current_) return;
    WebRequest again = *current_;
    begin({Load::Kind::Request, again.url, {}, WebNavigation::Reload}, &again);
}

void WebView::begin(Load load, const WebRequest* request) {
    auto self = std::static_pointer_cast<WebView>(shared_from_this());
    WebRequest req = request ? *request : WebRequest{load.url};
    if (auto d = delegate(); d && !d->shouldStartLoad(*this, req, load.navigation)) return;
    loads_.push_back(load);
    if (load.kind == Load::Kind::Request && isDial(load.url)) {
        // The system dials; the page itself does not change.
        if (fnd::Runtime::installed() && fnd::urlOpener().open(load.url)) dials_.push_back(load.url);
        return;
    }
    if (load.kind == Load::Kind::Request) current_ = req;
    loading_ = true;
    startPending_ = true;
    int generation = ++generation_;
    if (!fnd::Runtime::installed()) return;
    std::weak_ptr<WebView> weak = self;
    fnd::dispatchMain([weak, generation] {
        auto v = weak.lock();
        if (v && v->generation_ == generation) v->flushStart();
    });
}

void WebView::flushStart() {
    if (!startPending_) return;
    startPending_ = false;
    if (auto d = delegate()) d->didStartLoad(*this);
}

void WebView::stopLoading() {
    loading_ = false;
    startPending_ = false;
    ++generation_;
}

bool WebView::finishLoad() {
    if (!loading_) return false;
    auto self = shared_from_this();
    flushStart();
    loading_ = false;
    if (auto d = delegate()) d->didFinishLoad(*this);
    return true;
}

bool WebView::failLoad(const std::string& error) {
    if (!loading_) return false;
    auto self = shared_from_this();
    flushStart();
    loading_ = false;
    if (auto d = delegate()) d->didFailLoad(*this, error);
    return true;
}

std::string WebView::currentUrl() const {
    return current_ ? current_->url : std::string{};
}

void WebView::clearSharedUrlCache() {
    ++cacheClears;
}

int WebView::sharedUrlCacheClears() {
    return cacheClears.load();
}

std::string WebView::describeExtra() const {
    std::string out = "url " + currentUrl();
    if (loading_) out += " loading";
    return out;
}

std::string WebView::describe() const {
    std::string out = "address " + (currentUrl().empty() ? std::string("none") : currentUrl());
    if (loading_) addWord(out, "loading");
    return out;
}

}  // namespace ui
