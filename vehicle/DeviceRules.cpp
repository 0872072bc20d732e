/*
 * Makes the device pages' decisions from plain texts and JSON values, and keeps no state.
 * bindRequest and unitPasswordFrame do not repeat the checks of bindingFieldError and
 * passwordError, so a caller has to run those first. bindRequest and boundProfile both upper-case
 * the unit number, so the request and the saved profile agree. unitAnswerChanged and dataPlanView
 * judge what comes back and treat an incomplete answer as no success.
 */
#include "vehicle/DeviceRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/Format.h"
#include "foundation/Text.h"

namespace device {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// High byte first: 300 is written as 0x01 0x2C. Bits above the lowest 16 are dropped, so the
// caller checks the range.
void putBe16(fnd::Bytes& out, size_t value) {
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

// A JSON number, or a text that is one decimal number and nothing else.
std::optional<double> amountOf(const fnd::Value& reply, const char* key) {
    const auto& v = fnd::member(reply, key);
    double x = 0;
    if (v.is_number()) {
        x = v.get<double>();
    } else if (v.is_string()) {
        const std::string text = fnd::trim(v.get<std::string>());
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, x);
        // from_chars stops at the first character it cannot use, so ptr must have reached the end:
        // "12.5" passes, "12.5M" does not.
        if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // from_chars also accepts "inf" and "nan"; they are refused here together with negative
    // amounts.
    if (!std::isfinite(x) || x < 0) return std::nullopt;
    return x;
}

}  // namespace

std::optional<Alert> bindingFieldError(std::string_view unitNo, std::string_view cardNo) {
    if (fnd::utf16Length(unitNo) != 12 || !startsWith(unitNo, "9694"))
        return Alert{"Movaro编号错误", "请重新输入"};
    if (fnd::utf16Length(cardNo) != 19 || !startsWith(cardNo, "8986"))
        return Alert{"流量卡号错误", std::nullopt};
    return std::nullopt;
}

fnd::Value bindRequest(fnd::Value request, const fnd::Value& profile, std::string_view unitNo,
                       std::string_view cardNo) {
    if (!request.is_object()) request = fnd::Value::object();
    const auto& userId = fnd::member(profile, "userId");
    // When the profile has no "userId", one already in the template stays.
    if (!userId.is_null()) request["userId"] = userId;
    request["dcmNo"] = fnd::toUpperAscii(unitNo);
    request["cardNo"] = std::string(cardNo);
    request["bindType"] = kBind;
    return request;
}

fnd::Value boundProfile(fnd::Value profile, std::string_view unitNo, std::string_view cardNo) {
    if (!profile.is_object()) profile = fnd::Value::object();
    profile["cardNo"] = std::string(cardNo);
    profile["dcmNo"] = fnd::toUpperAscii(unitNo);
    return profile;
}

int intervalOfSlider(float value) {
    if (!std::isfinite(value)) return 0;
    // Clamping first keeps the cast defined for huge values. Both steps cut toward zero: 17.9
    // becomes 17, then 3 * 5 = 15, and -7.5 becomes -5.
    const long whole = static_cast<long>(std::clamp(value, -1e6f, 1e6f));
    return static_cast<int>(whole / 5 * 5);
}

fnd::Value intervalCommand(std::string_view unitNo, std::string_view interval) {
    return fnd::Value{{"dcmNo", std::string(unitNo)}, {"cmdType", "3"}, {"cmdValue", std::string(interval)}};
}

std::optional<Alert> passwordError(std::string_view password, std::string_view unitNo) {
    // The two lengths agree only when each character is a single byte, so this refuses non-ASCII
    // text and lets size() count characters in the next check.
    if (fnd::utf16Length(password) != password.size()) return Alert{"密码不能有中文", std::nullopt};
    if (password.size() < 8) return Alert{"密码不能小于8位", std::nullopt};
    if (unitNo.empty()) return Alert{"您还没有绑定OBD", "请先绑定OBD再进行设置"};
    return std::nullopt;
}

uint8_t compare(std::string_view bytes) {
    uint8_t x = 0;
    for (char c : bytes) x ^= static_cast<uint8_t>(c);
    return x;
}

std::optional<fnd::Bytes> unitPasswordFrame(std::string_view unitNo, std::string_view password) {
    const size_t a = unitNo.size(), b = password.size();
    if (a + b + 9 > 0xFFFF) return std::nullopt;
    fnd::Bytes body{'\xF0', '\xF8'};
    // Counts the bytes after this field up to the closing zero, without the checksum. A 12-byte
    // unit number and an 8-byte password give 29, and each text's own length counts its zero: 13
    // and 9.
    putBe16(body, a + b + 9);
    // The braced list keeps the leading zero byte, at which a string literal would end.
    body += std::string{'\x00', '\x2F', '\x03'};
    putBe16(body, a + 1);
    body.append(unitNo);
    body += '\0';
    putBe16(body, b + 1);
    body.append(password);
    fnd::Bytes frame{'\x55', '\xAA'};
    frame += body;
    // This zero ends the password. Leaving it out of the body passed to compare changes nothing,
    // as an exclusive-or with 0 has no effect.
    frame += '\0';
    frame += static_cast<char>(compare(body));
    return frame;
}

bool unitAnswerChanged(std::string_view answer) {
    // The size test must come first to protect answer[9]. A short answer gives false just like a
    // refusal, so collect kUnitAnswerLength bytes before asking.
    return answer.size() >= kUnitAnswerLength && answer[9] == 0;
}

fnd::Value dataPlanRequest(const std::optional<fnd::Value>& profile, double now) {
    fnd::Value request = fnd::Value::object();
    for (const char* key : {"phoneNo", "cardNo"}) {
        const auto& v = profile ? fnd::member(*profile, key) : fnd::Value();
        if (!v.is_null()) request[key] = v;
    }
    request["time"] = fnd::format("%ld", static_cast<long>(std::floor(now)));
    return request;
}

DataPlanView dataPlanView(const std::optional<fnd::Value>& reply) {
    DataPlanView view;
    view.total = "0";
    // The no-data texts are set before any check, so each early return hands back a complete view
    // with share still -1.
    view.spare = view.used = view.usedText = view.spareText = kNoData;
    if (!reply || !reply->is_object() || fnd::stringMember(*reply, "errCode") != "0") return view;
    const auto total = amountOf(*reply, "totalInitValue");
    const auto spare = amountOf(*reply, "totalSpareValue");
    const auto used = amountOf(*reply, "totalUsedValue");
    // A total above 0 is also what makes the division below valid.
    if (!total || !spare || !used || *total <= 0) return view;
    view.hasData = true;
    view.total = fnd::stringMember(*reply, "totalInitValue");
    view.spare = fnd::stringMember(*reply, "totalSpareValue");
    view.used = fnd::stringMember(*reply, "totalUsedValue");
    view.share = static_cast<float>(*used / *total);
    // Only the labels are rounded: 12.6 used of 100 shows 13 M, while share is 0.126.
    view.usedText = fnd::format("已用流量:%.0f M", *used);
    view.spareText = fnd::format("剩余流量:%.0f M", *spare);
    return view;
}

}  // namespace device
