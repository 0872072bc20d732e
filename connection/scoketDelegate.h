#pragma once
// One socket exchange: connect, the random-number handshake, the scrambled request, reply
// collection, unscrambling, delivery to the page and the forced logout on status 10. The same
// class, in its shared role, receives the events of the shared second socket that a page drives
// itself.

#include <cstdint>
#include <memory>
#include <optional>

#include "connection/Encryption.h"
#include "connection/Messages.h"
#include "connection/ReplyCollector.h"
#include "connection/defaultScoketDelegate.h"
#include "foundation/Value.h"
#include "net/AsyncSocket.h"

class scoketDelegate : public net::SocketReceiver, public std::enable_shared_from_this<scoketDelegate> {
  public:
    static constexpr double kTimeout = 15;  // connect, write and read
    static constexpr long kTag = 0;
    // User-defaults keys of the socket server.
    static constexpr const char* kHostKey = "VolMaServersURL";
    static constexpr const char* kPortKey = "VolMaServersPort";

    enum class Role { Exchange, Shared };
    explicit scoketDelegate(Role role = Role::Exchange) : role_(role) {}

    // The page that receives the reply; held weakly, so a page that is gone hears nothing.
    std::weak_ptr<defaultScoketDelegate> delegate;

    // Starts the exchange. `Parameter` null: one plain header, no handshake. Otherwise its
    // compact JSON text is the body, sent scrambled after the handshake.
    void requestWithMessageType(int8_t messageType, uint16_t Function, uint16_t MessageID,
                                const fnd::Value& Parameter, std::weak_ptr<defaultScoketDelegate> Delegate);

    std::shared_ptr<net::AsyncSocket> mySocket() const { return mySocket_; }
    // True when this exchange carries a request of that message.
    bool carries(const SocketMessage& message) const { return message.is(messageType_, function_); }

    // Socket events.
    void didConnect(net::AsyncSocket& sock, const std::string& host, uint16_t port) override;
    void didWrite(net::AsyncSocket& sock, long tag) override;
    void didRead(net::AsyncSocket& sock, const std::string& data, long tag) override;
    double shouldTimeoutRead(net::AsyncSocket& sock, long tag, double elapsed, size_t bytesDone) override;
    double shouldTimeoutWrite(net::AsyncSocket& sock, long tag, double elapsed, size_t bytesDone) override;
    void willDisconnectWithError(net::AsyncSocket& sock, const net::SocketError& error) override;
    void didDisconnect(net::AsyncSocket& sock) override;

  private:
    // What the handshake leaves for the real request.
    struct PendingRequest {
        fnd::Bytes body;
        fnd::Bytes header;
    };

    void handleReply(net::AsyncSocket& sock);
    void handleScrambledReply(net::AsyncSocket& sock, const MessageHeader& header, const fnd::Bytes& body);
    void handleRandom(net::AsyncSocket& sock, const fnd::Bytes& body);
    void deliver(net::AsyncSocket& sock, const fnd::Bytes& body, const MessageHeader& header);
    // Ends the exchange with error() and a disconnect.
    void fail(net::AsyncSocket& sock, const std::string& reason);

    Role role_;
    int8_t messageType_ = 0;
    uint16_t function_ = 0;
    std::shared_ptr<net::AsyncSocket> mySocket_;
    ReplyCollector collector_;
    std::optional<PendingRequest> randomBlock_;
    std::optional<Encryption> encryption_;
    uint16_t random_ = 0;
    // Set once the page has had its outcome (or the session ended), so a close that follows
    // reports nothing more.
    bool finished_ = false;
};
