#pragma once
// The vehicle-data query (105/1) of the two older vehicle pages, on a connection of the page's
// own: the plain frame with the "base" template and the profile's unit number, 5-second
// time-outs, the reply framed over the whole receive buffer. A page mixes it in and answers the
// outcomes; a new query drops a running one.

#include <memory>
#include <optional>

#include "connection/ReplyCollector.h"
#include "foundation/Value.h"
#include "net/AsyncSocket.h"

class PlainVehicleQuery : public net::SocketReceiver {
  public:
    static constexpr double kTimeout = 5;

    std::shared_ptr<net::AsyncSocket> mysocket;
    int32_t length = 0;      // the body length the reply's header announced
    fnd::Bytes mutableData;  // the reply's body once whole

    void didWrite(net::AsyncSocket& sock, long tag) override;
    void didRead(net::AsyncSocket& sock, const std::string& data, long tag) override;
    double shouldTimeoutRead(net::AsyncSocket& sock, long tag, double elapsed, size_t bytesDone) override;
    double shouldTimeoutWrite(net::AsyncSocket& sock, long tag, double elapsed, size_t bytesDone) override;
    void willDisconnectWithError(net::AsyncSocket& sock, const net::SocketError& error) override;

  protected:
    // Drops a running query and sends a new one; `self` receives the socket's events.
    void startQuery(const std::shared_ptr<net::SocketReceiver>& self);

    // The whole body came (the connection is closed by then).
    virtual void queryAnswered(const fnd::Bytes& body) = 0;
    // The header carried status 10. True: the query ends there (the connection is closed, nothing
    // more is read); false: the page only notes it, and the reply is read on to its whole body
    // like any other.
    virtual bool querySessionEnded() = 0;
    // After every other chunk, also while more are awaited.
    virtual void queryChunkHandled() = 0;
    // The connection failed, broke, or brought bytes that are no reply.
    virtual void queryFailed() = 0;
    // A read or write waited its whole time-out; the failure follows.
    virtual void queryTimedOut() = 0;

  private:
    ReplyCollector collector_;
};
