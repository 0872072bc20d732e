/*
 * Runs HTTP requests through libcurl, either blocking on the calling thread or on one shared
 * worker thread that drives many transfers at once. Each request is a Job that carries the curl
 * handle, the request data it points into and the reply collected so far. Both ways use the same
 * setUp and finish; asynchronous jobs pass through the Engine, which posts the result to the main
 * loop, where the completion runs. Cancelling is a flag on the task, checked by the worker and
 * again just before the completion. A token held by the task keeps the main loop's work count
 * raised until the request completes or is cancelled.
 */
#include "net/HttpClient.h"

#include <curl/curl.h>
#include <unicode/ucnv.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <list>
#include <mutex>
#include <thread>

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "net/Curl.h"

namespace net {

namespace {

std::string lower(std::string s) {
    return fnd::toLowerAscii(s);
}

// The value of a "name=value" parameter of a header (quoted or not), "" when absent.
std::string headerParameter(const std::string& header, const std::string& name) {
    std::string low = lower(header);
    size_t pos = 0;
    while ((pos = low.find(name, pos)) != std::string::npos) {
        // A match must begin a parameter and be followed by "=". Searching for "filename" in
        // "filename*=x" finds "*" after the name and moves on, so the two forms are not mixed up.
        bool startOk = pos == 0 || low[pos - 1] == ';' || low[pos - 1] == ' ' || low[pos - 1] == '\t';
        size_t eq = pos + name.size();
        while (eq < low.size() && low[eq] == ' ') ++eq;
        if (!startOk || eq >= low.size() || low[eq] != '=') {
            pos += name.size();
            continue;
        }
        size_t v = eq + 1;
        while (v < header.size() && header[v] == ' ') ++v;
        if (v < header.size() && header[v] == '"') {
            std::string out;
            for (size_t i = v + 1; i < header.size() && header[i] != '"'; ++i) {
                // A backslash in a quoted value stands for the character after it, so an escaped
                // quote does not end the value.
                if (header[i] == '\\' && i + 1 < header.size()) ++i;
                out += header[i];
            }
            return out;
        }
        size_t end = header.find(';', v);
        std::string out = header.substr(v, end == std::string::npos ? std::string::npos : end - v);
        while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
        return out;
    }
    return {};
}

// Decodes bytes in a named charset to UTF-8; nothing for an unknown charset or bytes that are
// not valid in it.
std::optional<std::string> decodeCharset(const std::string& bytes, const std::string& charset) {
    // UTF-8 needs only a validity check and skips the converter.
    if (charset == "utf-8" || charset == "utf8") {
        if (!fnd::isValidUtf8(bytes)) return std::nullopt;
        return bytes;
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(charset.c_str(), &status);
    if (U_FAILURE(status) || !conv) return std::nullopt;
    // ICU by default replaces bad bytes with a substitute character; the stop callback turns them
    // into an error, so wrongly declared text is rejected instead of altered.
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // Two UTF-16 units per input byte plus two spare; the string is cut to the real length after
    // the conversion.
    std::u16string out(bytes.size() * 2 + 2, u'\0');
    int32_t n = ucnv_toUChars(conv, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                              static_cast<int32_t>(bytes.size()), &status);
    ucnv_close(conv);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<size_t>(n));
    return fnd::fromUtf16(out);
}

// Reduces a name from a header or URL to a single path component. Both slash kinds separate
// folders, so "a\b/c.txt" gives "c.txt"; control characters are dropped, and an empty, dot-only or
// non-UTF-8 result becomes "download".
std::string plainName(std::string name) {
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    std::string out;
    for (unsigned char c : name)
        if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
    out = fnd::trim(out);
    out = fnd::fittingFileName(out);
    if (out.empty() || out == "." || out == ".." || !fnd::isValidUtf8(out)) return "download";
    return out;
}

// Everything one transfer needs. libcurl keeps pointers to the Job, its error buffer, its header
// list and the request body, so a Job must neither move nor have its request changed between setUp
// and the end of the transfer.
struct Job {
    HttpRequest request;
    HttpTaskPtr task;
    std::shared_ptr<detail::MainLink> link;
    // performAsync sets this one and download sets the other; which one is present decides how the
    // result is delivered.
    HttpCompletion completion;
    DownloadCompletion downloadCompletion;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string body;
    std::string contentDisposition;
    FILE* file = nullptr;
    std::string filePath;
    size_t received = 0;
    bool tooBig = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle must already be out of the multi handle here; the Engine removes it before
    // letting go of a running job.
    ~Job() {
        if (file) fclose(file);
        if (headerList) curl_slist_free_all(headerList);
        if (easy) curl_easy_cleanup(easy);
    }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    size_t n = size * count;
    // Counts the bytes that actually arrive, so the limit also holds when no length was announced.
    // With a limit of 100 and 90 received, a chunk of 10 passes and one of 11 aborts.
    if (job->received + n > job->request.maxBodyBytes) {
        job->tooBig = true;
        return 0;  // aborts the transfer
    }
    if (job->received == 0 && !job->file) {
        // Room for the announced length up front: a packet-sized reply grown piece by piece
        // would be copied several times.
        curl_off_t announced = -1;
        // The reservation is capped at the limit, so a huge announced length cannot claim more
        // memory than the body may use.
        if (curl_easy_getinfo(job->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            announced > 0)
            job->body.reserve(std::min(static_cast<size_t>(announced), job->request.maxBodyBytes));
    }
    job->received += n;
    // A short write, such as on a full disk, returns less than n, which makes libcurl abort the
    // transfer.
    if (job->file) return fwrite(data, 1, n, job->file);
    job->body.append(data, n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    std::string line(data, size * count);
    if (fnd::hasPrefix(line, "HTTP/")) job->contentDisposition.clear();  // a new reply (redirect)
    // The header name with its colon is 20 characters long; lowering the start of the line makes
    // the match ignore case.
    if (fnd::hasPrefix(lower(line.substr(0, 20)), "content-disposition:")) {
        job->contentDisposition = fnd::trim(line.substr(20));
    }
    // Any other return value would make libcurl abort the transfer.
    return size * count;
}

void setUp(Job& job) {
    detail::ensureCurl();
    const HttpRequest& r = job.request;
    CURL* e = job.easy = curl_easy_init();
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects stay on the request's own scheme.
    std::string scheme = lower(r.url.substr(0, r.url.find(':')));
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, scheme == "https" ? "https" : "http");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // libcurl takes 0 as no time-out, so the value is raised to at least 1 ms: 0.25 gives 250,
    // while 0 or a negative number gives 1.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(r.timeout, 0.001) * 1000));
    // Refuses a reply by its announced length before the body is read; onBody covers the rest.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &job);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errorBuffer);
    for (const auto& h : r.headers) job.headerList = curl_slist_append(job.headerList, h.c_str());
    if (r.method == "POST") {
        // An empty Expect header stops libcurl from sending "Expect: 100-continue" and waiting for
        // an answer before a larger body.
        job.headerList = curl_slist_append(job.headerList, "Expect:");
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        // libcurl does not copy this data, and the explicit size lets the body contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.c_str());
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headerList);
}

// Turns the ended transfer into a response. Status, content type and charset are filled in even
// when the transfer failed; body and text are set only for an in-memory request whose transfer
// succeeded.
HttpResponse finish(Job& job, CURLcode code) {
    HttpResponse resp;
    // Closing flushes buffered bytes, so the file is written out before a completion can move it.
    if (job.file) {
        fclose(job.file);
        job.file = nullptr;
    }
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &resp.status);
    const char* ct = nullptr;
    curl_easy_getinfo(job.easy, CURLINFO_CONTENT_TYPE, &ct);
    resp.contentType = ct ? ct : "";
    resp.charset = lower(headerParameter(resp.contentType, "charset"));
    if (resp.charset.empty()) resp.charset = "utf-8";
    if (code != CURLE_OK) {
        // Checked first because an abort from onBody reaches this point as a plain write error.
        if (job.tooBig || code == CURLE_FILESIZE_EXCEEDED)
            resp.error = "reply body exceeds " + std::to_string(job.request.maxBodyBytes) + " bytes";
        else if (code == CURLE_UNSUPPORTED_PROTOCOL && resp.status >= 300 && resp.status < 400)
            resp.error = "redirect to another scheme refused";
        else if (code == CURLE_OPERATION_TIMEDOUT)
            resp.error = "timed out";
        else
            resp.error = job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(code);
        return resp;
    }
    // A file path marks a download. An in-memory reply with status 400 or higher fails only if it
    // has no body, but a download with such a status always fails, so an error page is not passed
    // on as the file.
    if (job.filePath.empty()) {
        resp.body = std::move(job.body);
        if (resp.status >= 400 && resp.body.empty()) {
            resp.error = "HTTP status " + std::to_string(resp.status);
            return resp;
        }
        auto text = decodeCharset(resp.body, resp.charset);
        if (!text) {
            resp.error = "body is not valid " + resp.charset;
            return resp;
        }
        resp.text = std::move(*text);
    } else if (resp.status >= 400) {
        resp.error = "HTTP status " + std::to_string(resp.status);
        return resp;
    }
    resp.ok = true;
    return resp;
}

// The one worker: a curl multi loop on a thread of its own, started on first use.
class Engine {
  public:
    ~Engine() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        // Wakes the worker from its poll so that the join does not wait out the poll interval.
        // Once it has joined, the running list can be used here, and handles must leave the multi
        // handle before that is cleaned up.
        if (multi_) curl_multi_wakeup(multi_);
        if (thread_.joinable()) thread_.join();
        for (auto& job : running_) curl_multi_remove_handle(multi_, job->easy);
        running_.clear();
        if (multi_) curl_multi_cleanup(multi_);
    }

    void submit(std::shared_ptr<Job> job) {
        std::lock_guard lock(mutex_);
        // The multi handle is created before the thread that uses it, and the new thread waits at
        // the mutex until the first job is queued.
        if (!multi_) {
            detail::ensureCurl();
            multi_ = curl_multi_init();
            thread_ = std::thread([this] { run(); });
        }
        incoming_.push_back(std::move(job));
        curl_multi_wakeup(multi_);
    }

    void wake() {
        std::lock_guard lock(mutex_);
        if (multi_) curl_multi_wakeup(multi_);
    }

  private:
    void run() {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
                for (auto& job : incoming_) {
                    curl_multi_add_handle(multi_, job->easy);
                    running_.push_back(std::move(job));
                }
                incoming_.clear();
            }
            for (auto it = running_.begin(); it != running_.end();) {
                // A cancelled job is dropped with no post to the main loop, so its temporary file
                // is removed here.
                if ((*it)->task->isCancelled()) {
                    curl_multi_remove_handle(multi_, (*it)->easy);
                    if (!(*it)->filePath.empty()) fnd::files::remove((*it)->filePath);
                    it = running_.erase(it);
                } else {
                    ++it;
                }
            }
            int active = 0;
            curl_multi_perform(multi_, &active);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = std::find_if(running_.begin(), running_.end(),
                                       [&](const auto& j) { return j->easy == msg->easy_handle; });
                if (it == running_.end()) continue;
                std::shared_ptr<Job> job = *it;
                running_.erase(it);
                curl_multi_remove_handle(multi_, job->easy);
                complete(job, msg->data.result);
            }
            // Sleeps until a socket is ready, a timer of libcurl is due, or one second has passed;
            // submit and cancel cut the wait short.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    // Builds the response on the worker, then posts it. The lambda holds the Job, which keeps the
    // curl handle alive for the effective URL query on the main loop.
    static void complete(const std::shared_ptr<Job>& job, CURLcode code) {
        auto resp = std::make_shared<HttpResponse>(finish(*job, code));
        job->link->post([job, resp] {
            // Checked again on the main loop, because the task may be cancelled while this post is
            // waiting.
            if (!job->task->isCancelled()) {
                if (job->downloadCompletion) {
                    DownloadResult result;
                    result.response = *resp;
                    if (resp->ok) {
                        result.file = job->filePath;
                        const char* url = nullptr;
                        curl_easy_getinfo(job->easy, CURLINFO_EFFECTIVE_URL, &url);
                        result.suggestedName =
                            suggestedFileName(job->contentDisposition, url ? url : job->request.url);
                    }
                    job->downloadCompletion(*job->task, result);
                } else {
                    job->completion(*job->task, *resp);
                }
            }
            // Runs after the completion, so a file it has not moved is lost. The work claim goes
            // last and so covers the completion itself.
            if (!job->filePath.empty()) fnd::files::remove(job->filePath);
            job->task->releaseWork();
        });
    }

