#pragma once
// The local service's socket side: a real TCP server on asio that speaks the socket protocol
// as the brand's service does. It answers the bare 101/101 handshake with {"rand":R} on
// function 0x8065, unscrambles requests with the announced key index, dispatches on
// (type, function) and replies scrambled with a key index of its own choice (plain for requests
// without a body). It runs on its own thread; tests script its replies per message.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "connection/Encryption.h"
#include "connection/MessageHeader.h"
#include "connection/Messages.h"
#include "foundation/Value.h"

namespace sim {

// One message as the service received it.
struct SocketRequest {
    MessageHeader header;
    fnd::Bytes rawHeader;  // the 71 bytes as they arrived
    fnd::Bytes body;       // unscrambled
    bool scrambled = false;
    size_t connection = 0;  // 1, 2, ... in order of acceptance
};

// What the service sends back, and how.
struct SocketReply {
    fnd::Bytes body;
    int32_t status = 0;
    enum class Scramble { Auto, Plain, Scrambled };
    // Auto: scrambled when the request came scrambled.
    Scramble scramble = Scramble::Auto;
    std::optional<unsigned> keyIndex;  // the service picks one when unset
    // Header fields that differ from the request's.
    std::optional<int8_t> messageType;
    std::optional<uint16_t> function;
    std::optional<uint32_t> announcedLength;  // a header that lies about the body
    std::optional<uint8_t> encryptByte;       // a header that lies about the scrambling
    // Offsets into the whole reply (header + body + trailing) where a new write starts.
    std::vector<size_t> splitAt;
    double delay = 0;       // seconds before the first byte
    double chunkDelay = 0;  // seconds between chunks
    // Runs on the service's thread before each chunk after the first (with its index): a test
    // waits there until the app has read what came before, so two chunks cannot arrive as one.
    std::function<void(size_t)> beforeChunk;
    std::optional<size_t> cutAfter;  // send only this many bytes of header and body
    fnd::Bytes trailing;             // bytes sent after them
    bool silent = false;             // send nothing
    enum class Ending { KeepOpen, Close, Reset };
    Ending ending = Ending::KeepOpen;

    static SocketReply json(const fnd::Value& v) {
        SocketReply r;
        r.body = fnd::toJson(v);
        return r;
    }
};

using SocketHandler = std::function<SocketReply(const SocketRequest&)>;

struct SocketServiceOptions {
    std::string host = "127.0.0.1";
    uint16_t port = 0;  // 0: the OS picks
    std::optional<ScrambleKeyTable> table;
    // A fixed handshake random number (tests); drawn per connection when unset.
    std::optional<uint16_t> fixedRandom;
    // A fixed reply key index (tests); drawn per reply when unset.
    std::optional<unsigned> fixedKeyIndex;
    // Asked before each accept (tests): an error it gives is taken as that accept's own, and the
    // connection stays queued.
    std::function<std::error_code()> acceptFault;
};

class SocketService {
  public:
    // The pair the test handler answers: type 107 carries no message of the app.
    static constexpr int8_t kEchoType = 107;
    static constexpr uint16_t kEchoFunction = 1;

    explicit SocketService(SocketServiceOptions options);
    ~SocketService();
    SocketService(const SocketService&) = delete;
    SocketService& operator=(const SocketService&) = delete;

    // Binds, listens and starts the service thread. False (with a reason) when binding fails.
    bool start(std::string* error = nullptr);
    void stop();
    uint16_t port() const;
    const std::string& host() const { return options_.host; }

    void setHandler(int8_t type, uint16_t function, SocketHandler handler);
    void setHandler(const SocketMessage& m, SocketHandler handler) {
        setHandler(m.type, m.function, std::move(handler));
    }
    // The handler of (type, function), empty when there is none (a test wraps it).
    SocketHandler handler(const SocketMessage& m) const;
    // A scripted reply for (type, function), used for every such request until cleared; it
    // wins over the handler. Scripting (101, 101) replaces the handshake reply; its "rand", if
    // any, becomes the connection's random number.
    void script(int8_t type, uint16_t function, SocketReply reply);
    void script(const SocketMessage& m, SocketReply reply) { script(m.type, m.function, std::move(reply)); }
    void clearScripts();

    // Keeps every request and every byte that arrives from now on, for received() and
    // rawConnections() (tests). Off by default: a service that runs for long would hold them all.
    void keepRecords(bool on);
    std::vector<SocketRequest> received() const;
    // Every byte each connection sent, in order.
    std::vector<fnd::Bytes> rawConnections() const;
    size_t connectionsAccepted() const;
    size_t openConnections() const;

  private:
    struct Impl;
    struct Connection;
    friend struct Connection;

    SocketReply dispatch(const SocketRequest& request, bool& handled);
    void record(size_t connection, std::string_view bytes);
    void record(const SocketRequest& request);
    std::optional<SocketReply> scripted(int8_t type, uint16_t function) const;

    SocketServiceOptions options_;
    std::unique_ptr<Impl> impl_;
    mutable std::mutex mutex_;
    std::map<std::pair<int, int>, SocketHandler> handlers_;
    std::map<std::pair<int, int>, SocketReply> scripts_;
    bool keepRecords_ = false;
    std::vector<SocketRequest> received_;
    std::vector<fnd::Bytes> raw_;
};

// The echo test handler: {"errCode":"0","errDesc":"","echo":<the request body as JSON>}.
SocketReply echoHandler(const SocketRequest& request);

}  // namespace sim
