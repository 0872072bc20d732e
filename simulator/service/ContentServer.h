#pragma once
// The local service's content server: plain GET routes on a loopback port, each serving a file
// of its folder (skin and splash archives, GIFs, the activity image, message and task pages,
// the top-up page, the member web pages). A path without a suffix serves its ".html" file
// when it has one. Paths that would leave the folder, hidden names and anything but regular
// files answer 404. Routes of the world (the place suggestions) are added by the assembly.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace sim {

class ContentServer {
  public:
    // The body and content type of a route; status 404 when the route has nothing.
    struct Answer {
        int status = 200;
        std::string body;
        std::string type = "application/json; charset=UTF-8";
    };
    using Route = std::function<Answer(const std::map<std::string, std::string>& query)>;

    explicit ContentServer(std::string folder);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Binds a port the OS picks (or `port`); the port, or -1.
    int start(const std::string& host = "127.0.0.1", int port = 0);
    void stop();
    int port() const { return port_; }
    std::string base() const;

    // A route answered by code instead of a file ("/place/suggestion"); set before start.
    void route(const std::string& path, Route answer);
    // Keeps what arrives from now on for requested() (tests). Off by default: a service that
    // runs for long would hold all of it.
    void keepRecords(bool on);
    // Request targets as the client sent them (path and raw query), oldest first.
    std::vector<std::string> requested() const;

    // The file a request path names inside `folder`, or "" when it is not a safe relative name.
    static std::string fileFor(const std::string& folder, std::string_view path);
    static std::string contentType(std::string_view path);

  private:
    std::string folder_;
    std::map<std::string, Route> routes_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    bool keepRecords_ = false;
    std::vector<std::string> requested_;
};

}  // namespace sim
