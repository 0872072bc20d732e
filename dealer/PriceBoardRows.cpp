/*
 * Turns the service's two replies into plain data for the price board, without touching a view.
 * decide picks between the board and one of two alerts; once it says Board, the caller passes the
 * replies' results to itemsFrom and feesFrom, and linesFor and lineFrame size the item lists.
 * layoutFor works from the gap and the widths alone, so it needs no reply.
 */
#include "dealer/PriceBoardRows.h"

#include <algorithm>

#include "foundation/Format.h"
#include "foundation/Text.h"

namespace priceboard {

Decision decide(const DealerRequests::Reply& prices, const DealerRequests::Reply& series) {
    using Kind = DealerRequests::ResultKind;
    if (!prices || !series) return Decision::NetworkAlert;
    // Without items or without a series row there is no board to build.
    if (DealerRequests::resultKind(prices) == Kind::Text) return Decision::NoSeriesAlert;
    const fnd::Value& rows = DealerRequests::resultOf(series);
    if (!rows.is_array() || rows.empty()) return Decision::NoSeriesAlert;
    return Decision::Board;
}

// A row of a third type is dropped, and a value that is not an array gives two empty lists.
Items itemsFrom(const fnd::Value& queryArr1) {
    Items items;
    if (!queryArr1.is_array()) return items;
    for (const auto& row : queryArr1)
        if (fnd::stringMember(row, "ITEM_TYPE_DESC") == kCheck)
            items.check.push_back(fnd::stringMember(row, "ITEM_CONTENT"));
    for (const auto& row : queryArr1)
        if (fnd::stringMember(row, "ITEM_TYPE_DESC") == kReplace)
            items.replace.push_back(fnd::stringMember(row, "ITEM_CONTENT"));
    return items;
}

ItemLines linesFor(const std::vector<std::string>& items) {
    ItemLines out;
    double width = 260;
    for (size_t i = 0; i < items.size(); ++i) {
        out.lines.push_back(fnd::format("%d. %@", static_cast<int>(i + 1), items[i]));
        // Counts the UTF-16 units of the whole line, number included: 30 units need 360, while 7
        // units come to 84 and leave the floor of 260.
        width = std::max(width, 12.0 * static_cast<double>(fnd::utf16Length(out.lines.back())));
    }
    out.contentSize = {width, 20.0 * static_cast<double>(items.size())};
    return out;
}

ui::Rect lineFrame(int index, double width) {
    return ui::Rect(0, 20 * index, width, 15);
}

// Letter "B" gives PART_FEE_B, WORKITEM_FEE_B and TOTAL_B. The order must stay that of
// kFeeCaptions, since the page pairs them by position.
std::array<std::string, 3> feeKeys(const std::string& letter) {
    return {fnd::format("PART_FEE_%@", letter), fnd::format("WORKITEM_FEE_%@", letter),
            fnd::format("TOTAL_%@", letter)};
}

Fees feesFrom(const fnd::Value& queryArr2, const std::string& letter) {
    Fees fees;
    if (!queryArr2.is_array() || queryArr2.empty()) return fees;
    const fnd::Value& row = queryArr2[0];
    fees.series = fnd::stringMember(row, "CAR_SERIES_CN");
    const auto keys = feeKeys(letter);
    for (size_t k = 0; k < keys.size(); ++k) fees.amounts[k] = fnd::stringMember(row, keys[k]);
    return fees;
}

Layout layoutFor(double s, double W, double viewWidth) {
    Layout l;
    for (int i = 0; i < 3; ++i) l.rowTitles[i] = ui::Rect(25, 80 + i * (s + 15), 200, 15);
    l.carSeries = ui::Rect(75, 80, 200, 15);
    l.distance = ui::Rect(75, s + 95, 200, 15);
    // One gap under the third title: with s = 15 that title ends at 155 and y0 is 170.
    const double y0 = l.distance.maxY() + 2 * s + 15;
    for (int b = 0; b < 2; ++b) {
        const double Y = y0 + 100 * b;
        l.blocks[b] = {ui::Rect(20, Y, W, 1), ui::Rect(25, Y + 8, 10, 10), ui::Rect(40, Y, 60, 25),
                       ui::Rect(30, Y + 25, 260, 75)};
    }
    const double y2 = y0 + 200;
    l.feeSeparator = ui::Rect(20, y2 + 8, W, 1);
    double captionY = y2 + s;
    for (int k = 0; k < 3; ++k) {
        l.captions[k] = ui::Rect(25, captionY, 150, 25);
        l.values[k] = ui::Rect(165, captionY - 3, 150, 28);
        captionY = l.captions[k].maxY() + s;
    }
    // A value starts 3 points above its caption and is 28 high, so the line lies 2 points under
    // the last value: at 492 for s = 15.
    const double closingY = l.values[2].y() + 30;
    l.closingLine = ui::Rect(0, closingY, W, 1);
    l.note = ui::Rect(25, closingY, viewWidth - 20, 60);
    return l;
}

}  // namespace priceboard
