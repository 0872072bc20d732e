/*
 * Exercises pull-to-refresh, the progress HUD, the bar chart, the list popover and the web view
 * through their public calls and the UI driver. Small data sources and delegates answer the
 * components and append each callback to a log of strings. The tests compare that log whole, which
 * checks the order and number of callbacks as well as their content. Work that a component queues
 * shows up only after the runtime has been drained or its clock advanced, so the checks before and
 * after those calls are deliberate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Device.h"
#include "foundation/RunLoop.h"
#include "support/TestRuntime.h"
#include "ui/BarChartView.h"
#include "ui/Driver.h"
#include "ui/DriverTables.h"
#include "ui/ListPopover.h"
#include "ui/ProgressHud.h"
#include "ui/RefreshControl.h"
#include "ui/TableView.h"
#include "ui/WebView.h"

namespace {

using Log = std::vector<std::string>;

TEST(PullToRefresh, HeaderAndFooterStates) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto page = std::make_shared<ui::Page>();
    d.showRoot(page);
    auto table = ui::TableView::create(ui::Rect{0, 104, 320, 300});
    // The table has to be in the shown page before the refresh begins, since off screen the
    // callback would wait for a later turn.
    page->view()->addSubview(table);

    Log log;
    auto header =
        ui::PullRefreshView::attachHeader(table, [&](ui::PullRefreshView&) { log.push_back("refresh"); });
    header->setStateCallback([&](ui::PullRefreshView&, ui::PullRefreshView::State s) {
        log.push_back("state " + std::to_string(static_cast<int>(s)));
    });
    auto footer =
        ui::PullRefreshView::attachFooter(table, [&](ui::PullRefreshView&) { log.push_back("more"); });

    // Beginning in code fires the callback (the table is on screen).
    header->beginRefreshing();
    EXPECT_TRUE(header->isRefreshing());
    // Beginning in code goes straight to state 2; state 1 appears only when a pull is made.
    EXPECT_EQ(log, (Log{"state 2", "refresh"}));
    // A pull during a refresh is refused, so a single load is under way at a time.
    EXPECT_FALSE(ui::drive::pullToRefresh(d, table));
    header->endRefreshing();
    EXPECT_EQ(header->state(), ui::PullRefreshView::State::Normal);

    // A pull goes normal → pulling → refreshing.
    log.clear();
    ASSERT_TRUE(ui::drive::pullToRefresh(d, table));
    EXPECT_EQ(log, (Log{"state 1", "state 2", "refresh"}));
    header->endRefreshing();

    // The page's "all loaded" end: normal state, arrow hidden, its own status text; a further
    // pull still loads.
    log.clear();
    ASSERT_TRUE(ui::drive::pullUp(d, table));
    footer->endRefreshing();
    // These three calls change only how the footer looks. They do not block loading, unlike the
    // no-more-data end used further down.
    footer->setState(ui::PullRefreshView::State::Normal);
    footer->setArrowHidden(true);
    footer->setStatusText("已全部加载完毕");
    EXPECT_EQ(footer->statusText(), "已全部加载完毕");
    EXPECT_TRUE(footer->isArrowHidden());
    ASSERT_TRUE(ui::drive::pullUp(d, table));
    // The footer has no state callback, so each accepted pull adds just one entry.
    EXPECT_EQ(log, (Log{"more", "more"}));

    // No more data: pulls are refused until reset. Detached: gone.
    footer->endRefreshingWithNoMoreData();
    EXPECT_FALSE(ui::drive::pullUp(d, table));
    // Reset before detaching, so that the refusal checked next can only come from the missing
    // footer.
    footer->resetNoMoreData();
    footer->detach();
    EXPECT_EQ(ui::drive::pullUp(d, table).reason, "no pull-to-refresh footer");
}

TEST(PullToRefresh, OffScreenBeginWaitsForTheNextTurnAndTheScrollControlBeginsSilently) {
    vtest::TestRuntime rt;
    auto table = ui::TableView::create(ui::Rect{0, 0, 320, 300});
    int refreshes = 0;
    auto header = ui::PullRefreshView::attachHeader(table, [&](ui::PullRefreshView&) { ++refreshes; });
    header->beginRefreshing();
    // The table has no superview here, so the callback is still queued when beginRefreshing
    // returns.
    EXPECT_EQ(refreshes, 0);
    rt.runUntilIdle();
    EXPECT_EQ(refreshes, 1);

    auto scroll = ui::ScrollView::create(ui::Rect{0, 0, 320, 480});
    auto control = ui::RefreshControl::create();
    control->attachTo(scroll);
    int actions = 0;
    control->addAction(
        "refresh:", [&](ui::Control&) { ++actions; }, ui::ControlEvent::ValueChanged);
    control->beginRefreshing();
    EXPECT_TRUE(control->isRefreshing());
    // Beginning in code changes the state without sending ValueChanged; only a user's pull sends
    // the action.
    EXPECT_EQ(actions, 0);
    control->endRefreshing();
    EXPECT_TRUE(control->pullByUser());
    // The first pull left the control refreshing, so the second is refused and the action count
    // stays at 1.
    EXPECT_FALSE(control->pullByUser());
    EXPECT_EQ(actions, 1);
}

TEST(ProgressHud, ShownWhileABackgroundTaskRunsThenHiddenThenReported) {
    vtest::TestRuntime rt;
    auto root = ui::View::create(ui::Rect{0, 0, 320, 568});
    auto hud = ui::ProgressHud::create(root);
    root->addSubview(hud);
    hud->setLabelText("正在加载...");
    hud->setRemoveFromSuperViewOnHide(true);
    auto log = std::make_shared<Log>();
    // Reads the superview inside the callback, so the entry tells whether the HUD had already left
    // its parent when the report was made.
    hud->setWasHiddenCallback([log](ui::ProgressHud& h) {
        log->push_back(std::string("was hidden ") + (h.superview() ? "attached" : "removed"));
    });

    hud->showWhileExecuting([log] { log->push_back(fnd::isMainThread() ? "task on main" : "task off main"); },
                            true);
    // The HUD is up as soon as the call returns, before the queued task has had a chance to run.
    EXPECT_TRUE(hud->isShown());
    EXPECT_EQ(root->findByText("正在加载..."), hud);
    // Runs the queued work but does not wait out the fade, which needs the clock to move by
    // kFadeDuration.
    rt.runUntilIdle();
    // The task ran off main, the hide is fading; the report comes when the fade ends.
    ASSERT_GE(log->size(), 1u);
    EXPECT_EQ(log->front(), "task off main");
    EXPECT_FALSE(hud->isShown());
    EXPECT_EQ(std::count(log->begin(), log->end(), "was hidden removed"), 0);
    rt.advance(ui::ProgressHud::kFadeDuration);
    EXPECT_EQ(log->back(), "was hidden removed");
    EXPECT_FALSE(hud->superview());

    // Hiding a HUD that is not up does nothing.
    size_t before = log->size();
    hud->hide(false);
    EXPECT_EQ(log->size(), before);
}

// Columns of one page of a week chart, answered the way the week cell answers.
class Week : public ui::BarChartDataSource, public ui::BarChartDelegate {
  public:
    // The chart reads these through the methods below, so a change here shows only after
    // reloadData.
    std::vector<ui::ChartColumn> columns;
    Log events;
    int numberOfColumns(ui::BarChartView&) override { return static_cast<int>(columns.size()); }
    // More than the test ever supplies; the chart fills the remaining places with empty bars.
    int numberOfColumnsShown(ui::BarChartView&) override { return 7; }
    // The strict comparison keeps the first of equal columns, and an empty week gives nullopt. For
    // values 30.5, 0 and 12 the result is the 30.5 column.
    std::optional<ui::ChartColumn> highestColumn(ui::BarChartView&) override {
        std::optional<ui::ChartColumn> best;
        for (auto& c : columns)
            if (!best || c.value > best->value) best = c;
        return best;
    }
    std::optional<ui::ChartColumn> columnAt(ui::BarChartView&, int i) override {
        // Guards the index, since the week shown can be longer than the data: with three columns,
        // index 3 gives nullopt.
        if (i < 0 || i >= static_cast<int>(columns.size())) return std::nullopt;
        return columns[i];
    }
    std::optional<ui::ChartColumn> lastColumn(ui::BarChartView&) override {
        // Calling back() on an empty vector is undefined, so an empty week is answered first.
        if (columns.empty()) return std::nullopt;
        return columns.back();
    }
    void didSelectColumn(ui::BarChartView&, const ui::ChartColumn& c) override {
        events.push_back("select " + c.label);
    }
    void fingerDidEnterColumn(ui::BarChartView&, const ui::ChartColumn& c) override {
        events.push_back("enter " + c.label);
    }
};

TEST(BarChartView, RenderModelOfASmallWeek) {
    vtest::TestRuntime rt;
    auto week = std::make_shared<Week>();
    auto chart = ui::BarChartView::create(ui::Rect{40, 10, 280, 200});
    chart->setColumnsFromLeft(true);
    chart->setDataSource(week);
    // Setting the data source loads at once. The week is still empty, so nothing is drawn and the
    // display list stays empty.
    EXPECT_EQ(chart->loadCount(), 1);
    EXPECT_FALSE(chart->model().drawn);
    chart->displayIfNeeded();
    EXPECT_TRUE(chart->displayList().empty());

    week->columns = {{"12-14", 30.5f, 0, "元"}, {"12-15", 0, 0, "元"}, {"12-16", 12, 0, "元"}};
    chart->reloadData();
    const auto& m = chart->model();
    ASSERT_TRUE(m.drawn);
    // The full scale is one and a half times the highest value: 30.5 * 1.5 = 45.75.
    EXPECT_DOUBLE_EQ(m.fullScale, 45.75);
    // Eleven lines bound ten equal steps from 0 to the full scale. The last label is 45.75 rounded
    // to one decimal, with the unit taken from the columns.
    ASSERT_EQ(m.gridLines.size(), 11u);
    EXPECT_EQ(m.gridLines[0].label, "0.0 元");
    EXPECT_EQ(m.gridLines[10].label, "45.8 元");
    ASSERT_EQ(m.bars.size(), 7u);
    EXPECT_EQ(m.bars[0].column.label, "12-14");
    EXPECT_EQ(m.bars[0].title, "30.5");
    // Three columns were supplied for seven places, so bars 3 to 6 are placeholders.
    EXPECT_EQ(m.bars[3].column.label, "Empty");
    EXPECT_TRUE(m.bars[6].empty);
    EXPECT_EQ(m.bars[0].color, ui::BarChartView::kBarColor);
    EXPECT_LT(m.bars[0].rect.x(), m.bars[1].rect.x());

    // All zero: the scale is 100.
    week->columns = {{"12-14", 0, 0, "L"}};
    chart->reloadData();
    // A highest value of 0 would leave no height to divide, so 100 is used and the second grid
    // line stands at 100 / 10 = 10.
    EXPECT_DOUBLE_EQ(chart->model().fullScale, 100);
    EXPECT_EQ(chart->model().gridLines[1].label, "10.0 L");

    ui::Driver d;
    auto page = std::make_shared<ui::Page>();
    d.showRoot(page);
    // The chart joins a shown page before the driver touches it; the model checks above needed no
    // screen.
    page->view()->addSubview(chart);
    chart->setDelegate(week);
    ASSERT_TRUE(ui::drive::selectChartColumn(d, chart, 0));
    // One tap reports the finger entering the column first, then the selection.
    EXPECT_EQ(week->events, (Log{"enter 12-14", "select 12-14"}));
}

class Hotlines : public ui::ListPopoverDataSource, public ui::ListPopoverDelegate {
  public:
    std::vector<std::string> rows{"400-800-1234", "400-800-5678"};
    Log events;
    int numberOfRows(ui::ListPopover&) override { return static_cast<int>(rows.size()); }
    ui::TableViewCellPtr cellForRow(ui::ListPopover& p, const ui::IndexPath& ip) override {
        auto cell = p.dequeueReusableCell("cell");
        // Text and image are both set on every call, so a reused cell keeps nothing from its
        // earlier row.
        cell->textLabel()->setText(rows[ip.row]);
        cell->imageView()->setImage(ui::Image::make("fs_main_login_normal.png", {20, 20}));
        return cell;
    }
    void didSelectRow(ui::ListPopover& p, const ui::IndexPath& ip) override {
        events.push_back("select " + rows[ip.row]);
        // Asks the popover for the cell it is showing and changes that one in place. Calling this
        // class's own cellForRow would set up a cell with the normal image instead.
        p.cellForRow(ip)->imageView()->setImage(ui::Image::make("fs_main_login_selected.png", {20, 20}));
    }
    void didDeselectRow(ui::ListPopover&, const ui::IndexPath& ip) override {
        events.push_back("deselect " + rows[ip.row]);
    }
};

TEST(ListPopover, ShowsRowsSelectsAndDismisses) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto page = std::make_shared<ui::Page>();
    d.showRoot(page);
    auto hotlines = std::make_shared<Hotlines>();
    auto popover = ui::ListPopover::create("热线电话");
    popover->setDataSource(hotlines);
    popover->setDelegate(hotlines);
    popover->show(page->view());
    EXPECT_TRUE(popover->isShown());
    // No size was given, so this is the popover's own default.
    EXPECT_EQ(popover->frame().size, (ui::Size{200, 200}));
    EXPECT_EQ(popover->cellForRow({0, 1})->textLabel()->text(), "400-800-5678");

    ASSERT_TRUE(ui::drive::selectPopoverRow(d, popover, 0));
    ASSERT_TRUE(ui::drive::selectPopoverRow(d, popover, 1));
    // Selecting another row first deselects the old one, and the delegate hears of that before the
    // new selection.
    EXPECT_EQ(hotlines->events, (Log{"select 400-800-1234", "deselect 400-800-1234", "select 400-800-5678"}));
    EXPECT_EQ(popover->cellForRow({0, 1})->imageView()->image()->name(), "fs_main_login_selected.png");
    popover->dismiss();
    EXPECT_FALSE(popover->isShown());
    EXPECT_FALSE(ui::drive::selectPopoverRow(d, popover, 0));
}

// Logs load events for both web views in the test below, so a stray event from the second view
// would show in the same list.
class Watcher : public ui::WebViewDelegate {
  public:
    Log events;
    void didStartLoad(ui::WebView&) override { events.push_back("start"); }
    void didFinishLoad(ui::WebView&) override { events.push_back("finish"); }
    void didFailLoad(ui::WebView&, const std::string& e) override { events.push_back("fail " + e); }
};

TEST(WebView, RecordsLoadsReportsWhatTheHostSaysAndDialsTelLinks) {
    vtest::TestRuntime rt;
    auto web = ui::WebView::create(ui::Rect{0, 64, 320, 504});
    auto watcher = std::make_shared<Watcher>();
    web->setDelegate(watcher);

    web->loadRequest("http://example.invalid/news?id=7");
    EXPECT_TRUE(web->isLoading());
    // The load counts as started at once, but the delegate hears of it only when the queue runs.
    EXPECT_TRUE(watcher->events.empty());
    rt.runUntilIdle();
    // The test plays the host: a load stays open until failLoad or finishLoad ends it, and each
    // returns whether there was a load to end.
    EXPECT_TRUE(web->failLoad("timed out"));
    web->reload();
    // The queue is not run after reload, yet the log must still have the second "start" ahead of
    // "finish".
    EXPECT_TRUE(web->finishLoad());
    EXPECT_FALSE(web->finishLoad());
    EXPECT_EQ(watcher->events, (Log{"start", "fail timed out", "start", "finish"}));
    EXPECT_EQ(web->currentUrl(), "http://example.invalid/news?id=7");
    // The reload is recorded as a load of its own and keeps the address of the first request.
    ASSERT_EQ(web->loads().size(), 2u);
    EXPECT_EQ(web->loads()[1].navigation, ui::WebNavigation::Reload);

    // A zero-frame view dialling: the opener gets it, no page load starts.
    auto dialer = ui::WebView::create();
    dialer->setDelegate(watcher);
    dialer->loadRequest("tel://4008001234");
    rt.runUntilIdle();
    // Comparing the whole list also shows that the page load above did not go to the opener.
    EXPECT_EQ(fnd::urlOpener().opened(), (std::vector<std::string>{"tel://4008001234"}));
    EXPECT_EQ(dialer->dials().size(), 1u);
    EXPECT_FALSE(dialer->isLoading());
    // The four entries are those of the first view; dialling adds none.
    EXPECT_EQ(watcher->events.size(), 4u);

    // The counter is shared by all web views, so the check is relative to its value before the
    // call.
    int clears = ui::WebView::sharedUrlCacheClears();
    ui::WebView::clearSharedUrlCache();
    EXPECT_EQ(ui::WebView::sharedUrlCacheClears(), clears + 1);
}

}  // namespace
