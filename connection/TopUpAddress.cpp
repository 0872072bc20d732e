#include "connection/TopUpAddress.h"

#include "connection/SHAHelper.h"
#include "foundation/Clock.h"
#include "foundation/Deployment.h"
#include "foundation/Format.h"
#include "foundation/Text.h"

namespace topup {

namespace {

// A query value: the query rule, plus the characters that would end the value or start another
// parameter, so the partner reads exactly the value we signed.
std::string escapeValue(std::string_view value) {
    std::string out;
    for (char c : fnd::percentEscapeQueryValue(value)) {
        switch (c) {
            case '&':
                out += "%26";
                break;
            case '=':
                out += "%3D";
                break;
            case '+':
                out += "%2B";
                break;
            case ';':
                out += "%3B";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string cutCardNo(std::string_view cardNo) {
    return fnd::utf16Prefix(cardNo, kCardNoLength);
}

std::string timeText(double seconds) {
    return fnd::format("%.0f", fnd::roundHalfAway(seconds));
}

std::string signature(std::string_view cardNo, std::string_view account, std::string_view time,
                      std::string_view signText) {
    std::string input;
    input.reserve(cardNo.size() + account.size() + time.size() + signText.size());
    input.append(cardNo).append(account).append(time).append(signText);
    return SHAHelper::md5Hex(input);
}

std::string signedAddress(std::string_view pageAddress, std::string_view cardNo, std::string_view account,
                          std::string_view signText, double now) {
    const std::string card = cutCardNo(cardNo);
    const std::string time = timeText(now);
    const std::string sign = signature(card, account, time, signText);
    std::string address(pageAddress);
    address += "?cardNo=" + escapeValue(card);
    address += "&time=" + escapeValue(time);
    address += "&carUser=" + escapeValue(account);
    address += "&sign=" + sign;
    return address;
}

std::optional<std::string> signedAddressForCard(std::string_view cardNo) {
    if (cardNo.empty()) return std::nullopt;
    return signedAddress(fnd::setting("topUpPageAddress"), cardNo, fnd::setting("topUpAccount"),
                         fnd::setting("topUpSignText"), fnd::now());
}

}  // namespace topup
