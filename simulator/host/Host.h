#pragma once
// The app host: this machine standing in for the phone. It starts the platform (home folder,
// bundle, screen, real clock, kits with their host answers), the built-in local service on
// loopback ports the OS picks (unless outside addresses are given), points the app's server
// settings at it through the volatile defaults layer (so a later run with the same home is not
// tied to this run's ports), forces reachability, and launches the app as the system would.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Driver.h"

namespace fnd {
class Runtime;
}
namespace sim {
class LocalService;
}  // namespace sim

namespace host {

class BuiltInFtp;

struct HostOptions {
    std::string home;        // empty: a folder under the user's data directory
    std::string socket;      // "HOST:PORT" of an outside socket service
    std::string http;        // "HOST:PORT" of an outside HTTP service
    std::string ftp;         // URL of an outside FTP server
    std::string deployment;  // property list overriding deployment settings
    std::string resources;   // the app bundle folder; empty: $VOLMA_RESOURCES, else the built-in one
    bool offline = false;
    bool logEcho = false;  // the app's log lines also go to standard error
    double screenWidth = 320, screenHeight = 568, scale = 2;
};

// "HOST:PORT" split; nothing when the text is not that (port 1..65535).
std::optional<std::pair<std::string, int>> parseHostPort(const std::string& text);
// $XDG_DATA_HOME/volma/home, else ~/.local/share/volma/home.
std::string defaultHome();

class Host {
  public:
    explicit Host(HostOptions options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Starts everything; false with the reason in *error.
    bool start(std::string* error);
    // Lets queued work, layout and running page transitions finish on the real clock.
    void settle();
    // Runs the app until nothing is queued, in flight, loading or moving (see busy()), at most
    // that many seconds; what is still busy then (empty: it came to rest).
    std::vector<std::string> settleFully(double seconds);
    // What keeps the app busy now: requests and socket exchanges in flight, the local service
    // still answering, pages loading (web views, spinners, progress panels, refreshing lists)
    // and page transitions; one entry each.
    std::vector<std::string> busy() const;
    // Runs the main loop for that many seconds.
    void runFor(double seconds);
    // Runs the main loop until pred holds or the time is up; returns pred().
    bool runUntil(const std::function<bool()>& pred, double seconds);

    ui::Driver& driver() { return *driver_; }
    const HostOptions& options() const { return options_; }
    // Whether the app itself was launched (the build may have no app yet).
    bool appLaunched() const { return appLaunched_; }
    // The lines of the `service` command.
    std::string serviceReport() const;
    // The built-in local service; null when both sides are outside.
    sim::LocalService* service() { return service_.get(); }
    // Where the built-in service keeps what users change: outside the app's own folders.
    static std::string stateFileIn(const std::string& home);

  private:
    bool startServices(std::string* error);
    bool startLocalService(std::string* error);
    void startFtp();
    void stopFtp();
    void pointAtServices();

    HostOptions options_;
    std::unique_ptr<fnd::Runtime> runtime_;
    std::unique_ptr<ui::Driver> driver_;
    std::unique_ptr<sim::LocalService> service_;
    std::shared_ptr<void> app_;
    std::string demoNote_;
    bool appLaunched_ = false;
    std::string socketHost_, httpHost_, ftpUrl_, ftpNote_;
    int socketPort_ = 0, httpPort_ = 0;
    std::unique_ptr<BuiltInFtp> ftp_;
};

}  // namespace host
