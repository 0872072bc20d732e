/*
 * Sends queued files to an FTP server one at a time on a worker thread and posts progress and
 * results to the main loop. Adding an upload only queues it; startProcessing launches a worker
 * that pops entries until the queue is empty or the client is being destroyed. One mutex guards
 * the queue and the running flag, which both threads touch, while the stopping flag is atomic so
 * that the progress callback can read it without locking.
 */
#include "net/FtpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "foundation/Text.h"
#include "net/Curl.h"

namespace net {

// The defaults do nothing, so a receiver overrides just the events it needs.
void FtpReceiver::ftpRequestStarted(FtpClient&, const FtpUpload&) {}
void FtpReceiver::ftpProgress(FtpClient&, const FtpUpload&, int) {}
void FtpReceiver::ftpUploadCompleted(FtpClient&, const FtpUpload&) {}
void FtpReceiver::ftpRequestFailed(FtpClient&, const FtpUpload&, const std::string&) {}

// The account and link are set in the constructor and the client pointer in create, before a
// worker can exist, so the worker reads them without the mutex.
struct FtpClient::Shared {
    FtpAccount account;
    std::shared_ptr<detail::MainLink> link;
    std::weak_ptr<FtpClient> client;      // read on main only
    std::weak_ptr<FtpReceiver> receiver;  // read and written on main only
    mutable std::mutex mutex;
    std::deque<FtpUpload> queue;
    bool running = false;
    std::atomic<bool> stopping{false};
    std::thread worker;

    // Calls the receiver on main while both the client and the receiver are alive.
    template <class F>
    void deliver(F f) {
        // The raw self pointer is used only after the client has been locked: a living client owns
        // this state. Keep that check first, because the post may run after the client is gone.
        link->post([self = this, weakClient = client, f] {
            auto c = weakClient.lock();
            if (!c) return;
            if (auto r = self->receiver.lock()) f(*r, *c);
        });
    }
};

namespace {

struct Progress {
    FtpClient::Shared* shared;
    FtpUpload upload;
    // Starts at -1 so that 0 percent counts as a change and is reported.
    int lastPercent = -1;
};

}  // namespace

FtpClient::FtpClient(FtpAccount account, std::weak_ptr<FtpReceiver> receiver)
    : shared_(std::make_shared<Shared>()) {
    shared_->account = std::move(account);
    shared_->receiver = std::move(receiver);
    shared_->link = detail::MainLink::current();
}

std::shared_ptr<FtpClient> FtpClient::create(FtpAccount account, std::weak_ptr<FtpReceiver> receiver) {
    // The constructor is private, which rules out make_shared here.
    std::shared_ptr<FtpClient> client(new FtpClient(std::move(account), std::move(receiver)));
    client->shared_->client = client;
    return client;
}

FtpClient::~FtpClient() {
    // The flag must be set before the join; otherwise the join would wait for the whole queue. A
    // running transfer ends at its next progress callback.
    shared_->stopping = true;
    if (shared_->worker.joinable()) shared_->worker.join();
}

void FtpClient::setReceiver(std::weak_ptr<FtpReceiver> receiver) {
    shared_->receiver = std::move(receiver);
}

void FtpClient::addUpload(std::string localPath, std::string remotePath) {
    std::lock_guard lock(shared_->mutex);
    shared_->queue.push_back({std::move(localPath), std::move(remotePath)});
}

size_t FtpClient::queuedCount() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->queue.size();
}

bool FtpClient::isProcessing() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->running;
}

std::string FtpClient::uploadUrl(const std::string& host, uint16_t port, const std::string& remotePath) {
    if (host.empty() || remotePath.empty()) return {};
    for (unsigned char c : host + remotePath)
        if (c < 0x20 || c == 0x7f) return {};
    // Any of these would end the host part early or turn its beginning into a user name.
    if (host.find_first_of("/@?#") != std::string::npos) return {};
    std::string path;
    for (const auto& part : fnd::split(remotePath, "/")) {
        if (part.empty()) continue;
        if (part == "." || part == "..") return {};
        path += "/" + fnd::percentEscapeStrict(part);
    }
    if (path.empty()) return {};
    // A colon marks an IPv6 literal, which needs brackets to keep it apart from the port: "::1"
    // becomes "[::1]:21".
    bool v6 = host.find(':') != std::string::npos;
    return "ftp://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + path;
}

namespace {

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t total, curl_off_t now) {
    auto* p = static_cast<Progress*>(user);
    if (p->shared->stopping) return 1;  // aborts the transfer
    // The total is 0 until libcurl knows the size, so this also prevents a division by zero.
    if (total > 0) {
        int percent = static_cast<int>(now * 100 / total);
        if (percent != p->lastPercent) {
            p->lastPercent = percent;
            // Copied because the Progress object lives on the stack of upload and may be gone when
            // the post runs.
            FtpUpload upload = p->upload;
            p->shared->deliver(
                [upload, percent](FtpReceiver& r, FtpClient& c) { r.ftpProgress(c, upload, percent); });
        }
    }
    return 0;
}

// One upload on the worker; "" on success, else the reason.
std::string upload(FtpClient::Shared& shared, const FtpUpload& up) {
    std::string url = FtpClient::uploadUrl(shared.account.host, shared.account.port, up.remotePath);
    if (url.empty()) return "unusable remote path or host";
    FILE* file = fopen(up.localPath.c_str(), "rb");
    if (!file) return "cannot open the local file";
    // The size is found by seeking to the end; if ftell fails it is -1 and no size is announced.
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    detail::ensureCurl();
    CURL* e = curl_easy_init();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Progress progress{&shared, up};
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERNAME, shared.account.user.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, shared.account.password.c_str());
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    // No read function is set, so libcurl reads from this FILE with fread.
    curl_easy_setopt(e, CURLOPT_READDATA, file);
    if (size >= 0) curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, FtpClient::kConnectTimeout);
    // Less than 1 byte per second for 60 seconds ends the transfer; there is no limit on its total
    // time.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, FtpClient::kStallTimeout);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &progress);
    CURLcode code = curl_easy_perform(e);
    curl_easy_cleanup(e);
    fclose(file);
    if (code == CURLE_OK) return {};
    return errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
}

}  // namespace

void FtpClient::startProcessing() {
    auto shared = shared_;
    {
        std::lock_guard lock(shared->mutex);
        if (shared->running || shared->queue.empty()) return;
        shared->running = true;
    }
    // A finished thread stays joinable, and assigning over a joinable std::thread terminates the
    // program.
    if (shared->worker.joinable()) shared->worker.join();  // the last run has ended
    shared->link->beginWork();
    shared->worker = std::thread([shared] {
        for (;;) {
            FtpUpload up;
            {
                std::lock_guard lock(shared->mutex);
                // The empty check and the clearing of the flag share one lock, so an upload added
                // at this moment is either taken by this worker or finds running false at the next
                // startProcessing.
                if (shared->queue.empty() || shared->stopping) {
                    shared->running = false;
                    shared->link->endWork();
                    return;
                }
                up = shared->queue.front();
                shared->queue.pop_front();
            }
            shared->deliver([up](FtpReceiver& r, FtpClient& c) { r.ftpRequestStarted(c, up); });
            std::string error = upload(*shared, up);
            // An aborted upload is not reported as a failure; the next pass sees the flag and ends
            // the thread.
            if (shared->stopping) continue;
            if (error.empty())
                shared->deliver([up](FtpReceiver& r, FtpClient& c) { r.ftpUploadCompleted(c, up); });
            else
                shared->deliver(
                    [up, error](FtpReceiver& r, FtpClient& c) { r.ftpRequestFailed(c, up, error); });
        }
    });
}

}  // namespace net
