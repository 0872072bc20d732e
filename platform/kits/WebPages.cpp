/*
 * Turns a web request into an HTTP call and the reply into a page for the web view. fetch first
 * settles the failures that need no network, then hands the request to the HTTP client, whose
 * reply outcomeOf sorts into a page or a failure. Both paths give the caller a function that
 * cancels.
 */
#include "kits/WebPages.h"

#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "net/HttpClient.h"
#include "net/Reachability.h"

namespace kits {

namespace {

constexpr const char* kOffline = "The Internet connection appears to be offline.";

class HttpWebEngine : public ui::WebEngine {
  public:
    std::function<void()> fetch(const ui::WebRequest& request, Completion completion) override {
        // Shared by the queued block and the returned function, so it outlives fetch: cancelling
        // before the block runs keeps completion from being called.
        auto stopped = std::make_shared<bool>(false);
        auto failLater = [&](std::string why) {
            fnd::dispatchMain([stopped, completion, why] {
                if (!*stopped) completion({false, why, 0, {}});
            });
            return [stopped] { *stopped = true; };
        };
        if (net::reachability::forced() == net::NetworkStatus::NotReachable) return failLater(kOffline);
        const std::string scheme = fnd::toLowerAscii(request.url.substr(0, request.url.find(':')));
        if (request.url.find(':') == std::string::npos || (scheme != "http" && scheme != "https"))
            return failLater("unsupported URL");
        net::HttpRequest r;
        r.url = request.url;
        r.timeout = request.timeout > 0 ? request.timeout : net::kDefaultTimeout;
        r.headers = {"Accept: text/html,*/*;q=0.8"};
        const std::string base = request.url;
        auto task = net::performAsync(std::move(r), 0,
                                      [completion, base](net::HttpTask&, const net::HttpResponse& reply) {
                                          completion(outcomeOf(reply, base));
                                      });
        return [task] { task->cancel(); };
    }

    ui::WebPage read(std::string_view html, const std::string& baseUrl) const override {
        return readWebPage(html, baseUrl);
    }

  private:
    // The kind of failure is told by how the client's error text begins, so rewording those texts
    // there turns pages into failures here.
    static Outcome outcomeOf(const net::HttpResponse& reply, const std::string& base) {
        if (reply.ok) return {true, {}, reply.status, readWebPage(reply.text, base)};
        // A reply that came is a page: also an error status with nothing in it, or a body that
        // the client could not decode (libxml2 reads it in the declared charset).
        if (reply.status >= 100 &&
            (fnd::hasPrefix(reply.error, "HTTP status") || fnd::hasPrefix(reply.error, "body is not valid")))
            return {true, {}, reply.status, readWebPage(reply.body, base, reply.charset)};
        // A status alone makes no page: status 200 with some other error fails here, and the 200
        // is still passed on.
        return {false, reply.error, reply.status, {}};
    }
};

}  // namespace

std::shared_ptr<ui::WebEngine> httpWebEngine() {
    return std::make_shared<HttpWebEngine>();
}

void installWebEngine() {
    ui::WebView::setEngine(httpWebEngine());
}

}  // namespace kits
