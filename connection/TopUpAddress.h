#pragma once
// The partner's data-card top-up page, opened in the system browser with a signed query. The
// data-plan page and the top-up page build it here, so both send the same address.
//
//   <topUpPageAddress>?cardNo=<card>&time=<seconds>&carUser=<topUpAccount>&sign=<md5 hex>
//
// The card number is cut to 19 UTF-16 units; the time is rounded halves away from zero; the
// signature is the lower-hex MD5 of card + account + time + `topUpSignText`, over the raw
// values. Query values are escaped, so a card number cannot add or change parameters. The
// signing text and the signature input never reach a log.

#include <optional>
#include <string>
#include <string_view>

namespace topup {

inline constexpr size_t kCardNoLength = 19;

// The card number as it is sent and signed.
std::string cutCardNo(std::string_view cardNo);
// Seconds since 1970 rounded halves away from zero, as "%.0f".
std::string timeText(double seconds);
// MD5 of card + account + time + sign text, 32 lower-case hex digits.
std::string signature(std::string_view cardNo, std::string_view account, std::string_view time,
                      std::string_view signText);

// The whole address from its parts (pure: tests give every input).
std::string signedAddress(std::string_view pageAddress, std::string_view cardNo, std::string_view account,
                          std::string_view signText, double now);

// The address for a card from the deployment settings and the clock; nothing without a card.
std::optional<std::string> signedAddressForCard(std::string_view cardNo);

}  // namespace topup
