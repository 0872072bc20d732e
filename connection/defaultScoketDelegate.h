#pragma once
// The reply interface every page that talks over the socket implements. All four operations
// are called on the main loop.

#include "foundation/Value.h"
#include "net/AsyncSocket.h"

class defaultScoketDelegate {
  public:
    virtual ~defaultScoketDelegate() = default;
    // One complete reply: the body as UTF-8 JSON text (already unscrambled), the message type,
    // the function and the header status.
    virtual void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) = 0;
    // The connection failed, broke, or the reply could not be read.
    virtual void error(const net::SocketError& error) = 0;
    // A read or a write waited its full time-out; error() follows.
    virtual void readTimeOut() = 0;
    virtual void writeTimeOut() = 0;
};
