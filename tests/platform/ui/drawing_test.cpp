/*
 * Checks what views and shape layers record when they draw: an ordered list of operations, each
 * carrying the alpha, clip, colour and shadow in force when it was issued. A custom view draws in
 * the display pass at the end of a turn, and again after being marked. The tests read the recorded
 * list instead of pixels, so they cover geometry, line breaking and state handling but not the
 * final image.
 */
#include "ui/Drawing.h"

#include <gtest/gtest.h>

#include <numbers>

#include "support/TestRuntime.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/View.h"

namespace {

// A self-drawn toast: translucent rounded backing, then shadowed white text cut at the tail.
struct Toast : ui::View {
    // The parameters share their names with the members; inside the initializers the name in the
    // parentheses is the parameter, so the text is moved from the argument into the member.
    Toast(ui::Rect frame, std::string text, ui::Size textSize)
        : ui::View(frame), text(std::move(text)), textSize(textSize) {}
    std::string text;
    ui::Size textSize;
    void drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) override {
        // The save and restore pair keeps the alpha, colour and shadow set below from outliving
        // this drawing.
        ctx.save();
        ctx.setAlpha(0.8);
        ctx.setFillColor(ui::Color::blackColor());
        ctx.fillPath(ui::Path::roundedRect(rect, 4));
        // Back to full opacity before the text, which would otherwise be as translucent as the
        // backing.
        ctx.setAlpha(1);
        // Set after the backing is filled, so the shadow applies to the text alone.
        ctx.setShadow({0, -1}, 1, ui::Color::blackColor());
        // Centres the text box in the view: for 84 by 34 in 100 by 100 that is x (100 - 84) / 2 =
        // 8 and y (100 - 34) / 2 = 33.
        ui::Rect box{(rect.width() - textSize.width) / 2, (rect.height() - textSize.height) / 2,
                     textSize.width, textSize.height};
        ctx.drawText(text, box, ui::Font::system(ui::Font::kSystemFontSize), ui::Color::whiteColor(),
                     ui::LineBreak::TruncateTail);
        ctx.restore();
    }
};

TEST(DrawRect, RecordsADisplayListWithTheStateOfEachOperation) {
    vtest::TestRuntime rt;
    auto host = ui::View::create({0, 0, 320, 568});
    auto toast = ui::make<Toast>(ui::Rect{0, 0, 100, 100}, "网络不可用请稍后再试一下吧", ui::Size{84, 34});
    host->addSubview(toast);
    EXPECT_EQ(toast->drawCount(), 0);
    rt.runUntilIdle();  // the display pass at the end of the turn
    ASSERT_EQ(toast->drawCount(), 1);

    const auto& ops = toast->displayList().ops;
    // Changes of alpha, colour and shadow add no operations of their own; they show up as values
    // on the fill and the text. Stopping here on a wrong count keeps the indexing below in range.
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].kind, ui::DrawOp::Kind::Save);
    EXPECT_EQ(ops[1].kind, ui::DrawOp::Kind::Fill);
    EXPECT_EQ(ops[1].path, ui::Path::roundedRect({0, 0, 100, 100}, 4));
    EXPECT_EQ(ops[1].alpha, 0.8);
    EXPECT_FALSE(ops[1].shadow);
    EXPECT_EQ(ops[2].kind, ui::DrawOp::Kind::Text);
    EXPECT_EQ(ops[2].alpha, 1);
    ASSERT_TRUE(ops[2].shadow);
    EXPECT_EQ(ops[2].shadow->offset, (ui::Size{0, -1}));
    EXPECT_EQ(ops[2].color, ui::Color::whiteColor());
    EXPECT_EQ(ops[2].rect, ui::Rect(8, 33, 84, 34));
    // 6 characters of 14 pt a line, two lines; the second cut with an ellipsis.
    EXPECT_EQ(ops[2].lines, (std::vector<std::string>{"网络不可用请", "稍后再试一\u2026"}));
    EXPECT_EQ(ops[3].kind, ui::DrawOp::Kind::Restore);
    EXPECT_EQ(toast->displayList().dump(),
              "save\n"
              "fill roundrect(0,0,100,100) r4 rgba(0,0,0,1) alpha 0.8\n"
              "text \"网络不可用请\\n稍后再试一\u2026\" (8,33,84,34) system 14 rgba(255,255,255,1) "
              "shadow(0,-1 blur 1)\n"
              "restore\n");

    // Redrawn only when marked.
    rt.runUntilIdle();
    EXPECT_EQ(toast->drawCount(), 1);
    // Marking does not draw by itself; the count rises after the next display pass.
    toast->setNeedsDisplay();
    rt.runUntilIdle();
    EXPECT_EQ(toast->drawCount(), 2);
}

