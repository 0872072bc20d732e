#pragma once
// The local service's launch-time messages: the version check (104/4), the push channel upload
// (106/1), the activity image (103/9) and the points claim for an update (103/7). The default
// dataset offers a newer version than the app's and one activity image. Handlers run on the
// socket service's thread; the dataset and what was received have their own lock.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "service/SocketService.h"

namespace sim {

struct LaunchDataset {
    // Above the app's build number, so a start offers the update.
    std::string versionNo = "2";
    std::string downloadAddr = "http://127.0.0.1:5500/download.html";
    std::string imgUrl = "http://127.0.0.1:5500/activity.png";
    // The points a task is worth, by task id.
    std::vector<std::pair<std::string, std::string>> taskPoints = {{"1004", "20"}};
};

class LaunchService : public std::enable_shared_from_this<LaunchService> {
  public:
    static constexpr const char* kOk = "0";
    static constexpr const char* kRefused = "1";

    static std::shared_ptr<LaunchService> withDefaultDataset();

    LaunchDataset dataset() const;
    void setDataset(LaunchDataset dataset);
    // The bodies of the 106/1 and 103/7 requests taken, oldest first.
    std::vector<fnd::Value> channels() const;
    std::vector<fnd::Value> claims() const;

    // Installs the four handlers on a service; they keep this object alive. Only for an object
    // made with make_shared.
    void install(SocketService& service);

    SocketReply checkAppVersion(const SocketRequest& request);
    SocketReply uploadPushChannel(const SocketRequest& request);
    SocketReply queryActivityImage(const SocketRequest& request);
    SocketReply completeTask(const SocketRequest& request);

  private:
    mutable std::mutex mutex_;
    LaunchDataset dataset_;
    std::vector<fnd::Value> channels_;
    std::vector<fnd::Value> claims_;
};

// Every socket service made afterwards answers the launch-time messages from `launch`.
void registerLaunchHandlers(std::shared_ptr<LaunchService> launch);

}  // namespace sim
