#pragma once
// Driver acts for lists, pickers and scroll views, done as a finger would: the view must be on
// the key window, visible and interactive (or in the panel on top); rows are scrolled into view
// before they are tapped; the receivers hear the same callbacks in the same order as on the
// phone. Each act is refused with a reason otherwise. Targets are views or names (outlet name,
// then visible text, as Driver::find).

#include <string>

#include "ui/BarChartView.h"
#include "ui/CollectionView.h"
#include "ui/DatePicker.h"
#include "ui/Driver.h"
#include "ui/ListPopover.h"
#include "ui/Picker.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

namespace ui::drive {

using Result = Driver::Result;

// A tap on a table row: scrolled into view, then will-select, did-deselect of the old row and
// did-select.
Result selectRow(Driver& d, const TableViewPtr& table, IndexPath ip);
Result selectRow(Driver& d, const std::string& table, IndexPath ip);
// The first row (in order) whose cell shows the text in its labels.
Result selectRowWithText(Driver& d, const TableViewPtr& table, const std::string& text);
// A swipe and the confirm button on the row: the data source commits the editing style.
Result commitEdit(Driver& d, const TableViewPtr& table, IndexPath ip);
Result selectItem(Driver& d, const CollectionViewPtr& collection, IndexPath ip);
Result selectPopoverRow(Driver& d, const ListPopoverPtr& popover, int row);

Result pickRow(Driver& d, const WheelPickerPtr& picker, int row, int component = 0);
Result pickDate(Driver& d, const DatePickerPtr& picker, double date);

// A drag that comes to rest at the offset: will-begin-dragging, did-scroll,
// did-end-dragging(no deceleration).
Result scrollTo(Driver& d, const ScrollViewPtr& scrollView, Point offset);
// A swipe on a paging view: will-begin-dragging, did-scroll at page × width,
// did-end-dragging(decelerating), will-begin-decelerating, did-end-decelerating.
Result swipeToPage(Driver& d, const ScrollViewPtr& scrollView, int page);
// A pinch: will-begin-zooming, the scale (clamped), did-zoom, did-end-zooming(scale).
Result zoom(Driver& d, const ScrollViewPtr& scrollView, double scale);
// Pull down: the pull-to-refresh header (or the scroll view's refresh control) starts.
Result pullToRefresh(Driver& d, const ScrollViewPtr& scrollView);
// Pull up: the pull-to-refresh footer starts.
Result pullUp(Driver& d, const ScrollViewPtr& scrollView);

// Touches on a bar chart position.
Result selectChartColumn(Driver& d, const BarChartViewPtr& chart, int position);

}  // namespace ui::drive
