/*
 * Makes the agency pages' decisions in functions that keep no state. The booking page asks which
 * rows a reply leaves, whether a form may go out and what its order carries; the list asks for box
 * sizes and the shown date. `orderRefusal` should pass before `orderFor` gets the same form and
 * rows, because it makes sure that some row bears the chosen service's name.
 */
#include "dealer/ChargeRules.h"

#include "connection/Messages.h"
#include "dealer/OlderBookingBox.h"

namespace charge {

std::optional<fnd::Value> servicesAfterQuery(const DealerRequests::Reply& reply) {
    if (!reply || fnd::stringMember(*reply, "error") != msg::kHttpSuccess) return std::nullopt;
    return agency::serviceRows(DealerRequests::resultOf(reply));
}

std::optional<std::string> dealerNameOf(const fnd::Value& rows) {
    if (!rows.is_array() || rows.empty()) return std::nullopt;
    return fnd::stringMember(rows[0], "DLR_NAME");
}

namespace {

bool anyRowNamed(const fnd::Value& rows, const std::string& name) {
    for (const auto& row : rows)
        if (fnd::stringMember(row, "COMMISSION_NAME") == name) return true;
    return false;
}

}  // namespace

std::optional<agency::Alert> orderRefusal(const Form& form, const fnd::Value& rows) {
    if (auto failure = agency::submitFailure(form.service, form.remark)) return failure;
    if (!anyRowNamed(rows, form.service)) return agency::Alert{std::nullopt, agency::kChooseService};
    return std::nullopt;
}

DealerRequests::AgentOrder orderFor(const Form& form, const fnd::Value& rows,
                                    const DealerRequests::Field& card,
                                    const DealerRequests::Field& memberFlag) {
    const fnd::Value& dealerCode =
        rows.is_array() && !rows.empty() ? fnd::member(rows[0], "DLR_CODE") : fnd::Value();
    // The values are positional and must follow the order of `AgentOrder`. A dealer code that
    // holds no value goes as an absent field, not as empty text.
    return {card,
            memberFlag,
            fnd::Value(form.phone),
            fnd::Value(form.date),
            fnd::holdsValue(dealerCode) ? DealerRequests::Field(fnd::Value(fnd::textOf(dealerCode)))
                                        : std::nullopt,
            fnd::Value(form.name),
            fnd::Value(form.remark),
            agency::serviceCodeFor(rows, form.service),
            fnd::Value(form.service)};
}

ui::Size remarkSize(const fnd::Value& remark) {
    const std::string text = fnd::textOf(remark);
    if (text.empty()) return {0, 0};
    return olderbookings::remarkSize(text);
}

double boxHeight(const fnd::Value& booking) {
    // A remark 40 points tall gives 128 + 40 + 25 = 193, and `rowHeight` then gives 200.
    return kRemarkTop + remarkSize(fnd::member(booking, "REMARK")).height + kLineHeight;
}

double rowHeight(const fnd::Value& booking) {
    return boxHeight(booking) + 7;
}

std::string shownDate(const fnd::Value& date) {
    const std::string text = fnd::textOf(date);
    // Without a blank `find` returns `npos`, and `substr` takes the whole text.
    return text.substr(0, text.find(' '));
}

}  // namespace charge
