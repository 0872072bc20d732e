// Siblings stack by their layers' z position, then by order, as on a phone: the same order for
// the picture the rasterizer paints, for touches and for the views a later sibling covers.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/TestRuntime.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/Driver.h"
#include "ui/Label.h"
#include "ui/ListPopover.h"
#include "ui/Rasterizer.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace {

// Builds one section with a ready-made cell per text, in the order given.
std::shared_ptr<ui::StaticTableSource> rowsOf(const std::vector<std::string>& texts) {
    auto source = std::make_shared<ui::StaticTableSource>();
    int section = source->addSection();
    for (const auto& t : texts) {
        auto cell = ui::TableViewCell::create(ui::CellStyle::Default, "row");
        cell->textLabel()->setText(t);
        source->addRow(section, cell);
    }
    return source;
}

// Gives the place of a view in the paint order, where a larger number means painted later and so
// further in front. A view that was not painted gives -1.
long paintedAt(const ui::raster::RenderNotes& notes, const ui::View* v) {
    auto it = std::find(notes.painted.begin(), notes.painted.end(), v);
    return it == notes.painted.end() ? -1 : it - notes.painted.begin();
}

// Compares three answers about the same stack: the sorted subviews, the paint order and the hit
// test. They must agree, or a finger would touch a view other than the one seen.
TEST(DepthOrder, SiblingsStackByZPositionThenOrderForPaintingAndTouches) {
    struct Case {
        const char* name;
        std::vector<double> z;  // the z position of the siblings a, b, c added in this order
        std::vector<int> backToFront;
    };
    // In the last case b stays at 0 and goes to the back, while a and c tie at 2 and keep the
    // order they were added in, giving b, a, c.
    const Case cases[] = {
        {"all level: by order", {0, 0, 0}, {0, 1, 2}},
        {"the first raised", {1, 0, 0}, {1, 2, 0}},
        {"one lowered", {0, -1, 0}, {1, 0, 2}},
        {"two raised alike keep their order", {2, 0, 2}, {1, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vtest::TestRuntime rt;
        auto root = ui::View::create({0, 0, 100, 100});
        std::vector<ui::ViewPtr> views;
        for (size_t i = 0; i < c.z.size(); ++i) {
            // All siblings have the same frame, so every one of them contains the touch point and
            // depth alone decides which is hit.
            auto v = ui::View::create({0, 0, 100, 100});
            v->setBackgroundColor(ui::Color::whiteColor());
            v->layer()->setZPosition(c.z[i]);
            root->addSubview(v);
            views.push_back(v);
        }
        std::vector<ui::ViewPtr> expected;
        for (int i : c.backToFront) expected.push_back(views[static_cast<size_t>(i)]);
        EXPECT_EQ(root->subviewsByDepth(), expected);

        ui::raster::RenderNotes notes;
        ui::raster::renderView(*root, 1, &notes);
        // Each neighbouring pair is compared, which is enough to prove the whole order.
        for (size_t k = 1; k < expected.size(); ++k)
            EXPECT_LT(paintedAt(notes, expected[k - 1].get()), paintedAt(notes, expected[k].get())) << k;
        EXPECT_EQ(root->hitTest({50, 50}), expected.back()) << "the touch lands on the front view";
    }
}

TEST(DepthOrder, ARaisedLabelStaysOverRowsATableAddsLater) {
    vtest::TestRuntime rt;
    auto table = ui::TableView::create({0, 0, 320, 400});
    auto rows = rowsOf({"--km", "0次/0km", "--"});
    table->setDataSource(rows);
    auto label = ui::Label::create({0, 0, 320, 400});
    label->setText("nothing here");
    label->setBackgroundColor(ui::Color::whiteColor());
    // The rows stay at the default depth, so any positive value lifts the label over them, however
    // late they are added.
    label->layer()->setZPosition(1);
    table->addSubview(label);
    table->reloadData();
    // Layout creates the visible cells, so it has to run after the label is added for the rows to
    // come later in the subview order.
    table->layoutIfNeeded();
    ASSERT_FALSE(table->visibleCells().empty());
    // Guards the set-up: if the rows did not come after the label, order alone would put the label
    // in front and the checks below would prove nothing about depth.
    EXPECT_EQ(table->subviews().back(), table->visibleCells().back()) << "the rows came after the label";

    ui::raster::RenderNotes notes;
    ui::raster::renderView(*table, 1, &notes);
    for (const auto& cell : table->visibleCells())
        EXPECT_LT(paintedAt(notes, cell.get()), paintedAt(notes, label.get()));
}

TEST(DepthOrder, AListPopoverStaysOnTopOfRowsAddedAfterItAndTakesTheTouches) {
    vtest::TestRuntime rt;
    auto table = ui::TableView::create({0, 0, 320, 400});
    auto popover = ui::ListPopover::create("请选择");
    // Shown while the table is still without rows, so by order alone the rows would cover it.
    popover->show(table);
    auto rows = rowsOf({"a", "b", "c", "d", "e", "f", "g", "h"});
    table->setDataSource(rows);
    table->reloadData();
    table->layoutIfNeeded();
    ASSERT_FALSE(table->visibleCells().empty());

    ui::raster::RenderNotes notes;
    ui::raster::renderView(*table, 1, &notes);
    for (const auto& cell : table->visibleCells())
        EXPECT_LT(paintedAt(notes, cell.get()), paintedAt(notes, popover.get()));
    auto hit = table->hitTest(popover->center());
    ASSERT_TRUE(hit);
    // The front view may be the popover itself or something inside it; either way the touch has
    // not gone through to a row.
    EXPECT_TRUE(hit == popover || hit->isDescendantOf(popover.get()));
    // A card: white, bordered, with a shadow under it.
    EXPECT_EQ(popover->backgroundColor(), ui::Color::whiteColor());
    EXPECT_GT(popover->layer()->borderWidth(), 0);
    EXPECT_GT(popover->layer()->shadowOpacity(), 0);
}

}  // namespace
