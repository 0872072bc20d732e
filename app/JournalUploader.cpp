/*
 * Moves closed journal files to the FTP server and deletes each one once it has arrived unchanged.
 * uploadFileButton rotates the journal, records every file with its size in inFlight_ and hands it
 * to the client; the client's callbacks then take the entry out again through finish. The mutex
 * guards manager_ and inFlight_, since filling the queue may run on a background thread while the
 * callbacks run on main. installBackgroundUpload wraps the same round in a system background task.
 */
#include "app/JournalUploader.h"

#include "app/AppDelegate.h"
#include "connection/DeploymentKeys.h"
#include "connection/JournalRotation.h"
#include "connection/writeJournal.h"
#include "foundation/Deployment.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "ui/Application.h"

namespace {

// A missing setting and an empty one look the same to account().
std::string settingOrEmpty(const char* key) {
    auto& deployment = fnd::Runtime::current().deployment();
    return deployment.has(key) ? deployment.get(key) : std::string();
}

}  // namespace

std::shared_ptr<JournalUploader> JournalUploader::create(Owner owner) {
    return std::make_shared<JournalUploader>(owner);
}

std::optional<net::FtpAccount> JournalUploader::account() {
    net::FtpAccount a;
    a.host = settingOrEmpty(deployment::kFtpServerAddress);
    if (a.host.empty()) return std::nullopt;
    const long port = fnd::integerValue(settingOrEmpty(deployment::kFtpServerPort));
    // A port outside 1 to 65535, such as 0 or 70000, leaves the account's default port in place.
    if (port > 0 && port <= 65535) a.port = static_cast<uint16_t>(port);
    a.user = settingOrEmpty(deployment::kFtpUserName);
    a.password = settingOrEmpty(deployment::kFtpPassword);
    return a;
}

std::string JournalUploader::remotePath(const std::string& name) {
    return kRemoteFolder + name;
}

void JournalUploader::_setupManager() {
    std::lock_guard lock(mutex_);
    // The manager is made once and keeps the account it was made with; while no server is set it
    // stays null and a later call tries again.
    if (manager_) return;
    auto a = account();
    if (!a) return;
    // The client gets only a weak reference, so uploader and client do not keep each other alive.
    // The uploader must itself be held by a shared_ptr, as create() does.
    manager_ = net::FtpClient::create(std::move(*a), weak_from_this());
}

std::shared_ptr<net::FtpClient> JournalUploader::requestsManager() const {
    std::lock_guard lock(mutex_);
    return manager_;
}

size_t JournalUploader::uploadsInFlight() const {
    std::lock_guard lock(mutex_);
    return inFlight_.size();
}

size_t JournalUploader::uploadFileButton() {
    // Without a server the journal stays whole on the phone; rotating would only split it.
    if (!account()) return 0;
    // Rotation comes before the listing so that the file just closed is part of this round.
    JournalRotation::rotate();
    const auto names = JournalRotation::closedFiles();
    if (names.empty()) {
        if (owner_ == Owner::LaunchPage) fnd::log(kNoFileLog);
        return 0;
    }
    // Called before the lock is taken: it locks the same mutex, which is not recursive.
    _setupManager();
    std::lock_guard lock(mutex_);
    if (!manager_) return 0;
    size_t queued = 0;
    for (const auto& name : names) {
        if (inFlight_.count(name)) continue;
        auto path = writeJournal::journalPath(name);
        auto size = path ? fnd::files::size(*path) : std::nullopt;
        if (!size) continue;
        // The size is noted before the file is queued, so anything appended during the transfer
        // shows up as a difference on completion.
        inFlight_[name] = *size;
        manager_->addUpload(*path, remotePath(name));
        ++queued;
    }
    if (queued) manager_->startProcessing();
    return queued;
}

std::optional<long long> JournalUploader::finish(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = inFlight_.find(name);
    if (it == inFlight_.end()) return std::nullopt;
    long long size = it->second;
    inFlight_.erase(it);
    return size;
}

void JournalUploader::ftpUploadCompleted(net::FtpClient&, const net::FtpUpload& upload) {
    fnd::log("uploadCompleted " + upload.remotePath);
    const std::string name = fnd::lastPathComponent(upload.localPath);
    if (auto queuedSize = finish(name)) {
        // A file that became current again, or grew, holds events the server has not seen:
        // it stays and goes whole with the next round.
        auto path = writeJournal::journalPath(name);
        // A file queued at 4096 bytes and now 4300 long stays. A file whose size can't be read
        // compares unequal too and is not removed.
        if (path && writeJournal::currentJournalName() != name && fnd::files::size(*path) == *queuedSize)
            fnd::files::remove(*path);
    }
    // Runs after finish has released the mutex, so the handler may call back into the uploader.
    if (uploadsInFlight() == 0 && onUploadsCompleted) onUploadsCompleted();
}

void JournalUploader::ftpRequestFailed(net::FtpClient&, const net::FtpUpload& upload,
                                       const std::string& error) {
    fnd::log("requestFailed " + upload.remotePath + ": " + error);
    // Dropping the entry is what lets the next round queue the same file again.
    finish(fnd::lastPathComponent(upload.localPath));
}

void JournalUploader::ftpRequestStarted(net::FtpClient&, const net::FtpUpload& upload) {
    fnd::log("requestStarted " + upload.remotePath);
}

void JournalUploader::ftpProgress(net::FtpClient&, const net::FtpUpload&, int percent) {
    fnd::log("percentCompleted " + std::to_string(percent));
}

void JournalUploader::installBackgroundUpload(AppDelegate& delegate) {
    struct State {
        std::shared_ptr<JournalUploader> uploader = JournalUploader::create(Owner::AppDelegate);
        ui::Application::BackgroundTaskIdentifier backgroundTask = ui::Application::kInvalidBackgroundTask;
        void endTask() {
            // Resetting the identifier makes a second call harmless, whichever of completion,
            // expiry or the next entry comes first.
            if (backgroundTask == ui::Application::kInvalidBackgroundTask) return;
            ui::Application::shared().endBackgroundTask(backgroundTask);
            backgroundTask = ui::Application::kInvalidBackgroundTask;
        }
    };
    auto state = std::make_shared<State>();
    std::weak_ptr<State> weak = state;
    // The uploader belongs to State, so a strong capture here would form a cycle; the delegate's
    // handler below holds the owning reference.
    state->uploader->onUploadsCompleted = [weak] {
        if (auto s = weak.lock()) s->endTask();
    };
    delegate.backgroundJournalUpload = [state, weak](ui::Application& app) {
        state->endTask();  // a task still open from an earlier entry
        state->backgroundTask = app.beginBackgroundTaskWithExpirationHandler([weak] {
            if (auto s = weak.lock()) s->endTask();
        });
        // Without a background task nothing is rotated or queued; the journal waits for a later
        // round.
        if (state->backgroundTask == ui::Application::kInvalidBackgroundTask) {
            fnd::log(JournalUploader::kBackgroundTaskErrorLog);
            return;
        }
        auto uploader = state->uploader;
        uploader->_setupManager();  // made on main; the queue is filled from the background
        fnd::dispatchBackground([uploader] { uploader->uploadFileButton(); });
    };
}
