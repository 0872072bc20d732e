#pragma once
// The journal upload by FTP, shared by its two owners: the launch page (every 120 seconds, on
// main) and the application's delegate (at background entry, on a background queue inside a
// background task). Each owner has its own uploader and so its own request manager.
//
// An upload first closes the current journal file, so events written meanwhile go to a new
// file, then sends every closed journal file, oldest first. A file is deleted only after its
// own upload completed and only when nothing was added to it since it was queued; a failed
// one stays for the next round. The FTP account comes from the deployment settings and is
// never logged.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "net/FtpClient.h"

class AppDelegate;

class JournalUploader : public net::FtpReceiver, public std::enable_shared_from_this<JournalUploader> {
  public:
    enum class Owner { LaunchPage, AppDelegate };

    static constexpr const char* kRemoteFolder = "uploadFiles/ViewLog/";
    static constexpr const char* kNoFileLog = "uploadFileTime filePath dont exists ";
    static constexpr const char* kBackgroundTaskErrorLog = "beginground error";

    static std::shared_ptr<JournalUploader> create(Owner owner);
    explicit JournalUploader(Owner owner) : owner_(owner) {}

    // The deployment's FTP account; nothing when no server is set.
    static std::optional<net::FtpAccount> account();
    // "uploadFiles/ViewLog/<name>".
    static std::string remotePath(const std::string& name);

    // Closes the current journal file and queues every closed one not already on its way.
    // Returns how many were queued. Safe on any thread.
    size_t uploadFileButton();
    // Creates the request manager on first use.
    void _setupManager();
    std::shared_ptr<net::FtpClient> requestsManager() const;
    // Journal files of this owner queued and not yet finished.
    size_t uploadsInFlight() const;

    // Runs on main when an upload completed and none of this owner is left in flight.
    std::function<void()> onUploadsCompleted;

    // Gives the delegate its background-entry upload.
    static void installBackgroundUpload(AppDelegate& delegate);

    // ---- the FTP client's callbacks (main) ----
    void ftpRequestStarted(net::FtpClient& client, const net::FtpUpload& upload) override;
    void ftpProgress(net::FtpClient& client, const net::FtpUpload& upload, int percent) override;
    void ftpUploadCompleted(net::FtpClient& client, const net::FtpUpload& upload) override;
    void ftpRequestFailed(net::FtpClient& client, const net::FtpUpload& upload,
                          const std::string& error) override;

  private:
    // The queued file's name and its size then; nothing when it is not ours.
    std::optional<long long> finish(const std::string& name);

    Owner owner_;
    mutable std::mutex mutex_;
    std::shared_ptr<net::FtpClient> manager_;
    std::map<std::string, long long> inFlight_;  // journal name -> size when queued
};
