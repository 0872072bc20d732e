#pragma once
// The web view: a scroll view that loads a request and shows the page's text (title, headings,
// paragraphs, links as links, pictures by their words); no script runs. Fetching and reading a
// page is the web engine's work, which the kits install (kits/WebPages.h); the view tells its
// receiver start (on the next main-loop turn), then finish or failure by the engine's outcome.
// Without an engine a load waits until a test or the host says how it ended (finishLoad /
// failLoad). A "tel:" URL is no page: it goes to the URL opener as a dial and nothing starts.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ScrollView.h"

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

// A page as the web view shows it: its title and its lines in reading order. A line is a run of
// texts, some of them links (with the absolute address they lead to).
struct WebRun {
    std::string text;
    std::string href;  // empty: plain text
    bool operator==(const WebRun&) const = default;
};

struct WebLine {
    enum class Kind { Heading, Text, Image };
    Kind kind = Kind::Text;
    std::vector<WebRun> runs;
    std::string text() const;
    bool operator==(const WebLine&) const = default;
};

struct WebLink {
    std::string text;
    std::string url;
    bool operator==(const WebLink&) const = default;
};

struct WebPage {
    std::string title;
    std::vector<WebLine> lines;
    // Every link of the page in reading order.
    std::vector<WebLink> links() const;
    bool empty() const { return title.empty() && lines.empty(); }
    bool operator==(const WebPage&) const = default;
};

// One piece of a laid-out page: a text on one line at its place (page points), a link when
// href is set.
struct WebPiece {
    Rect rect;
    std::string text;
    std::string href;
    WebLine::Kind kind = WebLine::Kind::Text;
    int line = 0;  // the page line it comes from; -1 for the title
};

// Lays the page out in a column of `width` points: the title (unless a heading repeats it),
// then each line wrapped at words and between CJK characters.
std::vector<WebPiece> layoutWebPage(const WebPage& page, double width);

// Fetches and reads pages for every web view of the runtime.
class WebEngine {
  public:
    struct Outcome {
        bool ok = false;
        std::string error;  // why it failed
        long status = 0;    // the HTTP status of a page that came
        WebPage page;
    };
    using Completion = std::function<void(const Outcome&)>;
    virtual ~WebEngine() = default;
    // Starts the fetch; the completion runs on the main loop, never inside this call. The
    // returned function stops the fetch (its completion then never runs).
    virtual std::function<void()> fetch(const WebRequest& request, Completion completion) = 0;
    // A page from HTML bytes, links resolved against the base address.
    virtual WebPage read(std::string_view html, const std::string& baseUrl) const = 0;
};

class WebView : public ScrollView {
  public:
    struct Load {
        enum class Kind { Request, Html };
        Kind kind;
        std::string url;  // the request URL, or the base URL of an HTML string
        std::string html;
        WebNavigation navigation = WebNavigation::Other;
    };

    using ScrollView::ScrollView;
    static std::shared_ptr<WebView> create(Rect frame = {}) { return make<WebView>(frame); }
    ~WebView() override;
    void setUp() override;

    // The engine of the installed runtime (null: none, loads wait to be told).
    static void setEngine(std::shared_ptr<WebEngine> engine);
    static std::shared_ptr<WebEngine> engine();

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
    // The page shown (empty until one came) and the HTTP status it came with.
    const WebPage& page() const { return page_; }
    long status() const { return status_; }

    // ---- tests and the host ----
    // Ends the load in flight: did-finish (after a pending did-start). False when none.
    bool finishLoad();
    bool failLoad(const std::string& error);

    // The shared URL cache: a count of how often it was emptied.
    static void clearSharedUrlCache();
    static int sharedUrlCacheClears();

    void layoutSubviews() override;
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    // The links a finger reaches: those shown inside the view's bounds.
    std::vector<std::string> tapParts() const override;
    bool tapPart(const std::string& part) override;
    std::string describeExtra() const override;
    std::string describe() const override;

  protected:
    void contentOffsetChanged() override;

  private:
    void begin(Load load, const WebRequest* request);
    void flushStart();
    void complete(int generation, const WebEngine::Outcome& outcome);
    void show(WebPage page);
    void cancelFetch();
    // The pieces of the page at the current width (laid out again when the width changes).
    const std::vector<WebPiece>& pieces() const;
    // The pieces that lie, at least in part, inside the bounds.
    std::vector<const WebPiece*> visiblePieces() const;

    std::weak_ptr<WebViewDelegate> delegate_;
    std::vector<Load> loads_;
    std::vector<std::string> dials_;
    std::optional<WebRequest> current_;
    bool loading_ = false, startPending_ = false;
    int generation_ = 0;
    std::function<void()> cancel_;
    WebPage page_;
    long status_ = 0;
    mutable std::vector<WebPiece> pieces_;
    mutable double piecesWidth_ = -1;
};

using WebViewPtr = std::shared_ptr<WebView>;

}  // namespace ui
