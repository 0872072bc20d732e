#pragma once
// Builds request headers from the session state and reads fields out of reply headers.
// The reader names are the protocol's own and do not match the fields they read:
// typeNumber reads the function, functionNumber reads the status.

#include <cstdint>
#include <string>
#include <string_view>

#include "connection/MessageHeader.h"
#include "foundation/Value.h"

class analytical {
  public:
    // A fresh 71-byte request header. The message id argument is not used: the stored counter
    // fills the field and moves on by one (wrapping in 16 bits), flushed to disk at once. A caller
    // making several headers before any goes out may pass flush = false for all but the last.
    static fnd::Bytes dataWithRequestOfMessageType(int8_t messageType, uint16_t function,
                                                   uint16_t andMessageID, uint32_t andLength,
                                                   bool flush = true);

    // Readers over the first 71 bytes of a reply; 0 (or "") when fewer bytes are given.
    static int8_t modelNumber(std::string_view header);
    static int16_t typeNumber(std::string_view header);
    static int32_t functionNumber(std::string_view header);
    static uint32_t length(std::string_view header);
    // The 46 bytes of the conversation field as text, zero padding included.
    static std::string conversationID(std::string_view header);
};
