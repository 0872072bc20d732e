/*
 * Answers questions about the device and stands in for its URL opener and sounds by recording what
 * was asked of them. The recorders and the random generator each guard their state with their own
 * mutex, and readers get copies of the records. Random data takes two separate paths: next() draws
 * from a generator that can be seeded or pinned, while secureBytes() and the UUIDs draw from
 * OpenSSL and ignore both settings. The free accessors at the end reach the shared instances
 * through the current Runtime.
 */
#include "foundation/Device.h"

#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>

#include "foundation/Runtime.h"
#include "foundation/Value.h"

namespace fnd {

double DeviceInfo::systemVersionValue() const {
    return doubleValue(std::string_view(systemVersion));
}

// ---- URLs ----

bool UrlOpener::isValidUrl(const std::string& text) {
    // scheme = letter *(letter / digit / "+" / "-" / "."), then ":" and something after it.
    const auto colon = text.find(':');
    // Something must stand on both sides of the colon: ":x" and "mailto:" both fail.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    auto isAlpha = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto isDigit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    if (!isAlpha(static_cast<unsigned char>(text[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Spaces and control characters fail anywhere in the text; bytes from 0x80 up pass, so
        // unescaped UTF-8 is accepted after the scheme.
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool UrlOpener::open(const std::string& url) {
    if (!isValidUrl(url)) return false;
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(mutex_);
        opened_.push_back(url);
        handler = handler_;
    }
    // Called on a copy after the lock is released, so the handler may itself call open() or
    // setHandler(); the mutex is not recursive and would deadlock. The URL is already recorded by
    // then.
    if (handler) handler(url);
    return true;
}

std::vector<std::string> UrlOpener::opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

void UrlOpener::setHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

// Forgets the record only; the handler stays set.
void UrlOpener::clear() {
    std::lock_guard lock(mutex_);
    opened_.clear();
}

// ---- sounds ----

void SystemSounds::play(int soundId) {
    std::lock_guard lock(mutex_);
    played_.push_back(soundId);
}

std::vector<int> SystemSounds::played() const {
    std::lock_guard lock(mutex_);
    return played_;
}

// ---- randomness ----

namespace {

std::string cryptoRandom(size_t n) {
    std::string out(n, '\0');
    if (n > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1) {
        // Keys and ids must never come from a weak source.
        std::fprintf(stderr, "fnd: the system random source failed\n");
        std::abort();
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string RandomSource::secureBytes(size_t n) {
    return cryptoRandom(n);
}

void RandomSource::seed(uint64_t s) {
    std::lock_guard lock(mutex_);
    gen_.seed(s);
}

uint32_t RandomSource::next() {
    std::lock_guard lock(mutex_);
    // A fixed answer does not advance the generator, so its sequence resumes where it stood once
    // the value is lifted.
    if (fixed_) return *fixed_;
    return static_cast<uint32_t>(gen_());
}

void RandomSource::fix(std::optional<uint32_t> value) {
    std::lock_guard lock(mutex_);
    fixed_ = value;
}

// ---- UUIDs ----

std::string uuidBytes() {
    std::string b = cryptoRandom(16);
    // Keeps the low four bits and sets the high ones to 4: 0xAB becomes 0x4B.
    b[6] = static_cast<char>((static_cast<unsigned char>(b[6]) & 0x0f) | 0x40);  // version 4
    // Replaces the top two bits with 10, so 0xFF becomes 0xBF and this group's text starts with 8,
    // 9, A or B.
    b[8] = static_cast<char>((static_cast<unsigned char>(b[8]) & 0x3f) | 0x80);  // RFC variant
    return b;
}

std::string uuidStringFromBytes(const std::string& bytes16) {
    if (bytes16.size() != 16) return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < 16; ++i) {
        // Dashes go before these bytes, giving 32 digits and 4 dashes, the 36 characters reserved.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        const auto c = static_cast<unsigned char>(bytes16[i]);
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0x0f]);
    }
    return out;
}

std::string uuidString() {
    return uuidStringFromBytes(uuidBytes());
}

// Takes either letter case, and does not check the version or variant bits.
std::optional<std::string> uuidBytesFromString(const std::string& text) {
    if (text.size() != 36) return std::nullopt;
    std::string out;
    out.reserve(16);
    for (size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        // Each group has an even number of digits, so a pair never straddles a dash position and i
        // + 1 stays at most 35.
        const int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return out;
}

// ---- accessors ----

DeviceInfo& device() {
    return Runtime::current().device();
}
Screen& screen() {
    return Runtime::current().screen();
}
UrlOpener& urlOpener() {
    return Runtime::current().urlOpener();
}
SystemSounds& systemSounds() {
    return Runtime::current().sounds();
}
RandomSource& randomSource() {
    return Runtime::current().random();
}

}  // namespace fnd
