/*
 * Owns the running exchanges and the runtime's one shared socket with its receiver. Each request
 * gets its own scoketDelegate, which stays listed until its didDisconnect calls
 * removeScoketdelegate; the shared receiver never enters that list.
 */
#include "connection/defaultSocket.h"

#include <algorithm>
#include <memory>

#include "connection/scoketDelegate.h"
#include "foundation/Runtime.h"

// One per runtime: its sockets belong to that runtime's main loop, so the object goes with the
// runtime (before the loop stops) and a later runtime starts with a fresh one.
defaultSocket& defaultSocket::defaultsocket() {
    return fnd::Runtime::current().attached<defaultSocket>();
}

void defaultSocket::requestWithMessageType(int8_t messageType, uint16_t Function, uint16_t MessageID,
                                           const fnd::Value& Parameter,
                                           std::weak_ptr<defaultScoketDelegate> Delegate) {
    auto exchange = std::make_shared<scoketDelegate>();
    // The list keeps the exchange alive: its socket is handed only a weak pointer, so without this
    // entry it would be destroyed on return.
    scoketdelegates_.push_back(exchange);
    exchange->requestWithMessageType(messageType, Function, MessageID, Parameter, std::move(Delegate));
}

void defaultSocket::forgetReplies(const defaultScoketDelegate& page, const SocketMessage& message) {
    for (const auto& exchange : scoketdelegates_) {
        // Only the delegate is dropped; the exchange itself runs on and leaves the list when its
        // connection closes.
        if (exchange->carries(message) && exchange->delegate.lock().get() == &page)
            exchange->delegate.reset();
    }
}

void defaultSocket::removeScoketdelegate(const scoketDelegate* exchange) {
    // This may release the last owner, which is why didDisconnect holds a shared pointer to itself
    // during the call.
    std::erase_if(scoketdelegates_, [exchange](const auto& e) { return e.get() == exchange; });
}

std::shared_ptr<scoketDelegate> defaultSocket::defauletSocketDelegate() {
    auto& self = defaultsocket();
    if (!self.sharedReceiver_)
        self.sharedReceiver_ = std::make_shared<scoketDelegate>(scoketDelegate::Role::Shared);
    return self.sharedReceiver_;
}

std::shared_ptr<net::AsyncSocket> defaultSocket::defauletSocket() {
    auto& self = defaultsocket();
    if (!self.sharedSocket_) self.sharedSocket_ = net::AsyncSocket::create(defauletSocketDelegate());
    return self.sharedSocket_;
}
