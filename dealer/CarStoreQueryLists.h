#pragma once
// The dealer query page's two lists over it, as their rows and their choices: the hotlines of
// the dealer whose hotline button was tapped ("热线电话": a chosen row is marked, remembered for
// every dealer and dialled) and the brands ("品牌": a chosen brand filters the page's list). The
// page owns it and keeps the lists it shows, the numbers and the hotline row chosen last.

#include "ui/ListPopover.h"

class CarStoreQueryViewController;

class CarStoreQueryLists : public ui::ListPopoverDataSource, public ui::ListPopoverDelegate {
  public:
    explicit CarStoreQueryLists(CarStoreQueryViewController& page) : page_(page) {}

    // The page's `listView` is the hotline list; any other list is the brand list.
    int numberOfRows(ui::ListPopover& popover) override;
    ui::TableViewCellPtr cellForRow(ui::ListPopover& popover, const ui::IndexPath& ip) override;
    void didSelectRow(ui::ListPopover& popover, const ui::IndexPath& ip) override;
    void didDeselectRow(ui::ListPopover& popover, const ui::IndexPath& ip) override;

  private:
    bool hotlines(const ui::ListPopover& popover) const;
    CarStoreQueryViewController& page_;
};
