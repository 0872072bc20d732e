#pragma once
// Stands in for the Movaro unit on its own Wi-Fi: a TCP server on a loopback port that takes
// one password frame (0x55 0xAA ...) per connection and answers with a frame whose byte 9 is 0
// when the password was changed, 1 when not. A frame for a unit the world does not know, or
// with a bad check byte, is refused; tests script a refusal, silence, a closed connection or a cut-short
// answer.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Value.h"
#include "service/World.h"

namespace sim {

// What a frame carries, when it reads.
struct UnitPassword {
    std::string dcmNo;
    std::string password;
};
// Reads a whole password frame; nothing when the bytes are not one (or not yet whole).
std::optional<UnitPassword> readUnitPasswordFrame(std::string_view bytes);
// The bytes a frame of that many bytes would need, read from its length field; 0 when unknown yet.
size_t unitFrameLength(std::string_view bytes);
// The unit's answer: result 0 changed, anything else not.
std::string unitAnswerFrame(uint8_t result);

class UnitStandIn {
  public:
    // Short: the first five bytes of a refusal, then the connection closes.
    enum class Mode { Answer, Refuse, Silent, Close, Short };

    explicit UnitStandIn(std::shared_ptr<World> world);
    ~UnitStandIn();
    UnitStandIn(const UnitStandIn&) = delete;
    UnitStandIn& operator=(const UnitStandIn&) = delete;

    // The port, or -1.
    int start(const std::string& host = "127.0.0.1", int port = 0);
    void stop();
    int port() const;

    // How the next frames are answered (Answer: by the world).
    void setMode(Mode mode);
    // Keeps what arrives from now on for received() (tests). Off by default: a service that
    // runs for long would hold all of it.
    void keepRecords(bool on);
    // The frames taken, oldest first.
    std::vector<UnitPassword> received() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim
