/*
 * Carries out list, picker, scroll and chart gestures on live views and turns each refusal into a
 * Result with a reason. An act passes reachable first, directly or through scrollable or another
 * act, then checks its own limits, and only then touches the widget. Tables, collections and
 * pickers do the rest in their ByUser methods, while the scroll, swipe and zoom acts set the state
 * and call the delegate here, in a fixed order. Nothing is kept between calls; the panel on top
 * and the key window are looked up anew each time.
 */
#include "ui/DriverTables.h"

#include "ui/RefreshControl.h"

namespace ui::drive {

namespace {

// The view could take a finger: on screen (or in the panel on top), visible and interactive.
Result reachable(Driver& d, const ViewPtr& view) {
    if (!view) return Result::fail("not found");
    // Layout still pending could change what is on screen, so it runs before the checks.
    runPendingPasses();
    auto top = Application::shared().topPanel();
    // A panel blocks everything behind it. A view inside the panel skips the key window test
    // below.
    if (top && !view->isDescendantOf(top.get())) return Result::fail("a panel is on screen");
    if (!top) {
        auto w = d.keyWindow();
        if (!w || !view->isDescendantOf(w.get())) return Result::fail("not on screen");
    }
    // The walk starts at the view and goes up to the root, since a hidden or disabled ancestor
    // stops the touch as well. Alpha is compared view by view, not multiplied down the chain.
    for (View* v = view.get(); v; v = v->superview().get()) {
        if (v->isHidden()) return Result::fail("hidden");
        if (v->alpha() < 0.01) return Result::fail("transparent");
        if (!v->isUserInteractionEnabled()) return Result::fail("not interactive");
    }
    return {};
}

// Used by scrollTo and swipeToPage. Zooming and the two pulls call reachable directly, so this
// switch is not what refuses them.
Result scrollable(Driver& d, const ScrollViewPtr& s) {
    auto r = reachable(d, s);
    if (!r) return r;
    if (!s->isScrollEnabled()) return Result::fail("scrolling is off");
    return {};
}

// Brings the row into view the way a finger would: by dragging the table.
void revealRow(const TableViewPtr& table, const IndexPath& ip) {
    // A row that already has a cell stays put, so the content offset does not change for it.
    if (table->cellForRow(ip)) return;
    table->scrollToRow(ip, ScrollPosition::None, false);
}

// The whole text must be equal: "Order" does not match a label showing "Order 12". The const_cast
// is there because findAll is called on a mutable view.
bool cellShows(const View& cell, const std::string& text) {
    auto& mutableCell = const_cast<View&>(cell);
    auto hits = mutableCell.findAll([&](const View& v) { return !v.isHidden() && v.displayText() == text; });
    return !hits.empty();
}

}  // namespace

Result selectRow(Driver& d, const TableViewPtr& table, IndexPath ip) {
    auto r = reachable(d, table);
    if (!r) return r;
    // The section is checked before the row, so numberOfRows is never asked about a section that
    // does not exist. With 2 sections, section 2 is refused at once.
    if (ip.section < 0 || ip.section >= table->numberOfSections() || ip.row < 0 ||
        ip.row >= table->numberOfRows(ip.section))
        return Result::fail("no row " + ip.describe());
    if (!table->allowsSelection()) return Result::fail("selection is off");
    revealRow(table, ip);
    // Read after revealRow, because a row out of view may have had no cell until then. A missing
    // cell is no refusal here; selectRowByUser decides.
    if (auto cell = table->cellForRow(ip); cell && !cell->isUserInteractionEnabled())
        return Result::fail("not interactive");
    if (!table->selectRowByUser(ip)) return Result::fail("the row was not selected");
    return {};
}

Result selectRow(Driver& d, const std::string& table, IndexPath ip) {
    auto t = d.find<TableView>(table);
    // The typed find gives null both for an unknown name and for a view that is not a table, so
    // both get this reason.
    if (!t) return Result::fail("no table \"" + table + "\"");
    return selectRow(d, t, ip);
}

Result selectRowWithText(Driver& d, const TableViewPtr& table, const std::string& text) {
    auto r = reachable(d, table);
    if (!r) return r;
    for (int s = 0; s < table->numberOfSections(); ++s)
        for (int row = 0; row < table->numberOfRows(s); ++row) {
            // Each row is revealed before its text is read, so the search moves the table. When
            // nothing matches, the table stays where the search left it.
            IndexPath ip{s, row};
            revealRow(table, ip);
            auto cell = table->cellForRow(ip);
            // The first match settles the result: if selectRow refuses it, later rows with the
            // same text are not tried.
            if (cell && cellShows(*cell, text)) return selectRow(d, table, ip);
        }
    return Result::fail("no row shows \"" + text + "\"");
}

Result commitEdit(Driver& d, const TableViewPtr& table, IndexPath ip) {
    auto r = reachable(d, table);
    if (!r) return r;
    revealRow(table, ip);
    // allowsSelection plays no part in editing; the table's own answer decides.
    if (!table->commitEditingByUser(ip)) return Result::fail("the row cannot be edited");
    return {};
}

Result selectItem(Driver& d, const CollectionViewPtr& collection, IndexPath ip) {
    auto r = reachable(d, collection);
    if (!r) return r;
    if (ip.section < 0 || ip.section >= collection->numberOfSections() || ip.row < 0 ||
        ip.row >= collection->numberOfItems(ip.section))
        return Result::fail("no item " + ip.describe());
    // The item's frame is used for scrolling because there is no cell to measure yet.
    if (!collection->cellForItem(ip)) collection->scrollRectToVisible(collection->frameForItem(ip), false);
    if (!collection->selectItemByUser(ip)) return Result::fail("the item was not selected");
    return {};
}

Result selectPopoverRow(Driver& d, const ListPopoverPtr& popover, int row) {
    auto r = reachable(d, popover);
    if (!r) return r;
    // Only section 0 is counted, so the row alone identifies the choice.
    if (row < 0 || row >= popover->tableView()->numberOfRows(0))
        return Result::fail("no row " + std::to_string(row));
    if (!popover->selectRowByUser(row)) return Result::fail("the row was not selected");
    return {};
}

Result pickRow(Driver& d, const WheelPickerPtr& picker, int row, int component) {
    auto r = reachable(d, picker);
    if (!r) return r;
    // The component comes first because the row count is asked per component.
    if (component < 0 || component >= picker->numberOfComponents()) return Result::fail("no such component");
    if (row < 0 || row >= picker->numberOfRows(component))
        return Result::fail("no row " + std::to_string(row));
    picker->pickRowByUser(row, component);
    return {};
}

Result pickDate(Driver& d, const DatePickerPtr& picker, double date) {
    auto r = reachable(d, picker);
    if (!r) return r;
    // Being enabled is separate from the interaction flag that reachable tests, so it needs its
    // own check.
    if (!picker->isEnabled()) return Result::fail("disabled");
    picker->pickDateByUser(date);
    return {};
}

Result scrollTo(Driver& d, const ScrollViewPtr& s, Point offset) {
    auto r = scrollable(d, s);
    if (!r) return r;
    auto del = s->delegate();
    // The flag is raised before the first callback and lowered before the last, so a delegate that
    // reads it sees a drag during the scroll and none at the end.
    s->setDragging(true);
    if (del) del->scrollViewWillBeginDragging(*s);
    s->setContentOffset(offset);
    s->setDragging(false);
    // The delegate is fetched again because an earlier callback may have replaced or cleared it.
    if (del = s->delegate(); del) del->scrollViewDidEndDragging(*s, false);
    return {};
}

Result swipeToPage(Driver& d, const ScrollViewPtr& s, int page) {
    auto r = scrollable(d, s);
    if (!r) return r;
    double width = s->bounds().width();
    double x = page * width;
    // The half point absorbs rounding. With a width of 320 and a maximum offset of 640, page 2
    // gives 640 and passes, while page 3 gives 960 and is refused.
    if (page < 0 || x > s->maximumContentOffset().x + 0.5)
        return Result::fail("no page " + std::to_string(page));
    auto del = s->delegate();
    s->setDragging(true);
    if (del) del->scrollViewWillBeginDragging(*s);
    // Only x moves; the vertical offset is kept.
    s->setContentOffset({x, s->contentOffset().y});
    s->setDragging(false);
    if (del = s->delegate(); del) del->scrollViewDidEndDragging(*s, true);
    // Deceleration starts only after the drag has ended, and its flag is cleared before the final
    // callback, where a page typically reads the offset it landed on.
    s->setDecelerating(true);
    if (del = s->delegate(); del) del->scrollViewWillBeginDecelerating(*s);
    s->setDecelerating(false);
    if (del = s->delegate(); del) del->scrollViewDidEndDecelerating(*s);
    return {};
}

Result zoom(Driver& d, const ScrollViewPtr& s, double scale) {
    auto r = reachable(d, s);
    if (!r) return r;
    auto view = s->zoomingView();
    if (!view) return Result::fail("nothing to zoom");
    // Equal limits leave no room to zoom, so no callback is sent.
    if (s->minimumZoomScale() >= s->maximumZoomScale()) return Result::fail("zooming is off");
    auto del = s->delegate();
    if (del) del->scrollViewWillBeginZooming(*s, view.get());
    s->setZoomScale(scale);
    // The scale is read back from the view, since it may differ from the one asked for: with
    // limits 1 and 3, asking for 5 reports 3.
    if (del = s->delegate(); del) del->scrollViewDidEndZooming(*s, view.get(), s->zoomScale());
    return {};
}

Result pullToRefresh(Driver& d, const ScrollViewPtr& s) {
    auto r = reachable(d, s);
    if (!r) return r;
    // Only direct subviews are searched, and the first header or refresh control found decides.
    // Returning at once also means the loop does not continue over a list that the pull may have
    // changed.
    for (const auto& v : s->subviews()) {
        if (auto h = std::dynamic_pointer_cast<PullRefreshView>(v);
            h && h->position() == PullRefreshView::Position::Header)
            return h->pullByUser() ? Result{} : Result::fail("the header is busy");
        if (auto c = std::dynamic_pointer_cast<RefreshControl>(v))
            return c->pullByUser() ? Result{} : Result::fail("already refreshing");
    }
    return Result::fail("no pull-to-refresh header");
}

Result pullUp(Driver& d, const ScrollViewPtr& s) {
    auto r = reachable(d, s);
    if (!r) return r;
    // A header is passed over here, just as pullToRefresh passes over a footer.
    for (const auto& v : s->subviews())
        if (auto f = std::dynamic_pointer_cast<PullRefreshView>(v);
            f && f->position() == PullRefreshView::Position::Footer)
            return f->pullByUser() ? Result{} : Result::fail("the footer is busy or has no more data");
    return Result::fail("no pull-to-refresh footer");
}

Result selectChartColumn(Driver& d, const BarChartViewPtr& chart, int position) {
    auto r = reachable(d, chart);
    if (!r) return r;
    const auto& bars = chart->model().bars;
    if (position < 0 || position >= static_cast<int>(bars.size())) return Result::fail("no bar there");
    // The order follows one touch: the finger arrives, the bar is selected, the finger leaves the
    // bar and then the chart.
    chart->fingerEnterPosition(position);
    chart->selectPosition(position);
    chart->fingerLeavePosition(position);
    chart->fingerLeaveChart();
    return {};
}

}  // namespace ui::drive