    std::mutex mutex_;
    bool stopping_ = false;
    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::vector<std::shared_ptr<Job>> incoming_;
    std::list<std::shared_ptr<Job>> running_;
};

Engine& engine() {
    static Engine e;
    return e;
}

}  // namespace

// Fields keep their order and duplicates: a="1 2" and b="x" give "a=1%202&b=x".
std::string formEncode(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += fnd::percentEscapeStrict(name);
        out += '=';
        out += fnd::percentEscapeStrict(value);
    }
    return out;
}

HttpRequest formPost(const std::string& url, const FormFields& fields, double timeout) {
    HttpRequest r;
    r.method = "POST";
    r.url = url;
    r.headers = {"Content-Type: application/x-www-form-urlencoded; charset=utf-8"};
    r.body = formEncode(fields);
    r.timeout = timeout;
    return r;
}

// The Job stays on the stack and never reaches the Engine, so there is no task and nothing to
// cancel it with.
HttpResponse perform(const HttpRequest& request) {
    Job job;
    job.request = request;
    setUp(job);
    return finish(job, curl_easy_perform(job.easy));
}

void HttpTask::cancel() {
    // The flag is set before the wake so that the worker finds it on its next pass. The claim is
    // released here because the worker drops a cancelled job without calling releaseWork.
    cancelled_ = true;
    work_.reset();
    engine().wake();
}

