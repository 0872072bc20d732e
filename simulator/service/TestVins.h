#pragma once
// VINs for tests and the local service's dataset, made for the development manufacturer
// identifier "VMA" (resources/Deployment.plist). Each good VIN carries the check character its
// weighted sum asks for; the bad ones miss the check by one rule each.

#include <array>
#include <string_view>

namespace sim::vins {

inline constexpr std::string_view kDevelopmentWmi = "VMA";

// Accepted: remainder 7 ("7" in the ninth place), remainder 0 ("0"), remainder 10 ("X").
inline constexpr std::string_view kGood = "VMA1A2B37CD450030";
inline constexpr std::string_view kGoodRemainderZero = "VMA1A2B30CD450080";
inline constexpr std::string_view kGoodRemainderTen = "VMA1A2B3XCD450040";
inline constexpr std::array<std::string_view, 3> kAccepted{kGood, kGoodRemainderZero, kGoodRemainderTen};

// Refused with the development identifier.
inline constexpr std::string_view kWrongCheckDigit = "VMA1A2B38CD450030";  // remainder is 7
inline constexpr std::string_view kTenWithoutX = "VMA1A2B30CD450040";      // remainder 10 needs "X"
inline constexpr std::string_view kZeroWithLetter = "VMA1A2B3ACD450080";   // remainder 0 needs "0"
inline constexpr std::string_view kWithLetterO = "VMA1A2B37CD4O0030";      // I, O and Q never stand in a VIN
inline constexpr std::string_view kLowerCase = "vma1a2b37cd450030";        // callers upper-case first
inline constexpr std::string_view kOtherManufacturer = "LVSHCAMB1CE054249";  // right check digit, other WMI

}  // namespace sim::vins
