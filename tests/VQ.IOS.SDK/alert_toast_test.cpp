// The toast: its size from the measured text, its place at the view's centre, the fades on the
// virtual clock, and what it draws.
#include <gtest/gtest.h>

#include "VQ.IOS.SDK/media/VQAlertView.h"
#include "foundation/Log.h"
#include "foundation/Runtime.h"
#include "support/TestRuntime.h"
#include "ui/Text.h"

namespace {

class ToastTest : public ::testing::Test {
  protected:
    // Overrides are set through free functions and not on the fixture, so one left behind could
    // give a false size to the same text in a later test.
    void TearDown() override { ui::text::clearMeasureOverrides(); }
    vtest::TestRuntime rt;
    // With this origin the view's centre value is (170, 260), while the middle of its own bounds
    // is (160, 240). A toast placed by the wrong one of the two fails the centre checks.
    ui::ViewPtr parent = ui::View::create({{10, 20}, {320, 480}});
};

TEST_F(ToastTest, SizeIsTheMeasuredTextTimesOnePointTwoAtLeastOneHundred) {
    struct Case {
        const char* text;
        ui::Size measured;  // zero: the real measurer
        ui::Size expected;
    };
    // Each side is scaled and raised to the minimum by itself: 190 x 40 becomes 228 x 48 and then
    // 228 x 100, while 60 x 100 becomes 72 x 120 and then 100 x 120.
    const Case cases[] = {
        {"好", {}, {100, 100}},
        {"wide", {190, 40}, {228, 100}},
        {"tall", {60, 100}, {100, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.measured.width > 0) ui::text::setMeasureOverride(c.text, c.measured);
        auto toast = VQAlertView::showText(c.text, parent);
        ASSERT_TRUE(toast);
        EXPECT_EQ(toast->bounds().size.width, c.expected.width);
        EXPECT_EQ(toast->bounds().size.height, c.expected.height);
        if (c.measured.width > 0) {
            // fontSize keeps the measured text size, before the factor 1.2 and the minimum are
            // applied.
            EXPECT_EQ(toast->fontSize().width, c.measured.width);
        }
        // Centred on the view's centre value (its centre in its parent's coordinates).
        EXPECT_EQ(toast->center().x, parent->center().x);
        EXPECT_EQ(toast->center().y, parent->center().y);
        EXPECT_EQ(toast->superview(), parent);
        toast->remove();
    }
    // The measurer wraps within 200 x 100 points.
    auto longToast = VQAlertView::showText(std::string(300, 'x'), parent);
    // The limit holds for the text and not for the box, which can still reach 240 x 120 after
    // scaling.
    EXPECT_LE(longToast->fontSize().width, 200);
    EXPECT_LE(longToast->fontSize().height, 100);
    EXPECT_TRUE(fnd::Runtime::current().log().contains("VQ.IOS.SDK_VQAlertView_showText:简单提示显示"));
}

TEST_F(ToastTest, FadesInStaysFadesOutAndIsGoneAfterThreeSeconds) {
    auto toast = VQAlertView::showText("已复制", parent);
    auto* fadeIn = toast->layer()->animationForKey("opacity");
    ASSERT_TRUE(fadeIn);
    EXPECT_DOUBLE_EQ(fadeIn->duration, 0.3);
    EXPECT_EQ(fadeIn->from, ui::AnimValue(0.0));
    // The view's own alpha has its final value at once; only the animation on the layer starts
    // from 0.
    EXPECT_EQ(toast->alpha(), 1);

    // The fade-out starts at 1.5 s and lasts 1.5 s, so the toast goes at 3 s. The steps stop just
    // before and just after both moments: 1.49, 1.51, 2.99 and 3.01.
    rt.advance(1.49);
    EXPECT_EQ(toast->alpha(), 1);
    rt.advance(0.02);  // 1.51 s: fading out
    // Looked up again because the same key now holds the second animation; the earlier pointer
    // must not be used for it.
    auto* fadeOut = toast->layer()->animationForKey("opacity");
    ASSERT_TRUE(fadeOut);
    EXPECT_DOUBLE_EQ(fadeOut->duration, 1.5);
    EXPECT_EQ(toast->alpha(), 0);
    EXPECT_EQ(toast->superview(), parent);

    rt.advance(1.48);  // 2.99 s
    EXPECT_EQ(toast->superview(), parent);
    rt.advance(0.02);  // 3.01 s
    EXPECT_FALSE(toast->superview());
    EXPECT_TRUE(parent->subviews().empty());
}

TEST_F(ToastTest, DrawsARoundedDarkBoxAndWhiteTextCutAtTheEnd) {
    ui::text::setMeasureOverride("cut", {190, 40});
    // The frame passed in is the size of the text, and the box is derived from it as in showText:
    // 190 x 40 gives 228 x 100.
    auto toast = VQAlertView::initWithFrame(
        {{0, 0}, {190, 40}}, "这是一段很长的提示文字这是一段很长的提示文字这是一段很长的提示文字");
    ui::GraphicsContext ctx(toast->bounds());
    toast->drawRect(ctx, toast->bounds());
    const auto& ops = ctx.displayList().ops;
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].kind, ui::DrawOp::Kind::Save);
    EXPECT_EQ(ops[1].kind, ui::DrawOp::Kind::Fill);
    EXPECT_EQ(ops[1].path, ui::Path::roundedRect({{0, 0}, {228, 100}}, 4));
    EXPECT_EQ(ops[1].color, ui::Color::blackColor());
    EXPECT_DOUBLE_EQ(ops[1].alpha, 0.8);
    EXPECT_FALSE(ops[1].shadow);

    const auto& text = ops[2];
    EXPECT_EQ(text.kind, ui::DrawOp::Kind::Text);
    // The text is centred in the box: (228 - 190) / 2 = 19 and (100 - 40) / 2 = 30.
    EXPECT_EQ(text.rect, (ui::Rect{{19, 30}, {190, 40}}));
    EXPECT_EQ(text.color, ui::Color::whiteColor());
    EXPECT_EQ(text.font, ui::Font::system(ui::Font::kSystemFontSize));
    // The box's 0.8 must not carry over to the text, just as the text's shadow must not fall on
    // the box.
    EXPECT_DOUBLE_EQ(text.alpha, 1);
    ASSERT_TRUE(text.shadow);
    EXPECT_EQ(text.shadow->offset, (ui::Size{0, -1}));
    EXPECT_EQ(text.shadow->blur, 1);
    ASSERT_FALSE(text.lines.empty());
    EXPECT_TRUE(text.lines.back().ends_with("\u2026"));
    EXPECT_EQ(ops[3].kind, ui::DrawOp::Kind::Restore);
    EXPECT_TRUE(toast->shouldAutorotateToInterfaceOrientation(3));
}

}  // namespace
