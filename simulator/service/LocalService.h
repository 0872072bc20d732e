#pragma once
// The local service as one assembly: the world, the socket and HTTP sides with every handler
// module installed on it, the content server, the file endpoint and the unit stand-in. `volma`,
// `volma-service` and the test fixtures all build it here, so they cannot answer differently.

#include <memory>
#include <optional>
#include <string>

#include "connection/Encryption.h"
#include "service/HttpService.h"
#include "service/SocketService.h"
#include "service/World.h"

namespace sim {

class ContentServer;
class FileService;
class UnitStandIn;

struct LocalServiceOptions {
    std::shared_ptr<World> world;  // required
    std::string host = "127.0.0.1";
    uint16_t socketPort = 0;  // 0: the OS picks
    std::optional<ScrambleKeyTable> table;
    std::string defaultKey;  // the HTTP envelope's default AES key
    // Where what users change is kept between starts (0600); empty: nowhere.
    std::string stateFile;
    // The content server's files; empty: the data folder's "files".
    std::string contentFolder;
    int unitPort = 0;  // the unit stand-in's port; 0: the OS picks
    // Where the file endpoint keeps its files; empty: "service-files" beside the state file,
    // or, without one, a private temporary folder removed at the end.
    std::string fileFolder;
    // The access key the place suggestions want; empty: any key is taken.
    std::string placeSuggestionKey;
    // Tests: a fixed handshake random number and reply key index.
    std::optional<uint16_t> fixedRandom;
    std::optional<unsigned> fixedKeyIndex;
    // Tests: every server keeps what arrives, for a look afterwards (`received()` and the like).
    // Off, as in `volma` and `volma-service`, which run for as long as they are left to.
    bool keepRecords = false;

    // The table and keys from the installed runtime's deployment settings.
    static LocalServiceOptions fromSettings(std::shared_ptr<World> world);
};

class LocalService {
  public:
    // Pages of the content server that the app's address settings name.
    static constexpr const char* kTopUpPagePath = "/html/mobile/pay/pay.jsp";
    static constexpr const char* kDownloadPagePath = "/download.html";

    // The data file's world with the demo password applied (accounts that need it are left
    // out without one); nothing, with the reason, when the file does not read.
    static std::shared_ptr<World> demoWorld(const std::string& dataFile,
                                            const std::optional<std::string>& password,
                                            std::string* error = nullptr);

    explicit LocalService(LocalServiceOptions options);
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    // Restores the state file, fills the world's addresses and starts every server; false with
    // the reason when one cannot start.
    bool start(std::string* error = nullptr);
    void stop();

    World& world() { return *options_.world; }
    std::shared_ptr<World> worldPtr() const { return options_.world; }
    SocketService& socket() { return *socket_; }
    HttpService& http() { return http_; }
    ContentServer& content() { return *content_; }
    UnitStandIn& unit() { return *unit_; }
    FileService& files() { return *files_; }
    uint16_t socketPort() const { return socket_->port(); }
    int httpPort() const { return http_.port(); }
    int contentPort() const;
    int unitPort() const;
    // The file endpoint's address, which a member login names for uploads and downloads.
    std::string fileServiceAddress() const;
    // "http://HOST:PORT" of the content server.
    std::string contentBase() const;
    const LocalServiceOptions& options() const { return options_; }

    // Writes the world's kept sections to the state file when they changed since the last save.
    void saveState();

  private:
    LocalServiceOptions options_;
    std::unique_ptr<SocketService> socket_;
    HttpService http_;
    std::unique_ptr<ContentServer> content_;
    std::unique_ptr<UnitStandIn> unit_;
    std::unique_ptr<FileService> files_;
    std::string fileFolder_;
    bool ownsFileFolder_ = false;
    std::mutex stateMutex_;
    std::string savedState_;
};

}  // namespace sim
