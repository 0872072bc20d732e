#pragma once
// An asynchronous TCP client socket on the main loop's io_context, with the event model the pages
// expect: every operation returns at once and its outcome arrives later, on the main loop, as an
// event that carries the socket (a receiver may watch several sockets).
//
// Event order on one connection:
//   didConnect, then per write one didWrite and per read one didRead, in issue order;
//   a failure (refused, unreachable, time-out, reset, peer close while a read or write is
//   pending) gives willDisconnectWithError, then didDisconnect;
//   an asked-for disconnect() and a peer close with nothing pending give only didDisconnect.
// No event is delivered from inside the call that caused it, so a receiver may call any
// operation (or drop the socket) from an event. Use the socket on the main thread only.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "foundation/RunLoop.h"

namespace net {

class AsyncSocket;

enum class SocketErrorCode {
    BadParameters,     // no host, port 0
    AlreadyConnected,  // connect() on a socket that is connecting or connected
    ConnectFailed,     // name not resolved, refused, unreachable
    ConnectTimeout,
    ReadTimeout,
    WriteTimeout,
    ClosedByPeer,  // the peer closed while a read or write was still pending
    Io,            // reset or another transport error
};

struct SocketError {
    SocketErrorCode code = SocketErrorCode::Io;
    std::string message;
};

// The socket's event receiver. The socket holds it weakly: a receiver that is gone gets nothing,
// and its time-outs are never extended.
class SocketReceiver {
  public:
    virtual ~SocketReceiver() = default;
    // host is the peer's address as text.
    virtual void didConnect(AsyncSocket& sock, const std::string& host, uint16_t port);
    virtual void didWrite(AsyncSocket& sock, long tag);
    virtual void didRead(AsyncSocket& sock, const std::string& data, long tag);
    // Asked when a read or write time-out is about to fire: return extra seconds (> 0) to extend
    // it, or 0 to let it fire, which closes the connection with a time-out error.
    virtual double shouldTimeoutRead(AsyncSocket& sock, long tag, double elapsed, size_t bytesDone);
    virtual double shouldTimeoutWrite(AsyncSocket& sock, long tag, double elapsed, size_t bytesDone);
    virtual void willDisconnectWithError(AsyncSocket& sock, const SocketError& error);
    virtual void didDisconnect(AsyncSocket& sock);
};

class AsyncSocket : public std::enable_shared_from_this<AsyncSocket> {
  public:
    // Time-outs are in seconds on the installed clock; a value <= 0 means none.
    static std::shared_ptr<AsyncSocket> create(std::weak_ptr<SocketReceiver> receiver);
    ~AsyncSocket();
    AsyncSocket(const AsyncSocket&) = delete;
    AsyncSocket& operator=(const AsyncSocket&) = delete;

    void setReceiver(std::weak_ptr<SocketReceiver> receiver) { receiver_ = std::move(receiver); }
    std::shared_ptr<SocketReceiver> receiver() const { return receiver_.lock(); }

    // Starts connecting to a host name or address. False (with the reason in *error) when the
    // call is refused at once; a refusal for no host or port 0 is also reported as events, so
    // the receiver hears of it either way. connect() on a socket that is already connecting or
    // connected is refused with AlreadyConnected and changes nothing.
    bool connect(const std::string& host, uint16_t port, double timeout, SocketError* error = nullptr);
    // Queued until the connection stands; writes go out one after another in issue order.
    void write(std::string bytes, double timeout, long tag);
    // Delivers whatever bytes have arrived (at least one) as one chunk.
    void read(double timeout, long tag);
    // Closes at once and drops queued reads and writes; reports only didDisconnect.
    void disconnect();

    bool isConnected() const { return state_ == State::Connected; }
    bool isDisconnected() const { return state_ == State::Disconnected; }
    std::string connectedHost() const { return peerHost_; }
    uint16_t connectedPort() const { return peerPort_; }
    uint16_t localPort() const;

    // Bytes buffered from the peer that no read has taken yet are capped: past this the socket
    // stops reading from the network until the owner reads.
    static constexpr size_t kMaxUnreadBytes = 1 << 20;

    // Tests: each name lookup's answer reaches the socket this many real seconds late, as from
    // a slow resolver.
    void delayLookupForTesting(double realSeconds);

  private:
    struct Impl;
    class InCompletion;
    enum class State { Disconnected, Connecting, Connected };
    struct PendingWrite {
        std::shared_ptr<std::string> bytes;
        double timeout;
        long tag;
        size_t done = 0;
    };
    struct PendingRead {
        double timeout;
        long tag;
    };

    explicit AsyncSocket(std::weak_ptr<SocketReceiver> receiver);
    template <class F>
    void emit(F&& f);
    void onConnected(uint64_t gen);
    void pumpWrites();
    void writeSome();
    void finishWrite(uint64_t gen);
    void pumpReads();
    void receive();
    void afterDelivery();
    void armTimer(fnd::TimerPtr& timer, double seconds, bool forWrite, double startedAt);
    void onTimeout(bool forWrite, double startedAt);
    void closeWithError(SocketError error);
    void teardown();

    std::weak_ptr<SocketReceiver> receiver_;
    std::unique_ptr<Impl> impl_;
    State state_ = State::Disconnected;
    uint64_t gen_ = 0;  // bumped per connection; stale completions compare and drop out
    std::string host_;
    uint16_t port_ = 0;
    std::string peerHost_;
    uint16_t peerPort_ = 0;
    std::deque<PendingWrite> writes_;
    std::deque<PendingRead> reads_;
    bool writing_ = false;
    bool receiving_ = false;
    bool peerClosed_ = false;
    std::string unread_;
    fnd::TimerPtr connectTimer_, readTimer_, writeTimer_;
};

}  // namespace net
