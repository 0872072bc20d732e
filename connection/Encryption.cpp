/*
 * Scrambles request bodies and restores reply bodies with a per-exchange random number and a
 * shared key table. On the way out the check bytes are appended, the bytes reordered and then
 * XORed; the way back undoes these steps in reverse and compares the check bytes. Encryption wraps
 * this for one exchange: it draws the key index, writes it into the header and keeps the results,
 * so scrambled() should be asked before they are used.
 */
#include "connection/Encryption.h"

#include <algorithm>

#include "connection/MessageHeader.h"
#include "foundation/Deployment.h"
#include "foundation/Device.h"
#include "foundation/Log.h"

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// XOR is its own inverse, so the same call scrambles and unscrambles. The first byte takes the low
// half of the random number, the second the high half, and so on.
void xorByPosition(fnd::Bytes& buffer, uint8_t low, uint8_t high) {
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<char>(buffer[i] ^ ((i % 2 == 0) ? low : high));
}

// For "abcde", modes 0 and 1 give "edcba", mode 2 gives "acebd" and mode 3 gives "bdace".
void reorder(fnd::Bytes& buffer, unsigned mode) {
    const size_t n = buffer.size();
    if (mode < 2) {
        std::reverse(buffer.begin(), buffer.end());
        return;
    }
    fnd::Bytes out;
    out.reserve(n);
    const size_t firstParity = (mode == 2) ? 0 : 1;
    for (size_t i = firstParity; i < n; i += 2) out.push_back(buffer[i]);
    for (size_t i = 1 - firstParity; i < n; i += 2) out.push_back(buffer[i]);
    buffer.swap(out);
}

// The inverse of reorder for the same mode. Five bytes hold 3 even positions and 2 odd ones, so
// for mode 3 "bdace" is read with the odds from 0 and the evens from 2, giving "abcde" again.
void restoreOrder(fnd::Bytes& buffer, unsigned mode) {
    const size_t n = buffer.size();
    if (mode < 2) {
        std::reverse(buffer.begin(), buffer.end());
        return;
    }
    const size_t evens = (n + 1) / 2, odds = n / 2;
    // Mode 2 sends the even positions first, mode 3 the odd ones.
    const size_t evenStart = (mode == 2) ? 0 : odds;
    const size_t oddStart = (mode == 2) ? evens : 0;
    fnd::Bytes out(n, '\0');
    for (size_t i = 0; i < evens; ++i) out[2 * i] = buffer[evenStart + i];
    for (size_t i = 0; i < odds; ++i) out[2 * i + 1] = buffer[oddStart + i];
    buffer.swap(out);
}

}  // namespace

std::optional<ScrambleKeyTable> ScrambleKeyTable::parse(std::string_view hex) {
    // The exact length is settled first, so the loop can index two digits per byte without further
    // checks.
    if (hex.size() != 2 * kSize) return std::nullopt;
    std::array<uint8_t, kSize> bytes{};
    for (size_t i = 0; i < kSize; ++i) {
        int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return ScrambleKeyTable(bytes);
}

std::optional<ScrambleKeyTable> ScrambleKeyTable::fromSettings() {
    auto table = parse(fnd::setting(kSettingKey));
    if (!table) fnd::log("Encryption: the scrambleKeyTable setting is missing or not 30 hex digits");
    return table;
}

// The check bytes go in before the reordering, so they are moved and XORed with the rest. With
// random 0x0102, the body 61 becomes 61 02 01, reversed 01 02 61, and after the XOR 03 03 63.
bool BodyScrambler::scrambleBody(fnd::Bytes& buffer, unsigned keyIndex, const ScrambleKeyTable& table) const {
    if (!valid()) return false;
    buffer.push_back(static_cast<char>(low_));
    buffer.push_back(static_cast<char>(high_));
    reorder(buffer, table.mode(keyIndex));
    xorByPosition(buffer, low_, high_);
    return true;
}

bool BodyScrambler::unscrambleBody(fnd::Bytes& buffer, unsigned keyIndex,
                                   const ScrambleKeyTable& table) const {
    if (!valid()) return false;
    xorByPosition(buffer, low_, high_);
    restoreOrder(buffer, table.mode(keyIndex));
    const size_t n = buffer.size();
    // The length test comes first because n - 2 would wrap around on a shorter buffer.
    if (n < 2 || static_cast<uint8_t>(buffer[n - 2]) != low_ ||
        static_cast<uint8_t>(buffer[n - 1]) != high_) {
        return false;
    }
    buffer.resize(n - 2);
    return true;
}

Encryption::Encryption() : table_(ScrambleKeyTable::fromSettings()) {}

unsigned Encryption::drawKeyIndex() {
    return fnd::randomSource().next() % ScrambleKeyTable::kSize;
}

void Encryption::encryptionBodyData(const fnd::Bytes& body, const fnd::Bytes& andHeadData,
                                    uint32_t withRandom) {
    // Earlier results are replaced before anything can fail, so a reused object never shows the
    // previous request's body.
    mutableHeadData_ = andHeadData;
    bodyDataWithKey_.clear();
    if (andHeadData.size() < MessageHeader::kLength || !table_) return;

    const unsigned keyIndex = drawKeyIndex();
    const auto original = static_cast<uint8_t>(andHeadData[MessageHeader::kEncryptByteOffset]);
    // Of the original byte only the not-logged-in bit survives. The largest index, 14, shifts to
    // 224 and still fits the byte.
    const auto flags = static_cast<uint8_t>((original & MessageHeader::kNotLoggedInBit) |
                                            MessageHeader::kScrambledBit | (keyIndex << 4));

    mutableHeadData_[MessageHeader::kEncryptByteOffset] = static_cast<char>(flags);

    fnd::Bytes working;
    working.reserve(body.size() + 2);
    working = body;
    BodyScrambler scrambler(static_cast<uint16_t>(withRandom & 0xFFFF));
    // A random number whose low 16 bits are 0 ends here, with the header's flag byte already
    // changed but its lengths not.
    if (!scrambler.scrambleBody(working, keyIndex, *table_)) return;

    // Both lengths are raised from what the header already says, so the caller must have filled
    // them in for the plain body.
    writeBigEndian32(mutableHeadData_, MessageHeader::kTotalLengthOffset,
                     readBigEndian32(mutableHeadData_, MessageHeader::kTotalLengthOffset) + 2);
    writeBigEndian32(mutableHeadData_, MessageHeader::kBodyLengthOffset,
                     readBigEndian32(mutableHeadData_, MessageHeader::kBodyLengthOffset) + 2);
    bodyDataWithKey_ = std::move(working);
}

std::optional<fnd::Bytes> Encryption::decryptForBodydata(const fnd::Bytes& body, uint8_t withPubkey,
                                                         uint32_t andRandom) const {
    if (!table_) return std::nullopt;
    // Works on a copy, since a failed check leaves the buffer altered. withPubkey is the key
    // index.
    fnd::Bytes working = body;
    BodyScrambler scrambler(static_cast<uint16_t>(andRandom & 0xFFFF));
    if (!scrambler.unscrambleBody(working, withPubkey, *table_)) return std::nullopt;
    return working;
}
