/*
 * Answers both popovers of the page with one object, which tells them apart by identity and then
 * takes either the hotline or the brand path. Row texts come from the tables in dealerlist, while
 * the numbers and the marked row are read from the page at call time, so popListStr must be set
 * before the hotline list is shown.
 */
#include "dealer/CarStoreQueryLists.h"

#include "dealer/CarStoreQueryScene.h"
#include "dealer/CarStoreQueryViewController.h"
#include "dealer/DealerList.h"
#include "widgets/PhoneDial.h"

namespace {

namespace dl = dealerlist;

// A negative row turns into a huge size_t and fails the same bounds test as a row past the end, so
// both give an empty string.
std::string rowOf(const std::vector<std::string>& rows, int row) {
    const auto i = static_cast<size_t>(row);
    return i < rows.size() ? rows[i] : std::string();
}

std::string numberAt(const fnd::Value& numbers, int row) {
    return fnd::textOf(queryscene::rowValue(numbers, row));
}

}  // namespace

bool CarStoreQueryLists::hotlines(const ui::ListPopover& popover) const {
    return &popover == page_.listView.get();
}

int CarStoreQueryLists::numberOfRows(ui::ListPopover& popover) {
    return static_cast<int>(hotlines(popover) ? dl::kPhoneNames.size() : dl::kBrandTexts.size());
}

ui::TableViewCellPtr CarStoreQueryLists::cellForRow(ui::ListPopover& popover, const ui::IndexPath& ip) {
    // selectedIndexPath holds nothing until the first choice, and an empty optional equals no row,
    // so no row starts out marked.
    if (hotlines(popover))
        return queryscene::hotlineRow(popover, rowOf(dl::kPhoneNames, ip.row),
                                      dl::shownNumber(numberAt(page_.popListStr, ip.row)),
                                      page_.selectedIndexPath == ip.row);
    return queryscene::brandRow(popover, rowOf(dl::kBrandTexts, ip.row));
}

void CarStoreQueryLists::didSelectRow(ui::ListPopover& popover, const ui::IndexPath& ip) {
    if (hotlines(popover)) {
        page_.selectedIndexPath = ip.row;
        // There may be no cell for the row; the mark then comes from selectedIndexPath when
        // cellForRow builds one.
        if (auto cell = popover.cellForRow(ip)) cell->imageView()->setImage(queryscene::hotlineImage(true));
        // A field without a number opens nothing.
        (void)phonedial::dial(numberAt(page_.popListStr, ip.row));
        popover.dismiss();
        return;
    }
    page_.pickBrand(ip.row);
    popover.dismiss();
}

void CarStoreQueryLists::didDeselectRow(ui::ListPopover& popover, const ui::IndexPath& ip) {
    if (!hotlines(popover)) return;
    if (auto cell = popover.cellForRow(ip)) cell->imageView()->setImage(queryscene::hotlineImage(false));
}
