/*
 * Builds the signed top-up address. signedAddressForCard gathers the settings and the clock, and
 * signedAddress prepares card and time once, so the signature and the query rest on the same
 * texts. The signature covers the raw values while the query carries escaped ones.
 */
#include "connection/TopUpAddress.h"

#include "connection/DeploymentKeys.h"
#include "connection/QueryValue.h"
#include "connection/SHAHelper.h"
#include "foundation/Clock.h"
#include "foundation/Deployment.h"
#include "foundation/Format.h"
#include "foundation/Text.h"

namespace topup {

std::string cutCardNo(std::string_view cardNo) {
    return fnd::utf16Prefix(cardNo, kCardNoLength);
}

std::string timeText(double seconds) {
    // Rounded beforehand because "%.0f" alone would normally round an exact half to even: 2.5
    // gives "3" here, not "2".
    return fnd::format("%.0f", fnd::roundHalfAway(seconds));
}

std::string signature(std::string_view cardNo, std::string_view account, std::string_view time,
                      std::string_view signText) {
    std::string input;
    input.reserve(cardNo.size() + account.size() + time.size() + signText.size());
    // The parts are joined without separators, and their order is part of the signature; changing
    // it changes the digest.
    input.append(cardNo).append(account).append(time).append(signText);
    return SHAHelper::md5Hex(input);
}

std::string signedAddress(std::string_view pageAddress, std::string_view cardNo, std::string_view account,
                          std::string_view signText, double now) {
    // Cut before signing, so a 20-character number is signed and sent as the same first 19.
    const std::string card = cutCardNo(cardNo);
    const std::string time = timeText(now);
    const std::string sign = signature(card, account, time, signText);
    std::string address(pageAddress);
    address += "?cardNo=" + escapeQueryValue(card);
    address += "&time=" + escapeQueryValue(time);
    address += "&carUser=" + escapeQueryValue(account);
    // Hex digits need no escaping.
    address += "&sign=" + sign;
    return address;
}

std::optional<std::string> signedAddressForCard(std::string_view cardNo) {
    if (cardNo.empty()) return std::nullopt;
    return signedAddress(fnd::setting(deployment::kTopUpPageAddress), cardNo,
                         fnd::setting(deployment::kTopUpAccount), fnd::setting(deployment::kTopUpSignText),
                         fnd::now());
}

}  // namespace topup
