/*
 * Runs block animations and layer animation records on a virtual clock, so each timing check is
 * exact and takes no real time. A block animation sets the model value at once and leaves a record
 * on the view's layer. Advancing the clock, or draining the queue after a removal, then delivers
 * the completion with its finished flag. The tests catch these calls in locals captured by
 * reference, so the clock must be advanced while those locals are still in scope.
 */
#include "ui/Animation.h"

#include <gtest/gtest.h>

#include <numbers>

#include "foundation/RunLoop.h"
#include "support/TestRuntime.h"
#include "ui/View.h"

namespace {

// A toast: fades in over 0.3 s; at 1.5 s fades out over 1.5 s and is removed at 3.0 s.
TEST(BlockAnimations, ModelChangesAtOnceAndCompletionsRunOnTheVirtualClock) {
    vtest::TestRuntime rt;
    auto host = ui::View::create({0, 0, 320, 568});
    auto toast = ui::View::create({0, 0, 120, 100});
    toast->setAlpha(0);
    host->addSubview(toast);
    std::vector<std::pair<std::string, bool>> log;
    ui::animate(
        0.3, [&] { toast->setAlpha(1); }, [&](bool f) { log.emplace_back("in", f); });
    fnd::dispatchAfter(1.5, [&] {
        ui::animate(
            1.5, [&] { toast->setAlpha(0); }, [&](bool f) { log.emplace_back("out", f); });
        fnd::dispatchAfter(1.5, [&] { toast->removeFromSuperview(); });
    });

    EXPECT_EQ(toast->alpha(), 1);  // the model value, at t = 0
    const auto* fade = toast->layer()->animationForKey("opacity");
    ASSERT_NE(fade, nullptr);
    // The start value is the 0 set before the block, outside any animation, and the end value is
    // the 1 set inside it.
    EXPECT_EQ(std::get<double>(fade->from), 0);
    EXPECT_EQ(std::get<double>(fade->to), 1);
    EXPECT_EQ(fade->duration, 0.3);

    // Stops just short of the 0.3 s end and then covers the last 0.01 s, so a completion that came
    // early would be caught.
    rt.advance(0.29);
    EXPECT_TRUE(log.empty());
    rt.advance(0.01);
    EXPECT_EQ(log, (std::vector<std::pair<std::string, bool>>{{"in", true}}));
    EXPECT_EQ(toast->layer()->animationForKey("opacity"), nullptr);  // removed once done

    // 0.3 + 1.2 = 1.5, when the delayed block starts the fade-out. Alpha is 0 at once, but the
    // toast stays in its host until the inner delay has also run.
    rt.advance(1.2);  // t = 1.5
    EXPECT_EQ(toast->alpha(), 0);
    EXPECT_NE(toast->superview(), nullptr);
    rt.advance(1.5);  // t = 3.0
    EXPECT_EQ(toast->superview(), nullptr);
    EXPECT_EQ(log.back(), (std::pair<std::string, bool>{"out", true}));
}

TEST(BlockAnimations, DelayCurveAndAnEmptyBlockAsATimer) {
    vtest::TestRuntime rt;
    auto v = ui::View::create({0, 0, 320, 568});
    double endedAt = -1;
    const double t0 = rt.now();
    ui::animate(
        0.15, 0.5, ui::Curve::Linear,
        [&] {
            v->setFrame({0, -40, 320, 568});
        },
        [&](bool) { endedAt = rt.now() - t0; });
    // Only y changes, from 0 to -40, so the frame change is recorded under "position".
    const auto* move = v->layer()->animationForKey("position");
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->curve, ui::Curve::Linear);
    EXPECT_EQ(move->delay, 0.5);
    EXPECT_EQ(v->layer()->animationForKey("bounds"), nullptr);  // the size did not change

    bool waited = false;
    ui::animate(
        2.0, [] {}, [&](bool f) { waited = f; });
    // Delay and duration add up: 0.5 + 0.15 = 0.65. The empty block still lasts its full 2.0 s,
    // reached by the later 1.35.
    rt.advance(0.65);
    EXPECT_NEAR(endedAt, 0.65, 1e-6);
    EXPECT_FALSE(waited);
    rt.advance(1.35);
    EXPECT_TRUE(waited);
}

TEST(BlockAnimations, RemovingAnimationsCompletesWithFinishedFalseOnce) {
    vtest::TestRuntime rt;
    auto picker = ui::View::create({0, 308, 320, 260});
    std::vector<bool> results;
    ui::animate(
        0.5,
        [&] {
            picker->setFrame({0, 568, 320, 260});
            picker->setAlpha(0);
        },
        [&](bool f) { results.push_back(f); });
    EXPECT_EQ(picker->layer()->animationKeys(), (std::vector<std::string>{"position", "opacity"}));
    rt.advance(0.1);
    picker->layer()->removeAllAnimations();
    EXPECT_TRUE(picker->layer()->animationKeys().empty());
    EXPECT_TRUE(results.empty());  // delivered after the current callback
    rt.runUntilIdle();
    EXPECT_EQ(results, std::vector<bool>{false});
    // Goes past the original 0.5 s end to show that the removed animation does not complete a
    // second time.
    rt.advance(1);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(picker->frame(), ui::Rect(0, 568, 320, 260));
}

TEST(LayerAnimations, KeyedRecordsRepeatForeverAndFillForwards) {
    vtest::TestRuntime rt;
    auto v = ui::View::create({0, 0, 80, 80});
    ui::Animation shake;
    shake.keyPath = "transform.rotation.z";
    shake.from = -0.03;
    shake.to = 0.03;
    shake.duration = 0.13;
    shake.autoreverses = true;
    shake.repeatCount = ui::Animation::kForever;
    shake.removedOnCompletion = false;
    // Records are looked up by the key given here, not by their key path.
    v->layer()->addAnimation(shake, "shakeAnimation");

    ui::Animation stroke;
    stroke.keyPath = "strokeEnd";
    stroke.from = 0.0;
    stroke.to = 1.0;
    stroke.duration = 1.5;
    stroke.curve = ui::Curve::Linear;
    std::vector<bool> stops;
    stroke.didStop = [&](bool f) { stops.push_back(f); };
    v->layer()->addAnimation(stroke, "strokeEndAnimation");

    ui::Animation dot;
    dot.kind = ui::Animation::Kind::Keyframe;
    dot.keyPath = "position";
    // The sweep is 0.375 of a full turn, 135 degrees, starting at 90 degrees.
    dot.path = ui::Path::arc({40, 40}, 40, std::numbers::pi / 2,
                             std::numbers::pi / 2 + 2 * std::numbers::pi * 0.375, true);
    dot.calculationMode = "paced";
    dot.duration = 1.5;
    dot.fillMode = ui::Animation::Fill::Forwards;
    dot.removedOnCompletion = false;
    v->layer()->addAnimation(dot, "position");

    rt.advance(1.5);
    EXPECT_EQ(stops, std::vector<bool>{true});
    // All three records have been running for 1.5 s. Only the stroke is gone, as it alone keeps
    // the default removal on completion.
    EXPECT_EQ(v->layer()->animationKeys(), (std::vector<std::string>{"shakeAnimation", "position"}));
    rt.advance(100);
    ASSERT_NE(v->layer()->animationForKey("shakeAnimation"), nullptr);
    v->layer()->removeAnimation("shakeAnimation");
    EXPECT_EQ(v->layer()->animationKeys(), std::vector<std::string>{"position"});
}

}  // namespace
