// The usage ring on the virtual clock: the number it counts to, the arc it draws, and a redraw
// that changes the gauge instead of building a second one.
#include <gtest/gtest.h>

#include <numbers>

#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "widgets/ProgressView.h"

namespace {

// Draws the ring for a given share, moves the virtual clock and reads back the label texts, the
// arc path and the stroke animation. gauge() is the common start: it returns a ring that is laid
// out but has not counted yet. From there the number advances only through rt.advance, so each
// test decides how many steps have run.
class ProgressTest : public ::testing::Test {
  protected:
    std::shared_ptr<ProgressView> gauge(float f) {
        auto v = ProgressView::create({50, 100, 220, 220});
        // The share is set before the view joins the page, so the first layout already works with
        // it.
        v->setHaveFinished(f);
        auto page = std::make_shared<ui::Page>();
        driver.showRoot(page);
        page->view()->addSubview(v);
        driver.settle();
        return v;
    }
    vtest::TestRuntime rt;
    ui::Driver driver;
};

TEST_F(ProgressTest, NumberCountsUpToTheShareOneStepEveryFourHundredthsOfASecond) {
    struct Case {
        float f;
        const char* afterOneStep;
        const char* atEnd;
        int steps;  // steps until the number stops
    };
    // A share of 0.375 is 37.5 percent and ends at 38 after 38 steps. Shares up to 0.01 finish in
    // one step, and their text has no space before the percent sign.
    for (const auto& c : {Case{-1, "0%", "0%", 1}, Case{0, "1%", "1%", 1}, Case{0.01f, "1%", "1%", 1},
                          Case{0.5f, "1 %", "50 %", 50}, Case{0.375f, "1 %", "38 %", 38}}) {
        SCOPED_TRACE(c.f);
        auto v = gauge(c.f);
        EXPECT_EQ(v->labelTwo()->text(), "%0");
        // The arc only moves when there is something to show.
        EXPECT_EQ(v->shapeLayer2()->animationForKey(ProgressView::kStrokeEndKey) != nullptr, c.f > 0);
        // The extra millisecond puts the clock just past the first step, so rounding cannot leave
        // it short.
        rt.advance(ProgressView::kStep + 0.001);
        EXPECT_EQ(v->labelTwo()->text(), c.afterOneStep);
        // One step has already run, so this goes a step beyond the end and would expose a number
        // that keeps counting.
        rt.advance(c.steps * ProgressView::kStep + 0.01);
        EXPECT_EQ(v->labelTwo()->text(), c.atEnd);
        EXPECT_FALSE(v->isCounting());
        EXPECT_EQ(v->labelOen()->text(), "已用流量");
    }
}

TEST_F(ProgressTest, ArcRunsClockwiseFromTheBottomPointToTheShare) {
    auto v = gauge(0.5f);
    const auto& arc = v->shapeLayer2()->path().elements();
    ASSERT_EQ(arc.size(), 1u);
    EXPECT_EQ(arc[0].point, (ui::Point{110, 110}));
    EXPECT_EQ(arc[0].radius, 110);
    EXPECT_DOUBLE_EQ(arc[0].startAngle, std::numbers::pi / 2);
    // Y grows downwards, so pi/2 is the bottom point; half a turn clockwise ends at 3 pi/2, the
    // top.
    EXPECT_DOUBLE_EQ(arc[0].endAngle, std::numbers::pi / 2 + std::numbers::pi);
    EXPECT_EQ(v->shapeLayer2()->strokeColor(), ui::Color::rgb255(0, 174, 239));
    EXPECT_FALSE(v->shapeLayer2()->displayList().empty());
    EXPECT_EQ(v->shapeLayer2()->animationForKey(ProgressView::kStrokeEndKey)->duration, 2);
    // The arc's start: centre y 110 plus radius 110 gives 220.
    EXPECT_EQ(v->roundView()->center(), (ui::Point{110, 220}));
}

TEST_F(ProgressTest, RedrawChangesArcAndNumberWithoutASecondGauge) {
    auto v = gauge(0.2f);
    // Twenty steps of 0.04 s take 0.8 s, so the count has finished before the redraw.
    rt.advance(1);
    EXPECT_EQ(v->labelTwo()->text(), "20 %");
    const size_t layers = v->layer()->sublayers().size();
    const size_t views = v->subviews().size();
    auto arcLayer = v->shapeLayer2();

    v->setPercent(0.25f);
    driver.settle();
    rt.advance(2);
    EXPECT_EQ(v->labelTwo()->text(), "25 %");
    EXPECT_EQ(v->layer()->sublayers().size(), layers);
    EXPECT_EQ(v->subviews().size(), views);
    EXPECT_EQ(v->shapeLayer2(), arcLayer);
    // A quarter turn from pi/2 ends at pi. 0.25 is exact as a float, which lets the double
    // comparison hold.
    EXPECT_DOUBLE_EQ(arcLayer->path().elements()[0].endAngle,
                     std::numbers::pi / 2 + 2 * std::numbers::pi * 0.25);
}

}  // namespace
