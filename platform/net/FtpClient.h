#pragma once
// An FTP upload queue on libcurl. Uploads run one after another, in the order queued, on a
// thread of the client's own; every callback arrives on the main loop. The password is handed
// to libcurl only and never logged or shown.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace net {

struct FtpAccount {
    std::string host;
    uint16_t port = 21;
    std::string user;
    std::string password;
};

struct FtpUpload {
    std::string localPath;
    std::string remotePath;  // relative to the account's home folder, "/" between folders
};

class FtpClient;

// Held weakly by the client.
class FtpReceiver {
  public:
    virtual ~FtpReceiver() = default;
    virtual void ftpRequestStarted(FtpClient& client, const FtpUpload& upload);
    // Whole percent, sent when it changes.
    virtual void ftpProgress(FtpClient& client, const FtpUpload& upload, int percent);
    virtual void ftpUploadCompleted(FtpClient& client, const FtpUpload& upload);
    // The local file is missing or unreadable, the remote path is unusable, or the transfer failed.
    virtual void ftpRequestFailed(FtpClient& client, const FtpUpload& upload, const std::string& error);
};

class FtpClient : public std::enable_shared_from_this<FtpClient> {
  public:
    // Time-outs (real seconds): connecting, and a transfer that moves nothing for this long.
    static constexpr long kConnectTimeout = 30;
    static constexpr long kStallTimeout = 60;

    static std::shared_ptr<FtpClient> create(FtpAccount account, std::weak_ptr<FtpReceiver> receiver);
    // Abandons the upload in flight and the queue; no callback follows.
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    void setReceiver(std::weak_ptr<FtpReceiver> receiver);
    // Queues an upload; the local file is opened only when its turn comes.
    void addUpload(std::string localPath, std::string remotePath);
    // Starts working through the queue (nothing when it is already running or empty).
    void startProcessing();
    size_t queuedCount() const;
    bool isProcessing() const;

    // The URL of a remote path on a host, each folder and the name escaped; "" for a path that
    // is empty, absolute in disguise ("..", "."), or holds control characters.
    static std::string uploadUrl(const std::string& host, uint16_t port, const std::string& remotePath);

    // Internal: the state the worker thread shares with the client.
    struct Shared;

  private:
    explicit FtpClient(FtpAccount account, std::weak_ptr<FtpReceiver> receiver);
    std::shared_ptr<Shared> shared_;
};

}  // namespace net
