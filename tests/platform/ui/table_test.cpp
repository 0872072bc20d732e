/*
 * Checks tables and a collection grid from the side of their data source: which cells they ask
 * for, where they place them, how cells are reused and how selection is reported. Rows and Avatars
 * act as both data source and delegate and write down the requests and selection events they get;
 * Grouped adds heights, a title and a footer view to Rows. The table tests clear the list of
 * requests before a step so that the next comparison covers that step alone. The row counts in
 * Rows have to be changed before the table is told of an insertion or deletion.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TestRuntime.h"
#include "ui/CollectionView.h"
#include "ui/Driver.h"
#include "ui/DriverTables.h"
#include "ui/TableView.h"
#include "ui/Text.h"

namespace {

using ui::IndexPath;

// Remembers the frame it had when it was laid out, and how often it was made and reused.
class ProbeCell : public ui::TableViewCell {
  public:
    using TableViewCell::TableViewCell;
    // Shared by all probe cells, so a test that checks it has to set it to zero first.
    static inline int made = 0;
    ui::Rect laidOutAt;
    // Filled in by Rows::willDisplayCell, not by the cell itself.
    bool laidOutBeforeDisplay = false;
    int reused = 0;
    // Counts cells built, not cells handed out: a cell taken from the pool goes through
    // prepareForReuse instead, so made stays the same.
    void setUp() override {
        TableViewCell::setUp();
        ++made;
    }
    void layoutSubviews() override {
        TableViewCell::layoutSubviews();
        laidOutAt = frame();
    }
    void prepareForReuse() override {
        TableViewCell::prepareForReuse();
        ++reused;
    }
};

class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    // One entry per section, holding its number of rows. The braces make this a single section of
    // 100 rows, not 100 sections.
    std::vector<int> sections{100};
    std::vector<IndexPath> asked;
    std::vector<std::string> events;
    // The one row whose selection is turned down; while empty, no row is refused.
    std::optional<IndexPath> refuse;

    int numberOfSections(ui::TableView&) override { return static_cast<int>(sections.size()); }
    int numberOfRows(ui::TableView&, int s) override { return sections[s]; }
    // The request is recorded before the cell is fetched, so asked keeps the table's own order.
    // The text is set each time because a reused cell still belongs to an earlier row. The table
    // must have "probe" registered, as the result is used without a null check.
    ui::TableViewCellPtr cellForRow(ui::TableView& t, const IndexPath& ip) override {
        asked.push_back(ip);
        auto cell = t.dequeueReusableCell("probe");
        cell->textLabel()->setText("row " + ip.describe());
        return cell;
    }
    void willDisplayCell(ui::TableView&, const ui::TableViewCellPtr& cell, const IndexPath&) override {
        // Valid only because makeTable registers ProbeCell as the sole cell class for these
        // tables.
        auto probe = std::static_pointer_cast<ProbeCell>(cell);
        // True only if the last layout ran at the frame the cell has now, so a cell moved after
        // its layout, or not laid out yet, shows up as false.
        probe->laidOutBeforeDisplay = probe->laidOutAt == probe->frame();
    }
    std::optional<IndexPath> willSelectRow(ui::TableView&, const IndexPath& ip) override {
        // An empty result vetoes the selection; returning the path accepts it.
        if (refuse && *refuse == ip) return std::nullopt;
        return ip;
    }
    void didSelectRow(ui::TableView&, const IndexPath& ip) override {
        events.push_back("select " + ip.describe());
    }
    void didDeselectRow(ui::TableView&, const IndexPath& ip) override {
        events.push_back("deselect " + ip.describe());
    }
};

std::shared_ptr<ui::TableView> makeTable(const std::shared_ptr<Rows>& rows,
                                         ui::TableStyle style = ui::TableStyle::Plain) {
    auto table = ui::TableView::create(ui::Rect{0, 0, 320, 440}, style);
    // Must match the identifier that Rows::cellForRow dequeues.
    table->registerClass<ProbeCell>("probe");
    table->setDataSource(rows);
    table->setDelegate(rows);
    return table;
}

TEST(TableView, AsksOnlyForVisibleRowsAndReusesCellsWhenScrolled) {
    vtest::TestRuntime rt;
    ProbeCell::made = 0;
    auto rows = std::make_shared<Rows>();
    auto table = makeTable(rows);

    // Nothing is asked before the table loads; 440 points of 44-point rows show ten rows.
    EXPECT_TRUE(rows->asked.empty());
    auto visible = table->indexPathsForVisibleRows();
    ASSERT_EQ(visible.size(), 10u);
    EXPECT_EQ(visible.back(), (IndexPath{0, 9}));
    // The query above is what loads the table, so the requests it caused are the visible rows in
    // the same order.
    EXPECT_EQ(rows->asked, visible);
    EXPECT_EQ(table->contentSize().height, 4400);
    EXPECT_EQ(ProbeCell::made, 10);

    // Each cell was laid out at its row's frame right after it was provided.
    auto cell = std::static_pointer_cast<ProbeCell>(table->cellForRow({0, 3}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->laidOutAt, (ui::Rect{0, 132, 320, 44}));
    EXPECT_TRUE(cell->laidOutBeforeDisplay);
    EXPECT_EQ(table->indexPathForCell(*cell), (IndexPath{0, 3}));

    // Half a row down: only row 10 is new.
    rows->asked.clear();
    // The viewport now covers 22 to 462. Row 0 still shows its lower half and row 10 starts at
    // 440, so eleven rows are visible, no cell is free and an eleventh has to be made.
    table->setContentOffset({0, 22});
    EXPECT_EQ(rows->asked, (std::vector<IndexPath>{{0, 10}}));
    EXPECT_EQ(ProbeCell::made, 11);

    // A screen further: the rows that left are handed out again, not made anew.
    rows->asked.clear();
    // The viewport covers 462 to 902, which is rows 10 to 20. Row 10 was already showing and keeps
    // its cell; the ten rows 11 to 20 are served by the ten cells that rows 0 to 9 gave up.
    table->setContentOffset({0, 22 + 440});
    EXPECT_EQ(rows->asked.front(), (IndexPath{0, 11}));
    EXPECT_EQ(rows->asked.back(), (IndexPath{0, 20}));
    EXPECT_EQ(ProbeCell::made, 11);
    EXPECT_FALSE(table->cellForRow({0, 3}));
    EXPECT_EQ(table->cellForRow({0, 15})->textLabel()->text(), "row 0-15");

    // A reload hands every visible cell back to the pool and asks again.
    rows->asked.clear();
    table->reloadData();
    EXPECT_EQ(table->visibleCells().size(), 11u);
    EXPECT_EQ(rows->asked.size(), 11u);
    EXPECT_EQ(ProbeCell::made, 11);
    // The first load is not counted as a reload.
    EXPECT_EQ(table->reloadCount(), 1);
}

TEST(TableView, InsertsAndDeletesRowsWithTheirAnimationsRecorded) {
    vtest::TestRuntime rt;
    auto rows = std::make_shared<Rows>();
    rows->sections = {3};
    auto table = makeTable(rows);
    // Held on to so that the same cell object can be followed through the changes below.
    auto first = table->cellForRow({0, 0});
    table->selectRow({0, 2}, false);

    // The source must already report the new count when insertRows runs: 3 rows plus 1 inserted
    // makes 4.
    rows->sections = {4};
    rows->asked.clear();
    table->insertRows({{0, 0}}, ui::RowAnimation::Top);
    // Only the new row is asked for; the old first row moved down with its cell.
    EXPECT_EQ(rows->asked, (std::vector<IndexPath>{{0, 0}}));
    EXPECT_EQ(table->indexPathForCell(*first), (IndexPath{0, 1}));
    // The selection follows its row, not its index: 2 becomes 3 here, and 2 again after the
    // deletion above it.
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));

    rows->sections = {3};
    rows->asked.clear();
    // Row 1 is where the insertion pushed the first cell, so that cell leaves the table. The other
    // rows keep theirs, and nothing is asked for.
    table->deleteRows({{0, 1}}, ui::RowAnimation::Bottom);
    EXPECT_TRUE(rows->asked.empty());
    EXPECT_FALSE(table->indexPathForCell(*first));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_EQ(table->contentSize().height, 3 * 44);

    ASSERT_EQ(table->changes().size(), 2u);
    EXPECT_EQ(table->changes()[0].kind, ui::TableChange::Kind::InsertRows);
    EXPECT_EQ(table->changes()[0].animation, ui::RowAnimation::Top);
    EXPECT_EQ(table->changes()[1].kind, ui::TableChange::Kind::DeleteRows);
    EXPECT_EQ(table->changes()[1].rows, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_EQ(table->changes()[1].animation, ui::RowAnimation::Bottom);

    // A change that does not match the data source reloads everything instead of failing.
    rows->asked.clear();
    // The table would have 3 + 1 rows while the source still says 3.
    table->insertRows({{0, 0}}, ui::RowAnimation::Fade);
    EXPECT_EQ(rows->asked.size(), 3u);
    EXPECT_EQ(table->numberOfRows(0), 3);
}

// Section 0 supplies its own header and footer heights, and section 1 its row height. An empty
// result from these methods leaves the table to its defaults, so one layout shows both.
class Grouped : public Rows {
  public:
    std::optional<double> heightForHeader(ui::TableView&, int s) override {
        return s == 0 ? std::optional<double>(20) : std::nullopt;
    }
    std::optional<double> heightForFooter(ui::TableView&, int s) override {
        return s == 0 ? std::optional<double>(1) : std::nullopt;
    }
    std::optional<std::string> titleForHeader(ui::TableView&, int s) override {
        return s == 1 ? std::optional<std::string>("B") : std::nullopt;
    }
    ui::ViewPtr viewForFooter(ui::TableView&, int s) override {
        // The 10 × 10 size is deliberately unlike the slot: the table is expected to resize the
        // view to 320 × 1.
        return s == 0 ? ui::View::create(ui::Rect{0, 0, 10, 10}) : nullptr;
    }
    // Text-measured heights: 160 plus the remark's height.
    std::optional<double> heightForRow(ui::TableView&, const IndexPath& ip) override {
        // Rows of section 0 keep the default height of 44.
        if (ip.section != 1) return std::nullopt;
        return 160 + ui::text::measure("备注很长的一段文字需要换行显示", ui::Font::system(16), {175, 300},
                                       ui::LineBreak::CharWrap)
                         .height;
    }
};

TEST(TableView, GroupedSectionsTakeTheReceiversHeightsAndTheDefaults) {
    vtest::TestRuntime rt;
    auto rows = std::make_shared<Grouped>();
    rows->sections = {2, 1};
    auto table = makeTable(rows, ui::TableStyle::Grouped);
    // Measured with the same arguments as in Grouped::heightForRow; the two calls must change
    // together.
    double remark = ui::text::measure("备注很长的一段文字需要换行显示", ui::Font::system(16), {175, 300},
                                      ui::LineBreak::CharWrap)
                        .height;

    EXPECT_EQ(table->rectForHeader(0), (ui::Rect{0, 0, 320, 20}));
    // Section 0 stacks up as header 0 to 20, rows 20 to 64 and 64 to 108, then footer 108 to 109,
    // which is where section 1 begins. Its header of 38 puts its row at 147.
    EXPECT_EQ(table->rectForRow({0, 1}), (ui::Rect{0, 64, 320, 44}));
    EXPECT_EQ(table->rectForFooter(0), (ui::Rect{0, 108, 320, 1}));
    // Section 1: a titled header is 38 high, an untitled footer 18.
    EXPECT_EQ(table->rectForHeader(1), (ui::Rect{0, 109, 320, 38}));
    EXPECT_EQ(table->rectForRow({1, 0}), (ui::Rect{0, 147, 320, 160 + remark}));
    EXPECT_EQ(table->contentSize().height, 147 + 160 + remark + 18);

    // The receiver's footer view sits in its slot; the titled header shows its title.
    ASSERT_TRUE(table->footerView(0));
    EXPECT_EQ(table->footerView(0)->frame(), (ui::Rect{0, 108, 320, 1}));
    ASSERT_TRUE(table->headerView(1));
    EXPECT_TRUE(table->headerView(1)->findByText("B"));
    // A height alone reserves the space; with no title and no view given, there is no header view.
    EXPECT_FALSE(table->headerView(0));
}

TEST(TableView, TappedRowsAreSelectedAsAFingerWouldThroughTheDriver) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto page = std::make_shared<ui::Page>();
    d.showRoot(page);
    auto rows = std::make_shared<Rows>();
    rows->sections = {30};
    auto table = makeTable(rows);
    page->view()->addSubview(table);

    EXPECT_TRUE(ui::drive::selectRow(d, table, {0, 1}));
    // Row 25 is below the viewport: the table scrolls to it first.
    EXPECT_TRUE(ui::drive::selectRowWithText(d, table, "row 0-25"));
    EXPECT_TRUE(table->cellForRow({0, 25})->isSelected());
    // Selection is single: the old row is let go before the new one is reported.
    EXPECT_EQ(rows->events, (std::vector<std::string>{"select 0-1", "deselect 0-1", "select 0-25"}));

    rows->refuse = IndexPath{0, 26};
    EXPECT_FALSE(ui::drive::selectRow(d, table, {0, 26}));
    // With 30 rows the last index is 29.
    EXPECT_FALSE(ui::drive::selectRow(d, table, {0, 30}));
    table->setHidden(true);
    EXPECT_EQ(ui::drive::selectRow(d, table, {0, 2}).reason, "hidden");
    // None of the three refused taps disturbed the earlier selection.
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 25}}));
}

TEST(TableView, StaticContentAndSceneProtoypes) {
    vtest::TestRuntime rt;
    auto source = std::make_shared<ui::StaticTableSource>();
    int s = source->addSection("账户");
    auto name = ui::TableViewCell::create(ui::CellStyle::Value1, "static");
    name->textLabel()->setText("姓名");
    name->detailTextLabel()->setText("张三");
    name->setAccessoryType(ui::CellAccessory::DisclosureIndicator);
    source->addRow(s, name, 50);
    auto table = ui::TableView::create(ui::Rect{0, 0, 320, 400}, ui::TableStyle::Grouped);
    table->setDataSource(source);
    // Static content hands out the very cell that was added, not a copy from a pool.
    EXPECT_EQ(table->cellForRow({0, 0}), name);
    EXPECT_EQ(table->rectForRow({0, 0}).height(), 50);
    // Value-1: the detail sits at the right edge, before the disclosure mark.
    ui::Rect detail = name->detailTextLabel()->frame();
    EXPECT_DOUBLE_EQ(detail.maxX(), 320 - 35 - 15);

    // Prototypes of a scene come from the registry, woken once made.
    auto registry = ui::SceneRegistry::named("TableTest");
    int woken = 0;
    class Woken : public ui::TableViewCell {
      public:
        using TableViewCell::TableViewCell;
        int* counter = nullptr;
        void awakeFromNib() override {
            // The counter is null until the factory has set it, so a cell woken while still being
            // made would not be counted. The expected count of 1 therefore also shows that waking
            // comes after the factory is done.
            if (counter) ++*counter;
        }
    };
    registry->registerCell("scene", "CELL_DATA", [&woken] {
        auto c = ui::make<Woken>(ui::CellStyle::Default, "CELL_DATA");
        c->counter = &woken;
        return c;
    });
    auto other = ui::TableView::create(ui::Rect{0, 0, 320, 400});
    other->usePrototypesOf(registry, "scene");
    EXPECT_TRUE(other->dequeueReusableCell("CELL_DATA"));
    // An identifier nobody registered gives null and wakes nothing.
    EXPECT_FALSE(other->dequeueReusableCell("cell1"));
    EXPECT_EQ(woken, 1);
    // The registered factory holds a reference to the local woken, so the registries are reset
    // before that variable goes out of scope.
    ui::SceneRegistry::resetAll();
}

class Avatars : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
  public:
    int count = 12;
    std::vector<IndexPath> asked;
    std::vector<std::string> events;
    int numberOfItems(ui::CollectionView&, int) override { return count; }
    ui::CollectionViewCellPtr cellForItem(ui::CollectionView& c, const IndexPath& ip) override {
        asked.push_back(ip);
        // The identifier has to be the one registered on the grid.
        return c.dequeueReusableCell("SQCollectionCell", ip);
    }
    void didSelectItem(ui::CollectionView&, const IndexPath& ip) override {
        events.push_back("select " + ip.describe());
    }
    void didDeselectItem(ui::CollectionView&, const IndexPath& ip) override {
        events.push_back("deselect " + ip.describe());
    }
};

TEST(CollectionView, FlowLayoutPlacesItemsInLinesAndSelectsOneAtATime) {
    vtest::TestRuntime rt;
    ui::FlowLayout layout;
    layout.itemSize = {60, 60};
    layout.minimumInteritemSpacing = 10;
    layout.minimumLineSpacing = 20;
    // The insets leave 300 - 10 - 10 = 280 points of line. Four items with the minimum gaps need 4
    // × 60 + 3 × 10 = 270 and fit; five would need 340. The 40 points left over are split among
    // three gaps.
    layout.sectionInset = {10, 10, 10, 10};
    auto grid = ui::CollectionView::create(ui::Rect{0, 0, 300, 160}, layout);
    grid->registerClass<ui::CollectionViewCell>("SQCollectionCell");
    auto items = std::make_shared<Avatars>();
    grid->setDataSource(items);
    grid->setDelegate(items);

    // 280 points of line hold four 60-point items, spread 13⅓ apart.
    EXPECT_EQ(grid->frameForItem({0, 0}), (ui::Rect{10, 10, 60, 60}));
    // Compared with a tolerance because a third of 40 has no exact binary value.
    EXPECT_NEAR(grid->frameForItem({0, 3}).maxX(), 290, 1e-9);
    // The fifth item opens the second line, at 10 + 60 + 20 = 90.
    EXPECT_EQ(grid->frameForItem({0, 4}), (ui::Rect{10, 90, 60, 60}));
    // Twelve items at four a line make three lines, 240 points in all. The third line starts at
    // 170, below the 160-point viewport.
    EXPECT_EQ(grid->contentSize().height, 10 + 3 * 60 + 2 * 20 + 10);
    // Two lines fit in 160 points; the third is not asked for yet.
    EXPECT_EQ(items->asked.size(), 8u);

    grid->selectItemByUser({0, 1});
    grid->selectItemByUser({0, 2});
    EXPECT_EQ(items->events, (std::vector<std::string>{"select 0-1", "deselect 0-1", "select 0-2"}));
    EXPECT_TRUE(grid->cellForItem({0, 2})->isSelected());
    EXPECT_FALSE(grid->cellForItem({0, 1})->isSelected());
}

}  // namespace
