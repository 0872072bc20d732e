#include "connection/defaultSocket.h"

#include <algorithm>

#include "connection/scoketDelegate.h"

defaultSocket& defaultSocket::defaultsocket() {
    static defaultSocket shared;
    return shared;
}

void defaultSocket::requestWithMessageType(int8_t messageType, uint16_t Function, uint16_t MessageID,
                                           const fnd::Value& Parameter,
                                           std::weak_ptr<defaultScoketDelegate> Delegate) {
    auto exchange = std::make_shared<scoketDelegate>();
    scoketdelegates_.push_back(exchange);
    exchange->requestWithMessageType(messageType, Function, MessageID, Parameter, std::move(Delegate));
}

void defaultSocket::removeScoketdelegate(const scoketDelegate* exchange) {
    std::erase_if(scoketdelegates_, [exchange](const auto& e) { return e.get() == exchange; });
}

std::shared_ptr<scoketDelegate> defaultSocket::defauletSocketDelegate() {
    static auto shared = std::make_shared<scoketDelegate>(scoketDelegate::Role::Shared);
    return shared;
}

std::shared_ptr<net::AsyncSocket> defaultSocket::defauletSocket() {
    static auto shared = net::AsyncSocket::create(defauletSocketDelegate());
    return shared;
}
