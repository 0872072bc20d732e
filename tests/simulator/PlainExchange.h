#pragma once
// One plain (unscrambled) socket request on a fresh connection to the local service, as any
// peer of the protocol sends it: the reply's header and body bytes as received.

#include <asio.hpp>
#include <string>
#include <utility>

#include "connection/MessageHeader.h"
#include "foundation/Value.h"

namespace simtest {

inline std::pair<fnd::Bytes, fnd::Bytes> plainExchange(uint16_t port, int8_t type, uint16_t function,
                                                       const fnd::Value& body,
                                                       const std::string& conversation) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    MessageHeader h;
    h.messageType = type;
    h.function = function;
    h.conversationID = conversation;
    const fnd::Bytes bytes = fnd::toJson(body);
    h.bodyLength = static_cast<uint32_t>(bytes.size());
    h.totalLength = h.bodyLength + MessageHeader::kLength;
    asio::write(socket, asio::buffer(h.encode() + bytes));
    fnd::Bytes head(MessageHeader::kLength, '\0');
    asio::read(socket, asio::buffer(head));
    auto reply = MessageHeader::decode(head);
    fnd::Bytes replyBody(reply ? reply->bodyLength : 0, '\0');
    asio::read(socket, asio::buffer(replyBody));
    return {head, replyBody};
}

}  // namespace simtest
