#pragma once
// The plain road: a few pages write a request themselves, the 71-byte header followed by the
// body's compact JSON, with no random-number handshake and no scrambling, on a socket they drive
// (one of their own, or the shared second socket of defaultSocket). The frame and the server's
// address are made here; the page only moves bytes.

#include <cstdint>
#include <string>

#include "connection/Messages.h"
#include "foundation/Value.h"
#include "net/AsyncSocket.h"

namespace plainframe {

// Connect and write time-outs of the plain road, and the write's tag.
inline constexpr double kTimeout = 5;
inline constexpr long kTag = 0;

// The request header (it takes the next message counter, like every request) followed by the
// body's compact JSON. The header announces the body's length in bytes.
fnd::Bytes frameFor(const SocketMessage& message, const fnd::Value& body);

struct Server {
    std::string host;
    uint16_t port = 0;
};
// The socket server: "VolMaServersURL", and the low 16 bits of "VolMaServersPort".
Server server();

// Drops whatever connection the socket holds, connects it to server() and writes the frame, both
// with the plain road's time-out. The socket's receiver reads the reply.
void send(net::AsyncSocket& socket, fnd::Bytes frame);

}  // namespace plainframe
