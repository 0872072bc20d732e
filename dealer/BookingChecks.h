#pragma once
// The booking forms' model: the dealer preset from the stored profile, the eight checks of a
// booking in their order (the first that fails names its alert) and the eight texts a booking
// sends. Lengths count UTF-16 units.

#include <array>
#include <optional>
#include <string>

#include "foundation/Value.h"

namespace booking {

inline constexpr int kMaintenance = 1;
inline constexpr int kRepair = 2;
inline constexpr int kSuccessTag = 106;

inline constexpr const char* kChooseDealer = "请先选择专营店";
inline constexpr const char* kChooseTime = "请选择预约时间";
inline constexpr const char* kChooseMileage = "请选择保养里程";
inline constexpr const char* kJournalSubmit = "yy0304";

// The profile's dealer keys as stored (missing ones are nothing).
struct StoredDealers {
    std::optional<std::string> memberName, memberCode, saleName, saleCode;
};
// The member dealer when its name has more than one unit; else, without a member name, the
// selling dealer when one is stored; else nothing (the form keeps what it has). A missing code
// is left out, so the dealer counts as not chosen.
std::optional<fnd::Value> presetDealer(const StoredDealers& stored);
// The dealer keys as the member login stored them in the user defaults (texts only).
StoredDealers storedDealers();

// The maintenance packages in their order: the letter the price board asks by, the label shown.
struct Mileage {
    const char* letter;
    const char* label;
};
inline constexpr std::array<Mileage, 5> kMileages{{{"A", "每5000公里"},
                                                   {"B", "1/3/5/7/9万公里"},
                                                   {"C", "2/6万公里"},
                                                   {"D", "4/8万公里"},
                                                   {"E", "10万公里"}}};
// The letter of a label; nothing for any other text.
std::optional<std::string> mileageLetter(const std::string& label);

// What the checks and the request read of a form.
struct Form {
    int kind = kMaintenance;
    std::string plate, name, phone;
    std::string dealerName;
    fnd::Value dlrDic = fnd::Value::object();
    std::optional<std::string> time, mileage;
    std::string remark;
};

struct Alert {
    std::optional<std::string> title, message;
    bool formIsDelegate = false;  // steps 1 and 8: the form hears the button (and does nothing)
    bool operator==(const Alert&) const = default;
};
// The first check that fails, or nothing when the booking may go out.
std::optional<Alert> firstFailure(const Form& form);

// {VIN, DLR_CODE, CAR_NO, FAULT_DESC, BOOKING_TYPE, RESERVE_MAN, RESERVE_TEL, PRE_COME_DATE}.
fnd::Value submitParams(const Form& form, const std::string& vin);

// The answer to a booking: booked when the reply's "error" is the service's success code.
bool booked(const std::optional<fnd::Value>& reply);
// The failure alert's message: the reply's "errormessage" when it is a text, whatever its
// "error"; none without a reply.
std::optional<std::string> failureMessage(const std::optional<fnd::Value>& reply);

// ---- the older booking page ----
// The same checks in the same order with the same texts, but its labels start empty and never
// hold a prompt: the dealer, the time and the mileage fail only when empty (a dealer without a
// code still counts as none).
std::optional<Alert> firstFailureOlder(const Form& form);

}  // namespace booking
