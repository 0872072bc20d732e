#pragma once
// printf-compatible formatting with "%@". Supported: %@ %d %i %ld %lld %u %lu %lud %c %s %f
// %.Nf %0.d %02X %02x %x %X %e %g %%, flags (- 0 + space #), width and precision. "%.0f" and
// "%.1f" round as printf does (ties to even on the binary value); "%0.d" prints 0 as "".

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "foundation/Value.h"

namespace fnd {

class FormatArg {
  public:
    FormatArg(int v) : v_(static_cast<long long>(v)) {}
    FormatArg(long v) : v_(static_cast<long long>(v)) {}
    FormatArg(long long v) : v_(v) {}
    FormatArg(unsigned v) : v_(static_cast<unsigned long long>(v)) {}
    FormatArg(unsigned long v) : v_(static_cast<unsigned long long>(v)) {}
    FormatArg(unsigned long long v) : v_(v) {}
    FormatArg(short v) : v_(static_cast<long long>(v)) {}
    FormatArg(unsigned short v) : v_(static_cast<unsigned long long>(v)) {}
    FormatArg(unsigned char v) : v_(static_cast<unsigned long long>(v)) {}
    FormatArg(char v) : v_(v) {}
    FormatArg(bool v) : v_(static_cast<long long>(v)) {}
    FormatArg(double v) : v_(v) {}
    FormatArg(float v) : v_(static_cast<double>(v)) {}
    FormatArg(const char* v) : v_(std::string(v ? v : "(null)")) {}
    FormatArg(std::string v) : v_(std::move(v)) {}
    FormatArg(std::string_view v) : v_(std::string(v)) {}
    FormatArg(const Value& v) : v_(v) {}

    using Storage = std::variant<long long, unsigned long long, double, char, std::string, Value>;
    const Storage& storage() const { return v_; }

  private:
    Storage v_;
};

std::string formatv(std::string_view fmt, const std::vector<FormatArg>& args);

template <typename... Args>
std::string format(std::string_view fmt, Args&&... args) {
    return formatv(fmt, std::vector<FormatArg>{FormatArg(std::forward<Args>(args))...});
}

// Rounds halves away from zero (the explicit rounding some pages do before formatting).
double roundHalfAway(double v, int decimals = 0);

}  // namespace fnd
