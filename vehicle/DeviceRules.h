#pragma once
// What the Movaro device pages decide, without views: the binding form's checks and the
// profile it writes, the report interval of the slider, the Wi-Fi password's checks, the
// frame the unit takes over its own Wi-Fi and the unit's answer, and the data-plan reply as
// the ring and the two labels show it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace device {

// One alert: a title and, when it has one, a message.
struct Alert {
    std::string title;
    std::optional<std::string> message;
    bool operator==(const Alert&) const = default;
};

// ---- binding ----
inline constexpr const char* kBindTemplate = "ceshi";
inline constexpr const char* kBind = "0";
inline constexpr const char* kUnbind = "1";

// The first failing check of the binding form (unit number first), or nothing. Lengths count
// UTF-16 units; letters in the unit number are allowed as typed.
std::optional<Alert> bindingFieldError(std::string_view unitNo, std::string_view cardNo);
// The bind request: the template with the profile's "userId", the unit number upper-cased,
// the card number as typed and bind type "0". A missing "userId" leaves its key out.
fnd::Value bindRequest(fnd::Value requestTemplate, const fnd::Value& profile, std::string_view unitNo,
                       std::string_view cardNo);
// The profile with only "dcmNo" and "cardNo" replaced.
fnd::Value boundProfile(fnd::Value profile, std::string_view unitNo, std::string_view cardNo);

// ---- report interval ----
inline constexpr const char* kIntervalKey = "DCM_REFRESH_TIME";
inline constexpr const char* kDefaultInterval = "30";
// The slider's value as the interval: its whole part, down to a multiple of 5.
int intervalOfSlider(float value);
// The body of the interval command (no "userId": the session names the account).
fnd::Value intervalCommand(std::string_view unitNo, std::string_view interval);

// ---- the unit's Wi-Fi password ----
// The first failing password rule (only ASCII, at least 8 characters, a bound unit), or nothing.
std::optional<Alert> passwordError(std::string_view password, std::string_view unitNo);
// The exclusive-or of every byte.
uint8_t compare(std::string_view bytes);
// The password frame for that unit and password; nothing when the two do not fit the frame's
// 16-bit lengths.
std::optional<fnd::Bytes> unitPasswordFrame(std::string_view unitNo, std::string_view password);
// Bytes of the unit's answer needed before it can be judged, and the judgement: byte 9 is 0
// when the password was changed.
inline constexpr size_t kUnitAnswerLength = 10;
bool unitAnswerChanged(std::string_view answer);

// ---- data plan ----
inline constexpr const char* kNoData = "暂无数据";
// The query: the profile's "phoneNo" and "cardNo" (each left out when missing) and the time
// in whole seconds.
fnd::Value dataPlanRequest(const std::optional<fnd::Value>& profile, double now);
// What the data-plan page shows for the latest reply (nothing: no reply decoded).
struct DataPlanView {
    bool hasData = false;
    float share = -1;  // used ÷ total; -1 draws the empty ring
    std::string usedText, spareText;
    std::string total, spare, used;  // the amounts as texts ("0", 暂无数据 without data)
};
// A reply counts only with "errCode" "0" and three finite, non-negative amounts (numbers or
// decimal texts) whose total is above 0; anything else is the no-data view.
DataPlanView dataPlanView(const std::optional<fnd::Value>& reply);

}  // namespace device
