#pragma once
// The call-state observer. Each state change of any call reaches every live observer's handler
// on a background thread (the telephony thread on the phone), never on the main thread.

#include <functional>
#include <memory>
#include <string>

#include "kits/Recorder.h"

namespace kits {

enum class CallState { Disconnected, Connected, Incoming, Dialing };

struct CallEvent {
    std::string callId;
    CallState state = CallState::Disconnected;
};

class CallCenter : public std::enable_shared_from_this<CallCenter> {
  public:
    static std::shared_ptr<CallCenter> make();
    ~CallCenter();
    // The handler lives as long as this object.
    void setCallEventHandler(std::function<void(const CallEvent&)> handler);

  private:
    friend class CallStandIn;
    std::mutex mutex_;
    std::function<void(const CallEvent&)> handler_;
};

class CallStandIn {
  public:
    CallRecord calls;
    // Reports a state change to every live observer on a background thread. Returns how many
    // observers there were.
    int fireCallState(CallState state, const std::string& callId = "call-1");

  private:
    friend class CallCenter;
    std::mutex mutex_;
    std::vector<std::weak_ptr<CallCenter>> centers_;
};

CallStandIn& callStandIn();

const char* callStateName(CallState s);

}  // namespace kits
