/*
 * Decides whether a booking form may be sent, builds its request and reads the answer.
 * storedDealers takes the dealer texts from the user defaults, and presetDealer picks one of them
 * for the form. Both firstFailure and firstFailureOlder run failureOf and differ only in whether a
 * label still showing its prompt counts as unset. A form without a failure is ready for
 * submitParams; booked and failureMessage then read the reply separately.
 */
#include "dealer/BookingChecks.h"

#include "connection/MemberProfileKeys.h"
#include "connection/Messages.h"
#include "foundation/Format.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"

namespace booking {

namespace {

// Works on UTF-16 units, so a character stored as a surrogate pair fails, as do blanks, hyphens
// and full-width digits. Lower-casing first lets one letter range cover both cases. An empty plate
// would pass here; the caller's length test keeps it out.
bool plateCharactersPass(const std::string& plate) {
    const std::string lower = fnd::toLower(plate);
    const size_t n = fnd::utf16Length(lower);
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = fnd::utf16At(lower, i);
        const bool han = c >= 0x4E00 && c <= 0x9FFF;
        const bool digit = c >= u'0' && c <= u'9';
        const bool letter = c >= u'a' && c <= u'z';
        if (!han && !digit && !letter) return false;
    }
    return true;
}

// A null prompt: only a missing or empty text is unset.
bool unset(const std::optional<std::string>& value, const char* prompt) {
    return !value || value->empty() || (prompt && *value == prompt);
}

}  // namespace

std::optional<fnd::Value> presetDealer(const StoredDealers& stored) {
    auto pair = [](const std::string& name, const std::optional<std::string>& code) {
        fnd::Value dic{{"DLR_SHORT_NAME", name}};
        // Without a code the key stays absent; failureOf then reads it as empty text and reports
        // that no dealer is chosen.
        if (code) dic["DLR_CODE"] = *code;
        return dic;
    };
    if (stored.memberName && fnd::utf16Length(*stored.memberName) > 1)
        return pair(*stored.memberName, stored.memberCode);
    // A member name of exactly one unit matches neither branch, so the selling dealer isn't used
    // in its place.
    if ((!stored.memberName || stored.memberName->empty()) && stored.saleName)
        return pair(*stored.saleName, stored.saleCode);
    return std::nullopt;
}

StoredDealers storedDealers() {
    auto text = [](const char* key) -> std::optional<std::string> {
        auto value = fnd::defaults().object(key);
        if (!value || !value->is_string()) return std::nullopt;
        return value->get<std::string>();
    };
    // The order must match the members of StoredDealers; all four have the same type, so a swap
    // would compile unnoticed.
    return {text(member::kMemberDlrName), text(member::kMemberDlrCode), text(member::kSaleDlrName),
            text(member::kSaleDlrCode)};
}

std::optional<std::string> mileageLetter(const std::string& label) {
    // The label must match whole: "4/8万公里" gives "D", while the prompt or an empty text gives
    // nothing.
    for (const auto& m : kMileages)
        if (label == m.label) return std::string(m.letter);
    return std::nullopt;
}

namespace {

// `prompts`: a label still holding its prompt counts as not chosen.
std::optional<Alert> failureOf(const Form& form, bool prompts) {
    const size_t plateLength = fnd::utf16Length(form.plate);
    const bool plateLengthOk = plateLength >= 7 && plateLength <= 10;
    // Only a plate of 7 to 10 units is tested for its characters here, ahead of the other checks.
    // An empty plate or one of the wrong length waits until the end: with 6 units and no dealer,
    // the dealer alert comes first.
    if (plateLengthOk && !plateCharactersPass(form.plate)) return Alert{std::string(), "车牌号码有误", true};
    // A dealer without a code cannot be booked at.
    const bool noDealerCode = fnd::textOf(fnd::member(form.dlrDic, "DLR_CODE")).empty();
    if (form.dealerName.empty() || (prompts && form.dealerName == kChooseDealer) || noDealerCode)
        return Alert{std::string(kChooseDealer), std::nullopt, false};
    // Passing null for the older page turns off the prompt comparison, leaving just the test for a
    // missing or empty text.
    if (unset(form.time, prompts ? kChooseTime : nullptr))
        return Alert{std::nullopt, std::string(kChooseTime), false};
    if (form.kind == kMaintenance && unset(form.mileage, prompts ? kChooseMileage : nullptr))
        return Alert{std::nullopt, std::string(kChooseMileage), false};
    // Only a repair needs a remark; a maintenance booking may leave it empty, as its mileage
    // already says what is wanted.
    if (form.kind == kRepair && form.remark.empty())
        return Alert{std::nullopt, std::string("请选择维修备注"), false};
    if (fnd::utf16Length(form.remark) > 50)
        return Alert{std::nullopt, std::string("备注请输入在50字以内"), false};
    // An empty plate also has a wrong length, so it must be caught before the next line to get its
    // own message.
    if (form.plate.empty()) return Alert{std::nullopt, std::string("请输入车牌号码"), false};
    if (!plateLengthOk) return Alert{std::string(), std::string("输入的的车牌号码格式有误"), true};
    return std::nullopt;
}

}  // namespace

std::optional<Alert> firstFailure(const Form& form) {
    return failureOf(form, true);
}

fnd::Value submitParams(const Form& form, const std::string& vin) {
    // Maintenance sends the chosen label, not its letter, followed by a comma and the remark.
    // "10万公里" with an empty remark gives "10万公里,".
    const std::string fault = form.kind == kMaintenance
                                  ? fnd::format("%@,%@", form.mileage.value_or(""), form.remark)
                                  : form.remark;
    return fnd::Value{{"VIN", vin},
                      {"DLR_CODE", fnd::textOf(fnd::member(form.dlrDic, "DLR_CODE"))},
                      {"CAR_NO", form.plate},
                      {"FAULT_DESC", fault},
                      {"BOOKING_TYPE", form.kind == kRepair ? "2" : "1"},
                      {"RESERVE_MAN", form.name},
                      {"RESERVE_TEL", form.phone},
                      {"PRE_COME_DATE", form.time.value_or("")}};
}

// ---- the older booking page ----

std::optional<Alert> firstFailureOlder(const Form& form) {
    return failureOf(form, false);
}

bool booked(const std::optional<fnd::Value>& reply) {
    // The tests run left to right, so member is reached only with a reply that is an object;
    // anything else counts as not booked.
    return reply && reply->is_object() && fnd::member(*reply, "error") == msg::kHttpSuccess;
}

std::optional<std::string> failureMessage(const std::optional<fnd::Value>& reply) {
    // A text is returned even for a successful booking, so the outcome has to come from booked and
    // not from this result.
    if (!reply || !reply->is_object()) return std::nullopt;
    const fnd::Value& message = fnd::member(*reply, "errormessage");
    if (!message.is_string()) return std::nullopt;
    return message.get<std::string>();
}

}  // namespace booking
