/*
 * Turns the service's slot rows into a fixed table of 18 slots and gives each its place, image
 * names and answer text. judgeSlotReply comes first: it yields either the rows for slotsFrom or
 * the refusal to show.
 */
#include "dealer/BookingSlotTable.h"

#include "foundation/Format.h"

namespace bookingslots {

std::vector<Slot> slotsFrom(const fnd::Value& stationArr) {
    std::vector<Slot> slots(kSlotCount);
    if (!stationArr.is_array()) return slots;
    // Rows past the 18th are ignored. A row that is no object is skipped without shifting the
    // rest: if row 4 is bad, row 5 still fills slot 5.
    for (int i = 0; i < kSlotCount && i < static_cast<int>(stationArr.size()); ++i) {
        const fnd::Value& row = stationArr[static_cast<size_t>(i)];
        if (!row.is_object()) continue;
        slots[i].free = fnd::stringMember(row, "PREFLAG") == "1";
        const fnd::Value& begin = fnd::member(row, "BEGINTIME");
        if (begin.is_string() || begin.is_number()) slots[i].beginTime = fnd::textOf(begin);
    }
    return slots;
}

ui::Rect slotFrame(int index) {
    const int column = index % 3;
    const int line = index / 3;
    return ui::Rect(25 + 95 * column, 10 + 90 * line, 80, 85);
}

std::string freeImageName(int index) {
    return fnd::format("time%d_able.png", index);
}

std::string takenImageName(int index) {
    return fnd::format("time%d_en.png", index);
}

std::string answerText(const std::string& date, const std::string& beginTime) {
    return fnd::format("%@ %@", date, beginTime + ":00");
}

SlotReply judgeSlotReply(const DealerRequests::Reply& reply) {
    using Kind = DealerRequests::ResultKind;
    switch (DealerRequests::resultKind(reply)) {
        case Kind::List:
            return {DealerRequests::resultOf(reply), {}};
        case Kind::Text:
        case Kind::NoReply:
            return {std::nullopt, refusalText(DealerRequests::errorMessageOf(reply))};
        case Kind::Missing:
        case Kind::Other:
            break;
    }
    // Without slot rows the page has nothing to lay out.
    return {std::nullopt, kNoData};
}

std::string refusalText(const std::string& errorMessage) {
    if (errorMessage == kServiceNoDate) return kNoDealer;
    if (errorMessage == kServiceNotAfterToday) return kOnlyAfterToday;
    // Any unknown message, even an empty one, ends here, so the service's own wording is not
    // shown.
    return kNoData;
}

}  // namespace bookingslots