// The two clips overlap from 10 to 30 on both axes, which gives the 20 by 20 rectangle at (10,
// 10). Clipping records no operation, so the fill comes directly after the save, at index 1.
TEST(DrawRect, ClipsIntersectAndRestoreUndoesState) {
    ui::GraphicsContext ctx({0, 0, 50, 50});
    ctx.save();
    ctx.clipToRect({0, 0, 30, 30});
    ctx.clipToRect({10, 10, 40, 40});
    ctx.fillRect({0, 0, 50, 50});
    ctx.restore();
    ctx.restore();  // unbalanced: ignored
    ctx.fillRect({0, 0, 1, 1});
    const auto& ops = ctx.displayList().ops;
    EXPECT_EQ(ops[1].clip, ui::Rect(10, 10, 20, 20));
    EXPECT_FALSE(ops.back().clip);
}

TEST(ShapeLayer, ArcRingRecordsFillStrokeAndWidth) {
    auto ring = ui::ShapeLayer::create();
    ring->setFrame({0, 0, 220, 220});
    // From a quarter turn to five quarters is one full turn, so the arc is a closed ring.
    ring->setPath(ui::Path::arc({110, 110}, 110, std::numbers::pi / 2, std::numbers::pi * 5 / 2, true));
    ring->setFillColor(ui::Color::whiteColor());
    ring->setStrokeColor(ui::Color::lightGrayColor());
    ring->setLineWidth(10);
    auto list = ring->displayList();
    // The fill comes first and the stroke second, so the line lies over the filled area.
    ASSERT_EQ(list.ops.size(), 2u);
    EXPECT_EQ(list.ops[0].kind, ui::DrawOp::Kind::Fill);
    EXPECT_EQ(list.ops[1].kind, ui::DrawOp::Kind::Stroke);
    EXPECT_EQ(list.ops[1].lineWidth, 10);
    EXPECT_EQ(list.ops[1].path.elements()[0].radius, 110);

    auto arc = ui::ShapeLayer::create();
    // An absent fill colour leaves the fill out of the list altogether, and the stroke is then the
    // single operation.
    arc->setFillColor(std::nullopt);
    arc->setStrokeColor(ui::Color::rgb255(0, 174, 239));
    EXPECT_EQ(arc->displayList().ops.size(), 1u);  // no fill recorded
}

TEST(LabelDrawing, ShrinksToFitAndCentresVertically) {
    vtest::TestRuntime rt;
    auto label = ui::Label::create({0, 0, 50, 40});
    label->setFont(ui::Font::system(20));
    label->setText("1234567890");
    label->setAdjustsFontSizeToFitWidth(true);
    label->displayIfNeeded();
    ASSERT_EQ(label->displayList().ops.size(), 1u);
    const auto& op = label->displayList().ops[0];
    // Ten digits take 50 points at size 10, so the font shrinks from 20 to 10 to fit the width.
    // The line is then 12 points high and is centred in 40: (40 - 12) / 2 = 14.
    EXPECT_EQ(op.font.size, 10);
    EXPECT_EQ(op.rect, ui::Rect(0, 14, 50, 12));
    EXPECT_EQ(op.lines, std::vector<std::string>{"1234567890"});
}

}  // namespace
