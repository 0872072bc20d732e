#include "connection/scoketDelegate.h"

#include "connection/ForcedLogout.h"
#include "connection/PlainFrame.h"
#include "connection/analytical.h"
#include "connection/defaultSocket.h"
#include "foundation/Log.h"

namespace {

// What a page receives for a scrambled reply whose body is empty.
const char* const kEmptyScrambledReply = R"({"errCode":"0","errDesc":""})";

bool isRandomReply(const MessageHeader& h) {
    return h.messageType == MessageTypeLogin && h.function == MessageHeader::kFetchRandomReplyFunction;
}

}  // namespace

void scoketDelegate::requestWithMessageType(int8_t messageType, uint16_t Function, uint16_t MessageID,
                                            const fnd::Value& Parameter,
                                            std::weak_ptr<defaultScoketDelegate> Delegate) {
    delegate = std::move(Delegate);
    messageType_ = messageType;
    function_ = Function;
    const plainframe::Server server = plainframe::server();
    mySocket_ = net::AsyncSocket::create(weak_from_this());
    // The connection is opened first so that its handshake (and the service's accept) runs while
    // the counter is stored; no byte goes out before the write below is queued, which is after
    // the store write returned. A connect refused at once is also reported as events, so its
    // result is not needed here.
    mySocket_->connect(server.host, server.port, kTimeout);

    fnd::Bytes first;
    if (Parameter.is_null()) {
        first = analytical::dataWithRequestOfMessageType(messageType, Function, MessageID, 0);
    } else {
        PendingRequest pending;
        pending.body = fnd::toJson(Parameter);
        // Both counter values reach the store in one write, before either header goes out.
        pending.header = analytical::dataWithRequestOfMessageType(
            messageType, Function, MessageID, static_cast<uint32_t>(pending.body.size()), false);
        // The handshake takes the next counter value and goes out first.
        first =
            analytical::dataWithRequestOfMessageType(msg::fetchRandom.type, msg::fetchRandom.function, 0, 0);
        randomBlock_ = std::move(pending);
    }
    mySocket_->write(std::move(first), kTimeout, kTag);
}

void scoketDelegate::didConnect(net::AsyncSocket&, const std::string&, uint16_t) {
    if (role_ == Role::Shared) {
        collector_.reset();
        finished_ = false;
    }
}

void scoketDelegate::didWrite(net::AsyncSocket& sock, long) {
    sock.read(kTimeout, kTag);
}

void scoketDelegate::didRead(net::AsyncSocket& sock, const std::string& data, long) {
    if (finished_) return;
    switch (collector_.feed(data)) {
        case ReplyCollector::State::NeedMore:
            sock.read(kTimeout, kTag);
            return;
        case ReplyCollector::State::Complete:
            if (collector_.surplus() > 0) {
                fnd::log("scoketDelegate: ignored " + std::to_string(collector_.surplus()) +
                         " bytes past the announced reply");
            }
            handleReply(sock);
            return;
        case ReplyCollector::State::SessionEnded:
            // No page callback; the service may stay silent, so the connection goes now.
            finished_ = true;
            presentForcedLogout(delegate);
            sock.disconnect();
            return;
        case ReplyCollector::State::BadStart:
        case ReplyCollector::State::TooLong:
            fail(sock, describe(collector_.state()));
            return;
    }
}

void scoketDelegate::handleReply(net::AsyncSocket& sock) {
    const MessageHeader header = *collector_.header();
    fnd::Bytes body(collector_.body());
    collector_.reset();

    if (header.scrambled()) {
        handleScrambledReply(sock, header, body);
        return;
    }
    if (isRandomReply(header) && randomBlock_ && !encryption_) {
        handleRandom(sock, body);
        return;
    }
    deliver(sock, body, header);
}

void scoketDelegate::handleScrambledReply(net::AsyncSocket& sock, const MessageHeader& header,
                                          const fnd::Bytes& body) {
    if (randomBlock_ && !encryption_) {
        // A scrambled handshake reply, empty or not: there is no random number, and the request
        // itself never went out, so nothing may read as its success.
        fail(sock, "the random-number reply arrived scrambled; the request was not sent");
        return;
    }
    if (body.empty()) {
        deliver(sock, kEmptyScrambledReply, header);
        return;
    }
    if (!encryption_) {
        // There is no random number to unscramble it with.
        fail(sock, "scrambled reply to a request sent without parameters");
        return;
    }
    auto plain = encryption_->decryptForBodydata(body, header.keyIndex(), random_);
    if (!plain) {
        fail(sock, "the reply could not be unscrambled");
        return;
    }
    deliver(sock, *plain, header);
}

void scoketDelegate::handleRandom(net::AsyncSocket& sock, const fnd::Bytes& body) {
    long long rand = 0;
    if (auto reply = fnd::parseJson(body)) rand = fnd::longLongValue(fnd::member(*reply, "rand"));
    random_ = static_cast<uint16_t>(rand & 0xFFFF);
    if (random_ == 0) {
        fail(sock, "the service gave no random number");
        return;
    }
    encryption_.emplace();
    encryption_->encryptionBodyData(randomBlock_->body, randomBlock_->header, random_);
    if (!encryption_->scrambled()) {
        fail(sock, "the request body could not be scrambled");
        return;
    }
    sock.write(encryption_->mutableHeadData() + encryption_->bodyDataWithKey(), kTimeout, kTag);
}

void scoketDelegate::deliver(net::AsyncSocket& sock, const fnd::Bytes& body, const MessageHeader& header) {
    finished_ = true;
    if (auto page = delegate.lock())
        page->getData(body, header.messageType, static_cast<int16_t>(header.function), header.status);
    sock.disconnect();
}

void scoketDelegate::fail(net::AsyncSocket& sock, const std::string& reason) {
    finished_ = true;
    fnd::log("scoketDelegate: " + reason);
    if (auto page = delegate.lock()) page->error(net::SocketError{net::SocketErrorCode::Io, reason});
    sock.disconnect();
}

double scoketDelegate::shouldTimeoutRead(net::AsyncSocket&, long, double, size_t) {
    if (auto page = delegate.lock()) page->readTimeOut();
    return 0;
}

double scoketDelegate::shouldTimeoutWrite(net::AsyncSocket&, long, double, size_t) {
    if (auto page = delegate.lock()) page->writeTimeOut();
    return 0;
}

void scoketDelegate::willDisconnectWithError(net::AsyncSocket&, const net::SocketError& error) {
    if (finished_) return;
    finished_ = true;
    if (auto page = delegate.lock()) page->error(error);
}

void scoketDelegate::didDisconnect(net::AsyncSocket&) {
    auto self = shared_from_this();
    collector_.reset();
    if (role_ == Role::Shared) {
        // The shared socket serves any number of exchanges; each starts from an empty buffer.
        finished_ = false;
        return;
    }
    mySocket_.reset();
    defaultSocket::defaultsocket().removeScoketdelegate(this);
}
