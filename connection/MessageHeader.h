#pragma once
// The fixed 71-byte header in front of every socket message, and the message types.
// All numbers are big-endian on the wire.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Value.h"

enum MessageType : int8_t {
    MessageTypeLogin = 101,
    MessageTypeUser = 102,
    MessageTypeMember = 103,
    MessageTypeApp = 104,
    MessageTypeVehicle = 105,
    MessageTypePush = 106,
    MessageTypeViolation = 108,
};

struct MessageHeader {
    static constexpr size_t kLength = 71;
    static constexpr size_t kConversationLength = 46;
    static constexpr uint16_t kMarkWord = 65;
    static constexpr uint8_t kMarkByte = 1;

    // Byte offsets of the fields.
    static constexpr size_t kTotalLengthOffset = 2;
    static constexpr size_t kEncryptByteOffset = 9;
    static constexpr size_t kTypeOffset = 10;
    static constexpr size_t kFunctionOffset = 11;
    static constexpr size_t kMessageIdOffset = 13;
    static constexpr size_t kConversationOffset = 15;
    static constexpr size_t kStatusOffset = 61;
    static constexpr size_t kBodyLengthOffset = 65;

    // encryptByte bits.
    static constexpr uint8_t kScrambledBit = 0x01;
    static constexpr uint8_t kNotLoggedInBit = 0x08;

    // The random-number handshake before every request with a body, and its reply's function.
    static constexpr uint16_t kFetchRandomFunction = 101;
    static constexpr uint16_t kFetchRandomReplyFunction = 0x8065;

    // Status of a reply whose session has ended (the account logged in elsewhere).
    static constexpr int32_t kStatusSessionEnded = 10;

    uint32_t totalLength = kLength;
    uint8_t encryptByte = 0;
    int8_t messageType = 0;
    uint16_t function = 0;
    uint16_t messageID = 0;
    std::string conversationID;  // UTF-8; only the first 46 bytes travel
    int32_t status = 0;
    uint32_t bodyLength = 0;

    bool scrambled() const { return (encryptByte & kScrambledBit) != 0; }
    uint8_t keyIndex() const { return static_cast<uint8_t>(encryptByte >> 4); }

    // The 71 bytes, "VQ" and the mark fields filled in.
    fnd::Bytes encode() const;
    // Nothing unless the bytes hold at least 71 bytes starting with "VQ". The conversation id
    // keeps its zero padding out.
    static std::optional<MessageHeader> decode(std::string_view bytes);
};

// Big-endian helpers shared by the header code and the scrambling.
uint32_t readBigEndian32(std::string_view bytes, size_t offset);
uint16_t readBigEndian16(std::string_view bytes, size_t offset);
void writeBigEndian32(fnd::Bytes& bytes, size_t offset, uint32_t value);
void writeBigEndian16(fnd::Bytes& bytes, size_t offset, uint16_t value);
