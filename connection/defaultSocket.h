#pragma once
// The socket request entry: one object per runtime that starts one exchange per request and keeps
// it until its connection has closed.

#include <cstdint>
#include <memory>
#include <vector>

#include "connection/Messages.h"
#include "connection/defaultScoketDelegate.h"
#include "foundation/Value.h"
#include "net/AsyncSocket.h"

class scoketDelegate;

class defaultSocket {
  public:
    static defaultSocket& defaultsocket();

    // Starts one request on a new connection. MessageID is not used (the header takes the next
    // counter value). Parameter null: no body. A null Delegate drops the reply.
    void requestWithMessageType(int8_t messageType, uint16_t Function, uint16_t MessageID,
                                const fnd::Value& Parameter, std::weak_ptr<defaultScoketDelegate> Delegate);
    // The same for a catalogue message.
    void requestWithMessageType(const SocketMessage& message, uint16_t MessageID, const fnd::Value& Parameter,
                                std::weak_ptr<defaultScoketDelegate> Delegate) {
        requestWithMessageType(message.type, message.function, MessageID, Parameter, std::move(Delegate));
    }
    // The replies to `message` still on their way to `page` go to nobody: neither the reply nor a
    // failure or time-out of those exchanges reaches it. Its other requests are left alone.
    void forgetReplies(const defaultScoketDelegate& page, const SocketMessage& message);
    // Called by an exchange once its connection has closed; releases it.
    void removeScoketdelegate(const scoketDelegate* exchange);

    // The live exchanges, oldest first.
    const std::vector<std::shared_ptr<scoketDelegate>>& scoketdelegates() const { return scoketdelegates_; }

    // The shared second socket a page drives itself, and its shared receiver, whose `delegate`
    // the page sets. Both are created on first use and live as long as the runtime.
    static std::shared_ptr<net::AsyncSocket> defauletSocket();
    static std::shared_ptr<scoketDelegate> defauletSocketDelegate();

  private:
    std::vector<std::shared_ptr<scoketDelegate>> scoketdelegates_;
    std::shared_ptr<net::AsyncSocket> sharedSocket_;
    std::shared_ptr<scoketDelegate> sharedReceiver_;
};
