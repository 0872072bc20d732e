/*
 * Writes request headers from the session state in user defaults and reads single fields out of
 * received headers. Building a header takes the stored message counter and saves its successor, so
 * each call uses up a number even if the frame is never sent. The readers pick bytes at fixed
 * offsets and answer 0 or an empty string when the input is shorter than a whole header.
 */
#include "connection/analytical.h"

#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "foundation/UserDefaults.h"

namespace {

// The conversation field: the session id, else the profile's user id, else nothing.
std::string conversationField() {
    auto& defaults = fnd::defaults();
    // A stored id that holds no value falls through to the profile.
    if (auto conv = defaults.object(session::kConversationIdKey); conv && fnd::holdsValue(*conv)) {
        return conv->is_string() ? conv->get<std::string>() : fnd::textOf(*conv);
    }
    if (auto profile = ProfileFile::read()) {
        const fnd::Value& userId = fnd::member(*profile, "userId");
        if (fnd::holdsValue(userId)) return fnd::textOf(userId);
    }
    return {};
}

}  // namespace

fnd::Bytes analytical::dataWithRequestOfMessageType(int8_t messageType, uint16_t function,
                                                    uint16_t /*andMessageID*/, uint32_t andLength,
                                                    bool flush) {
    auto& defaults = fnd::defaults();
    MessageHeader h;
    // The total counts the header too: with its 71 bytes, a 29-byte body gives 100.
    h.totalLength = andLength + static_cast<uint32_t>(MessageHeader::kLength);
    // Only the key's presence is tested, so a stored "0" would still mark a logged-in header;
    // logging out has to remove the key.
    h.encryptByte = defaults.has(session::kLoggedInKey) ? 0 : MessageHeader::kNotLoggedInBit;
    h.messageType = messageType;
    h.function = function;
    // The cast keeps the low 16 bits, so a stored -32768 is sent as 32768 and -1 as 65535, after
    // which the counter returns to 0.
    h.messageID = static_cast<uint16_t>(defaults.integerForKey(session::kMessageIdKey));
    h.conversationID = conversationField();
    h.bodyLength = andLength;

    // The store keeps the counter as a signed 16-bit number: 32767 is followed by -32768.
    auto next = static_cast<int16_t>(static_cast<uint16_t>(h.messageID + 1));
    defaults.set(session::kMessageIdKey, static_cast<int>(next));
    // Without flush the new counter is set but not synchronized here.
    if (flush) defaults.synchronize();
    return h.encode();
}

int8_t analytical::modelNumber(std::string_view header) {
    if (header.size() < MessageHeader::kLength) return 0;
    return static_cast<int8_t>(header[MessageHeader::kTypeOffset]);
}

int16_t analytical::typeNumber(std::string_view header) {
    if (header.size() < MessageHeader::kLength) return 0;
    // The cast to a signed type makes functions above 32767 negative: bytes FF FF read as -1.
    return static_cast<int16_t>(readBigEndian16(header, MessageHeader::kFunctionOffset));
}

int32_t analytical::functionNumber(std::string_view header) {
    if (header.size() < MessageHeader::kLength) return 0;
    return static_cast<int32_t>(readBigEndian32(header, MessageHeader::kStatusOffset));
}

uint32_t analytical::length(std::string_view header) {
    if (header.size() < MessageHeader::kLength) return 0;
    return readBigEndian32(header, MessageHeader::kBodyLengthOffset);
}

std::string analytical::conversationID(std::string_view header) {
    if (header.size() < MessageHeader::kLength) return {};
    // Returned at the field's full fixed width, including whatever padding it carries.
    return std::string(header.substr(MessageHeader::kConversationOffset, MessageHeader::kConversationLength));
}