namespace {

// Keeps the main loop counting the request as pending I/O until the token goes.
struct WorkToken {
    std::shared_ptr<detail::MainLink> link;
    explicit WorkToken(std::shared_ptr<detail::MainLink> l) : link(std::move(l)) { link->beginWork(); }
    ~WorkToken() { link->endWork(); }
};

// Runs on the main thread, since it hands the work claim to the task.
std::shared_ptr<Job> newJob(long tag) {
    auto job = std::make_shared<Job>();
    job->task = std::make_shared<HttpTask>(tag);
    job->link = detail::MainLink::current();
    job->task->holdWork(std::make_shared<WorkToken>(job->link));
    return job;
}

}  // namespace

HttpTaskPtr performAsync(HttpRequest request, long tag, HttpCompletion completion) {
    auto job = newJob(tag);
    job->request = std::move(request);
    job->completion = std::move(completion);
    setUp(*job);
    // Copied first, because the job pointer is moved into the Engine.
    auto task = job->task;
    engine().submit(std::move(job));
    return task;
}

HttpTaskPtr download(const std::string& url, DownloadCompletion completion, double timeout) {
    auto job = newJob(0);
    job->request.url = url;
    job->request.timeout = timeout;
    job->request.maxBodyBytes = kMaxDownloadBytes;
    job->downloadCompletion = std::move(completion);
    std::string pattern = fnd::pathJoin(fnd::temporaryDirectory(), "download-XXXXXX");
    // mkstemp replaces the X characters in place, so the pattern then holds the real file name.
    int fd = mkstemp(pattern.data());
    if (fd >= 0) {
        job->filePath = pattern;
        job->file = fdopen(fd, "wb");
        // On success the FILE owns the descriptor; if fdopen fails it must be closed by hand.
        if (!job->file) close(fd);
    }
    setUp(*job);
    auto task = job->task;
    if (!job->file) {
        // No temporary file: fail on the main loop like any other failure.
        fnd::log("net download: cannot create a temporary file");
        curl_easy_setopt(job->easy, CURLOPT_URL, "");
    }
    engine().submit(std::move(job));
    return task;
}

std::string suggestedFileName(const std::string& contentDisposition, const std::string& url) {
    // filename*=charset'lang'percent-encoded wins over filename=.
    std::string extended = headerParameter(contentDisposition, "filename*");
    if (!extended.empty()) {
        size_t q1 = extended.find('\'');
        size_t q2 = q1 == std::string::npos ? q1 : extended.find('\'', q1 + 1);
        if (q2 != std::string::npos) {
            std::string charset = lower(extended.substr(0, q1));
            // For "UTF-8''b%20c.txt" the quotes are at 5 and 6, and the rest decodes to "b c.txt".
            // Another charset or a bad escape falls through to the plain filename parameter.
            auto raw = fnd::percentDecodeStrict(extended.substr(q2 + 1));
            if (raw && (charset == "utf-8" || charset.empty())) return plainName(*raw);
        }
    }
    std::string plain = headerParameter(contentDisposition, "filename");
    if (!plain.empty()) return plainName(plain);
    std::string path = url;
    size_t scheme = path.find("://");
    if (scheme != std::string::npos) {
        // The search starts after "://", so a URL without a path yields nothing instead of its
        // host name.
        size_t slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? "" : path.substr(slash);
    }
    path = path.substr(0, path.find_first_of("?#"));
    std::string last =
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    // Decoding comes before plainName so that an escaped slash is cut as well: "a%2Fb.txt" ends as
    // "b.txt". If decoding fails, the raw text is used.
    auto decoded = fnd::percentDecodeStrict(last);
    return plainName(decoded ? *decoded : last);
}

}  // namespace net
