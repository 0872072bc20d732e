#pragma once
// The local service's file endpoint: packet upload, file information, packet download and
// delete, each one form POST (field "json") in the file-transfer envelope, on a loopback port.
// Files live in a folder of the service's own. Tests can make it answer an error code for a
// packet or drop the connection, so resumption can be tried; a raw sink endpoint takes one plain
// POST of any size and a raw route answers one plain GET of a stored file, for the benchmark.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/Value.h"

namespace httplib {
class Server;
}

namespace sim {

// One decoded request, as the service saw it ("content" left out of `body`).
struct FileServiceRequest {
    std::string kind;  // "upload", "info", "download", "delete", or "bad" when it did not decode
    std::string protocolVersion;
    std::string encryptType;
    std::string user;
    std::string isDefault;
    std::string deviceToken;
    bool underDynamicKey = false;
    fnd::Value body = fnd::Value::object();
    size_t contentBytes = 0;
};

class FileService {
  public:
    static constexpr const char* kPath = "/file";
    static constexpr const char* kSinkPath = "/sink";
    static constexpr const char* kRawPath = "/raw";
    // Error codes of the service.
    static constexpr const char* kBadRequest = "10040001";
    static constexpr const char* kNoSuchFile = "10040005";
    static constexpr const char* kOutOfOrder = "10040006";

    // What the service does to a matching request instead of (or after) handling it.
    struct Fault {
        // Alter: the request is handled and `alter` is merged into the reply's result (a null
        // member removes that member; a null `alter` sends the reply without a result).
        enum class Kind { Error, Drop, DropAfterHandling, Alter };
        Kind kind = Kind::Error;
        std::string error = kBadRequest;
        std::string message = "处理失败";
        std::string request;   // "upload", "info", "download", "delete"; empty: any
        long long packet = 0;  // the packet number it hits; 0: any
        int times = 1;
        fnd::Value alter = fnd::Value::object();
    };

    FileService(std::string folder, std::string defaultKey, std::string dynamicKey);
    ~FileService();
    FileService(const FileService&) = delete;
    FileService& operator=(const FileService&) = delete;

    // Binds a port the OS picks (or `port`) and serves on threads. The port, or -1.
    int start(const std::string& host = "127.0.0.1", int port = 0);
    void stop();
    int port() const { return port_; }
    std::string url() const;
    std::string sinkUrl() const;
    // A plain GET of a stored file's bytes (the guid's letters need no escaping).
    std::string rawUrl(const std::string& guid) const;

    // Bytes per download packet (default 64 KiB).
    void setDownloadPacketSize(size_t bytes);
    // Offers a file for download under a guid.
    bool addFile(const std::string& guid, std::string_view bytes, const std::string& fileType);
    // Where the service keeps the file of a guid (uploaded or offered).
    std::string pathOf(const std::string& guid) const;
    std::optional<std::string> fileTypeOf(const std::string& guid) const;
    // The session key of a user, for requests under the dynamic key; without it, or when it
    // knows no such user, the fixed dynamic key is tried.
    using KeyLookup = std::function<std::optional<std::string>(const std::string& user)>;
    void setKeyLookup(KeyLookup lookup);
    void addFault(Fault fault);
    void clearFaults();
    // Keeps what arrives from now on for received() (tests). Off by default: a service that
    // runs for long would hold all of it.
    void keepRecords(bool on);
    std::vector<FileServiceRequest> received() const;
    void clearReceived();
    // Bytes the sink took in its last request.
    uint64_t sinkBytes() const;

    // Guids the service accepts: letters, digits, "-" and "_", up to 64.
    static bool isSafeGuid(std::string_view guid);

  private:
    struct Answer {
        enum class Mode { Reply, Drop };
        Mode mode = Mode::Reply;
        std::string body;
    };
    struct Upload {
        std::vector<uint64_t> start{0};  // start[k]: where packet k + 1 begins
    };
    Answer handle(const std::string& formBody);
    // A download's packet comes back in `packetBytes`, its "content" a place for its Base64.
    fnd::Value process(const FileServiceRequest& request, const fnd::Value& body, const std::string& content,
                       std::string& error, std::string& message, std::optional<std::string>& packetBytes);
    std::optional<Fault> takeFault(const std::string& kind, long long packet);
    std::string reply(const std::string& error, const std::string& message, const fnd::Value& result,
                      const std::string& bodyKey, bool underDefault,
                      const std::string* packet = nullptr) const;

    std::string folder_, defaultKey_, dynamicKey_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;

    mutable std::mutex mutex_;
    size_t packetSize_ = 64 * 1024;
    std::map<std::string, std::string> fileTypes_;
    std::map<std::string, Upload> uploads_;
    std::vector<Fault> faults_;
    KeyLookup keyLookup_;
    bool keepRecords_ = false;
    std::vector<FileServiceRequest> received_;
    uint64_t sinkBytes_ = 0;
};

}  // namespace sim
