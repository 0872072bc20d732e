#pragma once
// Socket body scrambling. The service hands out a 16-bit random number per exchange; the
// sender picks a key index 0..14, whose entry in the shared 15-byte table selects how the
// bytes are reordered. The random number is appended as a check value and XORed over all.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/Value.h"

class ScrambleKeyTable {
  public:
    static constexpr size_t kSize = 15;
    static constexpr const char* kSettingKey = "scrambleKeyTable";

    explicit ScrambleKeyTable(const std::array<uint8_t, kSize>& bytes) : bytes_(bytes) {}
    // 30 hex digits; nothing when the text is anything else.
    static std::optional<ScrambleKeyTable> parse(std::string_view hex);
    // The deployment's table; nothing (and a log line) when the setting is missing or bad.
    static std::optional<ScrambleKeyTable> fromSettings();

    // The reordering mode of entry `keyIndex` modulo 15: 0 or 1 reverse, 2 evens first,
    // 3 odds first.
    unsigned mode(unsigned keyIndex) const { return (bytes_[keyIndex % kSize] >> 1) & 3; }

  private:
    std::array<uint8_t, kSize> bytes_;
};

// The random number as two bytes, low byte first. 0 is no random number: both operations
// refuse it.
class BodyScrambler {
  public:
    BodyScrambler() = default;
    explicit BodyScrambler(uint16_t random) { set(random); }
    void set(uint16_t random) {
        low_ = static_cast<uint8_t>(random & 0xFF);
        high_ = static_cast<uint8_t>(random >> 8);
    }
    bool valid() const { return low_ != 0 || high_ != 0; }

    // Grows the buffer by the two check bytes and scrambles it in place.
    bool scrambleBody(fnd::Bytes& buffer, unsigned keyIndex, const ScrambleKeyTable& table) const;
    // Undoes scrambleBody and drops the check bytes; false (buffer unspecified) when the check
    // bytes do not match or the buffer is shorter than them.
    bool unscrambleBody(fnd::Bytes& buffer, unsigned keyIndex, const ScrambleKeyTable& table) const;

  private:
    uint8_t low_ = 0, high_ = 0;
};

// One exchange's scrambling: rewrites the request header and holds the scrambled body.
class Encryption {
  public:
    // The deployment's table.
    Encryption();
    explicit Encryption(std::optional<ScrambleKeyTable> table) : table_(std::move(table)) {}

    // On success mutableHeadData holds the header with the scrambled flag, the key index and
    // both lengths raised by 2, and bodyDataWithKey the scrambled body. On failure (random 0,
    // no table, a header shorter than 71 bytes) bodyDataWithKey stays empty.
    void encryptionBodyData(const fnd::Bytes& body, const fnd::Bytes& andHeadData, uint32_t withRandom);
    // The plain body, or nothing when the check fails.
    std::optional<fnd::Bytes> decryptForBodydata(const fnd::Bytes& body, uint8_t withPubkey,
                                                 uint32_t andRandom) const;

    const fnd::Bytes& mutableHeadData() const { return mutableHeadData_; }
    const fnd::Bytes& bodyDataWithKey() const { return bodyDataWithKey_; }
    bool scrambled() const { return !bodyDataWithKey_.empty(); }

    // The key index drawn for a request: 0..14 from the app's pseudo-random source.
    static unsigned drawKeyIndex();

  private:
    std::optional<ScrambleKeyTable> table_;
    fnd::Bytes mutableHeadData_;
    fnd::Bytes bodyDataWithKey_;
};
