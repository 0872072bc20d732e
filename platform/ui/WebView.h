#pragma once
// The web view renders nothing and fetches nothing: it records what it was asked to load and
// tells its receiver start, finish and failure. The start comes on the next main-loop turn;
// finish and failure come when a test or the host says so (finishLoad / failLoad). A "tel:"
// URL is no page: it goes to the URL opener as a dial and nothing starts.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class WebView;

struct WebRequest {
    std::string url;
    double timeout = 60;
};

enum class WebNavigation { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebViewDelegate {
  public:
    virtual ~WebViewDelegate() = default;
    virtual bool shouldStartLoad(WebView&, const WebRequest&, WebNavigation) { return true; }
    virtual void didStartLoad(WebView&) {}
    virtual void didFinishLoad(WebView&) {}
    virtual void didFailLoad(WebView&, const std::string& /*error*/) {}
};

class WebView : public View {
  public:
    struct Load {
        enum class Kind { Request, Html };
        Kind kind;
        std::string url;  // the request URL, or the base URL of an HTML string
        std::string html;
        WebNavigation navigation = WebNavigation::Other;
    };

    using View::View;
    static std::shared_ptr<WebView> create(Rect frame = {}) { return make<WebView>(frame); }

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<WebViewDelegate>& d) { delegate_ = d; }

    void loadRequest(const WebRequest& request);
    void loadRequest(const std::string& url) { loadRequest(WebRequest{url}); }
    void loadHTMLString(const std::string& html, const std::string& baseUrl = {});
    // Loads the current request again (nothing when none was loaded).
    void reload();
    void stopLoading();
    // A link tapped inside the page: it loads in this view.
    void followLink(const std::string& url);

    bool isLoading() const { return loading_; }
    const std::vector<Load>& loads() const { return loads_; }
    // The URL of the last request load; empty when none.
    std::string currentUrl() const;
    // The dials sent to the URL opener.
    const std::vector<std::string>& dials() const { return dials_; }

    // ---- tests and the host ----
    // Ends the load in flight: did-finish (after a pending did-start). False when none.
    bool finishLoad();
    bool failLoad(const std::string& error);

    // The shared URL cache: a count of how often it was emptied.
    static void clearSharedUrlCache();
    static int sharedUrlCacheClears();

    std::string describeExtra() const override;
    std::string describe() const override;

  private:
    void begin(Load load, const WebRequest* request);
    void flushStart();
    std::weak_ptr<WebViewDelegate> delegate_;
    std::vector<Load> loads_;
    std::vector<std::string> dials_;
    std::optional<WebRequest> current_;
    bool loading_ = false, startPending_ = false;
    int generation_ = 0;
};

using WebViewPtr = std::shared_ptr<WebView>;

}  // namespace ui
