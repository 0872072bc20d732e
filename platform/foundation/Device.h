#pragma once
// Device facts (all configurable), the screen, the URL opener, system sounds, UUIDs and random
// sources.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fnd {

struct DeviceInfo {
    enum class Idiom { Phone, Pad };
    Idiom idiom = Idiom::Phone;
    std::string systemVersion = "10.3.1";
    std::string deviceName = "Volma Test Phone";
    std::string modelIdentifier = "iPhone8,1";  // "hw.machine"
    std::vector<std::string> preferredLanguages{"zh-Hans"};
    std::optional<std::string> macAddress;  // absent on Linux unless set
    bool hasCamera = true;
    bool canSendSms = true;
    bool canSendMail = true;
    // "10.3.1" -> 10.3 (the float value of the text)
    double systemVersionValue() const;
};

struct Screen {
    double width = 320, height = 568, scale = 2;
};

// Opening URLs through the system: recorded in order; a handler may act on them.
class UrlOpener {
  public:
    // Opens a URL text; false (and nothing recorded) when the text is no valid URL.
    bool open(const std::string& url);
    std::vector<std::string> opened() const;
    void setHandler(std::function<void(const std::string&)> handler);
    void clear();
    static bool isValidUrl(const std::string& text);

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> opened_;
    std::function<void(const std::string&)> handler_;
};

class SystemSounds {
  public:
    static constexpr int kVibrate = 4095;
    void play(int soundId);
    std::vector<int> played() const;

  private:
    mutable std::mutex mutex_;
    std::vector<int> played_;
};

class RandomSource {
  public:
    // Cryptographic bytes (OpenSSL).
    std::string secureBytes(size_t n);
    // The seedable pseudo-random generator; reseed with a fixed value in tests.
    void seed(uint64_t s);
    uint32_t next();
    // A fixed answer for next() (tests); nothing = use the generator.
    void fix(std::optional<uint32_t> value);

  private:
    std::mutex mutex_;
    std::mt19937_64 gen_{0};
    std::optional<uint32_t> fixed_;
};

// "8-4-4-4-12" upper-case hex text of a fresh random UUID, and its 16 bytes.
std::string uuidString();
std::string uuidBytes();
std::string uuidStringFromBytes(const std::string& bytes16);
std::optional<std::string> uuidBytesFromString(const std::string& text);

DeviceInfo& device();
Screen& screen();
UrlOpener& urlOpener();
SystemSounds& systemSounds();
RandomSource& randomSource();

}  // namespace fnd
