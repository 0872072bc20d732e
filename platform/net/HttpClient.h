#pragma once
// HTTP on libcurl: a blocking form POST, asynchronous POST and GET with a tag and cancel, and
// downloads to a temporary file. Asynchronous requests run on one worker thread of their own
// (never on the background queue: they wait on real sockets, which the test executor must not
// do) and complete on the main loop.
//
// Time-outs are real seconds in every mode, also under a virtual clock: a request waits on a
// real peer. Tests pass short ones (a fraction of a second).
// Only http and https are spoken; a redirect to another scheme is an error. URLs are passed as
// they are: the caller escapes query values (non-ASCII text included) before building them.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace net {

// A reply body held in memory (POST and GET) longer than this is an error.
inline constexpr size_t kMaxBodyBytes = 8u << 20;
// A download longer than this is an error.
inline constexpr size_t kMaxDownloadBytes = 64u << 20;
// The time-out when the caller names none.
inline constexpr double kDefaultTimeout = 60;

using FormFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    double timeout = kDefaultTimeout;
    size_t maxBodyBytes = kMaxBodyBytes;
};

struct HttpResponse {
    // True when a reply arrived and its body decoded. An HTTP error status with a body is still
    // ok (the caller reads both); one without a body is not.
    bool ok = false;
    std::string error;
    long status = 0;
    std::string contentType;
    std::string charset;  // as declared, lower case; "utf-8" when none is
    std::string body;     // the bytes as received
    std::string text;     // the body decoded from the charset to UTF-8
};

// "a=E(x)&b=E(y)" where E escapes every UTF-8 byte except letters, digits, "-", "." and "_".
std::string formEncode(const FormFields& fields);
// A POST of the encoded fields with "Content-Type: application/x-www-form-urlencoded; charset=utf-8".
HttpRequest formPost(const std::string& url, const FormFields& fields, double timeout);

// Runs the request on the calling thread and waits for it.
HttpResponse perform(const HttpRequest& request);
inline HttpResponse postFormSync(const std::string& url, const FormFields& fields, double timeout) {
    return perform(formPost(url, fields, timeout));
}

// A request in flight on the worker.
class HttpTask {
  public:
    explicit HttpTask(long tag) : tag_(tag) {}
    long tag() const { return tag_; }
    // Stops the transfer; its completion is never called afterwards, also when the reply is
    // already waiting on the main loop. Dropping the handle does not cancel. Main thread only.
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }

    // Internal: the claim on the main loop while the request is in flight (main thread only).
    void holdWork(std::shared_ptr<void> token) { work_ = std::move(token); }
    void releaseWork() { work_.reset(); }

  private:
    long tag_;
    std::atomic<bool> cancelled_{false};
    std::shared_ptr<void> work_;
};
using HttpTaskPtr = std::shared_ptr<HttpTask>;

using HttpCompletion = std::function<void(HttpTask& task, const HttpResponse& response)>;

// Completion on the main loop. Any number may run at once; replies come back in any order.
HttpTaskPtr performAsync(HttpRequest request, long tag, HttpCompletion completion);
inline HttpTaskPtr postFormAsync(const std::string& url, const FormFields& fields, double timeout, long tag,
                                 HttpCompletion completion) {
    return performAsync(formPost(url, fields, timeout), tag, std::move(completion));
}
inline HttpTaskPtr getAsync(const std::string& url, double timeout, HttpCompletion completion) {
    HttpRequest r;
    r.url = url;
    r.timeout = timeout;
    return performAsync(std::move(r), 0, std::move(completion));
}

struct DownloadResult {
    HttpResponse response;      // body and text stay empty
    std::string file;           // the temporary file; removed once the completion returns
    std::string suggestedName;  // a plain file name, safe to join to a folder
};
using DownloadCompletion = std::function<void(HttpTask& task, const DownloadResult& result)>;

// Downloads into the temporary folder; completion on the main loop, also for a failure (then
// with no file). The completion moves the file where it wants it.
HttpTaskPtr download(const std::string& url, DownloadCompletion completion, double timeout = kDefaultTimeout);

// The file name a reply suggests: Content-Disposition's filename* or filename, else the last
// component of the URL's path; reduced to a plain name ("download" when nothing usable is left).
std::string suggestedFileName(const std::string& contentDisposition, const std::string& url);

}  // namespace net
