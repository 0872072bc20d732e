/*
 * Turns the agency form's inputs and the dealer service's replies into plain values, and keeps no
 * state of its own. The form half lays out the starting rows, finds a service's code by its name,
 * checks a submit before it goes out and words the answer. The list half turns a reply into
 * booking rows and takes the paging key from the last of them.
 */
#include "dealer/AgencyRules.h"

#include "foundation/Dates.h"
#include "foundation/Text.h"

namespace agency {

std::string firstCompletionDate(double setUpTime) {
    return fnd::formatDate(setUpTime + kDay, "yyyy-MM-dd", "UTC");
}

fnd::Value formRows(const std::optional<std::string>& name, const std::optional<std::string>& phone,
                    double setUpTime) {
    // Paired with kRowTitles by index, so the order must follow enum Row; a swapped pair would
    // still compile.
    std::array<std::string, kRowCount> values = {
        name.value_or(""), phone.value_or(""), "", kChooseService, "", "", firstCompletionDate(setUpTime)};
    fnd::Value rows = fnd::Value::array();
    for (int i = 0; i < kRowCount; ++i)
        rows.push_back({{"appointName", kRowTitles[static_cast<size_t>(i)]},
                        {"appointContent", values[static_cast<size_t>(i)]}});
    return rows;
}

fnd::Value serviceRows(const fnd::Value& result) {
    fnd::Value rows = fnd::Value::array();
    if (!result.is_array()) return rows;
    for (const auto& row : result)
        if (row.is_object()) rows.push_back(row);
    return rows;
}

std::string feeText(const fnd::Value& fee) {
    return fnd::textOf(fee) + "元";
}

// The loop doesn't stop at a match, so a later row of the same name wins. If that later row holds
// no code, the code found earlier is cleared again.
DealerRequests::Field serviceCodeFor(const fnd::Value& rows, const std::string& name) {
    DealerRequests::Field code;
    for (const auto& row : rows)
        if (fnd::stringMember(row, "COMMISSION_NAME") == name) {
            const fnd::Value& c = fnd::member(row, "COMMISSION_CODE");
            code = fnd::holdsValue(c) ? DealerRequests::Field(fnd::Value(fnd::textOf(c))) : std::nullopt;
        }
    return code;
}

// The prompt itself counts as no choice. A remark of 50 units passes and one of 51 is refused.
std::optional<Alert> submitFailure(const std::string& serviceText, const std::string& remark) {
    if (serviceText.empty() || serviceText == kChooseService) return Alert{std::nullopt, kChooseService};
    if (fnd::utf16Length(remark) > static_cast<size_t>(kRemarkLimit))
        return Alert{kRemarkTitle, kRemarkTooLong};
    return std::nullopt;
}

Answer answerFor(const DealerRequests::Reply& reply) {
    if (!reply) return {kNoAnswer, false};
    if (fnd::stringMember(*reply, "error") == msg::kHttpSuccess) return {kBooked, true};
    return {DealerRequests::errorMessageOf(reply), false};
}

// An empty array means there are no bookings, while nullopt means the reply gave no usable list;
// callers need the two kept apart.
std::optional<fnd::Value> bookingRows(const DealerRequests::Reply& reply) {
    switch (DealerRequests::resultKind(reply)) {
        case DealerRequests::ResultKind::List:
            return serviceRows(DealerRequests::resultOf(reply));
        case DealerRequests::ResultKind::Missing:
            return fnd::Value::array();
        default:
            return std::nullopt;
    }
}

std::string lastIdOf(const fnd::Value& rows) {
    // back() needs a non-empty array, so both tests come first.
    if (!rows.is_array() || rows.empty()) return "";
    return fnd::stringMember(rows.back(), "AGENT_SE_ID");
}

}  // namespace agency
