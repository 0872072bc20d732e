/*
 * Builds and sends requests that need no handshake. frameFor joins a header and its JSON body, and
 * send reconnects the caller's socket to the configured server and writes the finished frame.
 */
#include "connection/PlainFrame.h"

#include "connection/analytical.h"
#include "connection/scoketDelegate.h"
#include "foundation/UserDefaults.h"

namespace plainframe {

fnd::Bytes frameFor(const SocketMessage& message, const fnd::Value& body) {
    // Serialized first, because the header must carry the size of exactly these bytes.
    fnd::Bytes json = fnd::toJson(body);
    return analytical::dataWithRequestOfMessageType(message.type, message.function, 0,
                                                    static_cast<uint32_t>(json.size())) +
           json;
}

Server server() {
    auto& defaults = fnd::defaults();
    // The mask wraps larger numbers instead of rejecting them: a stored 65537 becomes port 1.
    return {defaults.stringForKey(scoketDelegate::kHostKey),
            static_cast<uint16_t>(defaults.integerForKey(scoketDelegate::kPortKey) & 0xFFFF)};
}

void send(net::AsyncSocket& socket, fnd::Bytes frame) {
    const Server to = server();
    socket.disconnect();
    // A connect refused at once is also reported as events to the socket's receiver.
    socket.connect(to.host, to.port, kTimeout);
    socket.write(std::move(frame), kTimeout, kTag);
}

}  // namespace plainframe
