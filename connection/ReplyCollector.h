#pragma once
// Framing of one reply on a socket: bytes are collected across reads and judged on the whole
// buffer, so a header split over reads is found and a body chunk that starts with "VQ" is not
// taken for a header. Pure logic, no I/O.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "connection/MessageHeader.h"
#include "foundation/Value.h"

class ReplyCollector {
  public:
    // Longest body a reply may announce. Replies are small JSON texts; anything above this is
    // taken for a broken or hostile peer and fails the exchange before any allocation.
    static constexpr uint32_t kMaxBodyLength = 16u * 1024 * 1024;

    enum class State {
        NeedMore,      // keep reading
        Complete,      // header() and body() hold the reply
        SessionEnded,  // the header carries status 10; nothing more is read
        BadStart,      // the bytes do not start with "VQ"
        TooLong,       // the header announces more than kMaxBodyLength
    };

    // Adds a chunk and judges the whole buffer. After a final state further chunks are ignored
    // until reset().
    State feed(std::string_view chunk);
    State state() const { return state_; }

    const std::optional<MessageHeader>& header() const { return header_; }
    // The announced body (valid once Complete).
    std::string_view body() const;
    // Bytes past the announced end of a complete reply; they are dropped.
    size_t surplus() const { return surplus_; }

    // Starts over with an empty buffer (the next reply on the same connection).
    void reset();
    // For a reader that takes status 10 as a notice only: after SessionEnded, frames the reply on
    // as any other (its body follows the header) and judges what is already collected.
    State readOnPastSessionEnd();

  private:
    // Judges the buffer once the header is known.
    State judgeBody();

    State state_ = State::NeedMore;
    fnd::Bytes buffer_;
    std::optional<MessageHeader> header_;
    size_t surplus_ = 0;
};

const char* describe(ReplyCollector::State state);
