/*
 * Converts the message header between its struct and its wire bytes. Encode and decode share the
 * offset constants and the big-endian helpers, so a layout change must keep both in step. The
 * helpers check bounds themselves: a read past the end gives 0 and a write past it does nothing.
 */
#include "connection/MessageHeader.h"

#include <algorithm>

uint32_t readBigEndian32(std::string_view bytes, size_t offset) {
    if (bytes.size() < offset + 4) return 0;
    uint32_t v = 0;
    // The cast matters where char is signed: 0x80 would widen to 0xFFFFFF80 and overwrite the
    // higher bytes already gathered. Bytes 00 00 00 47 give 71.
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(bytes[offset + i]);
    return v;
}

uint16_t readBigEndian16(std::string_view bytes, size_t offset) {
    if (bytes.size() < offset + 2) return 0;
    return static_cast<uint16_t>((static_cast<uint8_t>(bytes[offset]) << 8) |
                                 static_cast<uint8_t>(bytes[offset + 1]));
}

void writeBigEndian32(fnd::Bytes& bytes, size_t offset, uint32_t value) {
    if (bytes.size() < offset + 4) return;
    // The highest byte goes first: i = 0 shifts by 24, i = 3 by 0.
    for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * (3 - i))) & 0xFF);
}

void writeBigEndian16(fnd::Bytes& bytes, size_t offset, uint16_t value) {
    if (bytes.size() < offset + 2) return;
    bytes[offset] = static_cast<char>(value >> 8);
    bytes[offset + 1] = static_cast<char>(value & 0xFF);
}

fnd::Bytes MessageHeader::encode() const {
    // The zero fill pads a short conversation id and leaves the last two bytes, 69 and 70, at
    // zero.
    fnd::Bytes out(kLength, '\0');
    out[0] = 'V';
    out[1] = 'Q';
    writeBigEndian32(out, kTotalLengthOffset, totalLength);
    writeBigEndian16(out, 6, kMarkWord);
    out[8] = static_cast<char>(kMarkByte);
    out[kEncryptByteOffset] = static_cast<char>(encryptByte);
    out[kTypeOffset] = static_cast<char>(messageType);
    writeBigEndian16(out, kFunctionOffset, function);
    writeBigEndian16(out, kMessageIdOffset, messageID);
    // Longer ids are cut: every later offset is fixed.
    std::copy_n(conversationID.begin(), std::min(conversationID.size(), kConversationLength),
                out.begin() + kConversationOffset);
    writeBigEndian32(out, kStatusOffset, static_cast<uint32_t>(status));
    writeBigEndian32(out, kBodyLengthOffset, bodyLength);
    return out;
}

std::optional<MessageHeader> MessageHeader::decode(std::string_view bytes) {
    // The length test comes first, so the fixed offsets below stay inside the bytes.
    if (bytes.size() < kLength || bytes[0] != 'V' || bytes[1] != 'Q') return std::nullopt;
    MessageHeader h;
    h.totalLength = readBigEndian32(bytes, kTotalLengthOffset);
    h.encryptByte = static_cast<uint8_t>(bytes[kEncryptByteOffset]);
    h.messageType = static_cast<int8_t>(bytes[kTypeOffset]);
    h.function = readBigEndian16(bytes, kFunctionOffset);
    h.messageID = readBigEndian16(bytes, kMessageIdOffset);
    std::string_view conv = bytes.substr(kConversationOffset, kConversationLength);
    // An id that fills all 46 bytes has no zero; find then gives npos, and min turns it into the
    // full length.
    h.conversationID = std::string(conv.substr(0, std::min(conv.find('\0'), conv.size())));
    h.status = static_cast<int32_t>(readBigEndian32(bytes, kStatusOffset));
    h.bodyLength = readBigEndian32(bytes, kBodyLengthOffset);
    return h;
}
