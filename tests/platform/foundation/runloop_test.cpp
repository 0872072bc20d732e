#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/RealWork.h"
#include "foundation/Runtime.h"
#include "support/TestRuntime.h"

namespace {

using fnd::Timer;

struct Firing {
    std::string name;
    double at;
    bool operator==(const Firing&) const = default;
};

TEST(RunLoopVirtual, TimersFireInTimeThenScheduleOrderWithTheClockAtEachFireDate) {
    vtest::TestRuntime rt;
    const double t0 = rt.now();
    std::vector<Firing> log;
    auto record = [&](std::string name) {
        return [&log, name, t0](Timer&) { log.push_back({name, fnd::now() - t0}); };
    };
    auto a = Timer::schedule(0.5, true, record("A"));
    auto b = Timer::schedule(1.0, true, record("B"));
    auto c = Timer::schedule(2.0, false, record("C"));

    rt.advance(2.0);

    // At 1.0 B was scheduled before A's rescheduling, so B goes first; likewise at 2.0.
    const std::vector<Firing> expected{{"A", 0.5}, {"B", 1.0}, {"A", 1.0}, {"A", 1.5},
                                       {"C", 2.0}, {"B", 2.0}, {"A", 2.0}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(a->fireCount(), 4);
    EXPECT_EQ(b->fireCount(), 2);
    EXPECT_EQ(c->fireCount(), 1);
    EXPECT_FALSE(c->isValid());
    EXPECT_TRUE(a->isValid());
    EXPECT_EQ(rt.runtime().mainLoop().pendingTimers(), 2u);
    EXPECT_DOUBLE_EQ(rt.now(), t0 + 2.0);
}

TEST(RunLoopVirtual, ShortRepeatingTimersKeepExactCountsOverLongAdvances) {
    struct Case {
        double interval, advance;
        int fires;
    };
    for (const Case& k :
         {Case{0.02, 1.0, 50}, Case{0.04, 2.0, 50}, Case{1.0, 60.0, 60}, Case{120.0, 359.0, 2}}) {
        vtest::TestRuntime rt;
        auto t = Timer::schedule(k.interval, true, [](Timer&) {});
        rt.advance(k.advance);
        EXPECT_EQ(t->fireCount(), k.fires) << "interval " << k.interval;
        t->invalidate();
    }
}

TEST(RunLoopVirtual, InvalidateStopsARepeatingTimerFromInsideOrOutside) {
    vtest::TestRuntime rt;
    auto inside = Timer::schedule(1.0, true, [](Timer& t) {
        if (t.fireCount() == 3) t.invalidate();
    });
    auto outside = Timer::schedule(1.0, true, [](Timer&) {});
    rt.advance(2.0);
    outside->invalidate();
    rt.advance(10.0);
    EXPECT_EQ(inside->fireCount(), 3);
    EXPECT_EQ(outside->fireCount(), 2);
    EXPECT_FALSE(inside->isValid());
    EXPECT_EQ(rt.runtime().mainLoop().pendingTimers(), 0u);
}

TEST(RunLoopVirtual, ATimerKeepsItsTargetAliveUntilItIsDone) {
    vtest::TestRuntime rt;
    struct Target {
        int ticks = 0;
    };
    std::weak_ptr<Target> oneShotTarget, repeatingTarget;
    fnd::TimerPtr repeating;
    {
        auto t1 = std::make_shared<Target>();
        auto t2 = std::make_shared<Target>();
        oneShotTarget = t1;
        repeatingTarget = t2;
        // The page is gone (nothing holds the timers or targets here), the countdown goes on.
        Timer::schedule(0.5, false, [t1](Timer&) { ++t1->ticks; });
        repeating = Timer::schedule(1.0, true, [t2](Timer&) { ++t2->ticks; });
    }
    ASSERT_FALSE(oneShotTarget.expired());
    rt.advance(0.4);
    EXPECT_FALSE(oneShotTarget.expired());
    rt.advance(0.1);
    EXPECT_TRUE(oneShotTarget.expired());  // fired once, then released

    rt.advance(59.5);
    ASSERT_FALSE(repeatingTarget.expired());
    EXPECT_EQ(repeatingTarget.lock()->ticks, 60);
    repeating->invalidate();
    EXPECT_TRUE(repeatingTarget.expired());
}

TEST(RunLoopVirtual, AdvanceDrainsWhatATimerQueuesBeforeTheNextTimer) {
    vtest::TestRuntime rt;
    std::vector<std::string> order;
    Timer::schedule(1.0, false, [&](Timer&) {
        order.push_back("t1");
        fnd::dispatchMain([&] {
            order.push_back("b1");
            fnd::dispatchMain([&] { order.push_back("b2"); });
        });
        fnd::dispatchBackground([&] { order.push_back("bg"); });
    });
    Timer::schedule(1.0, false, [&](Timer&) { order.push_back("t2"); });
    fnd::dispatchAfter(1.5, [&] { order.push_back("after"); });
    fnd::dispatchAfter(3.0, [&] { order.push_back("late"); });

    rt.advance(2.0);
    EXPECT_EQ(order, (std::vector<std::string>{"t1", "b1", "b2", "bg", "t2", "after"}));
}

TEST(RunLoopVirtual, ScheduleImmediateFiresOnTheNextTurnThenEveryInterval) {
    vtest::TestRuntime rt;
    auto t = Timer::scheduleImmediate(1.0, [](Timer&) {});
    EXPECT_EQ(t->fireCount(), 0);
    rt.runUntilIdle();
    EXPECT_EQ(t->fireCount(), 1);
    rt.advance(3.0);
    EXPECT_EQ(t->fireCount(), 4);
    t->invalidate();
}

TEST(RunLoopVirtual, DispatchMainIsFifoAndRunsAfterTheCurrentBlock) {
    vtest::TestRuntime rt;
    std::vector<int> order;
    fnd::dispatchMain([&] {
        fnd::dispatchMain([&] { order.push_back(3); });
        order.push_back(1);
    });
    fnd::performOnNextTurn([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(rt.runUntilIdle());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(rt.runUntilIdle());
}

TEST(RunLoopVirtual, StepRunsOneBlockAtATime) {
    vtest::TestRuntime rt;
    int n = 0;
    fnd::dispatchMain([&] { ++n; });
    fnd::dispatchMain([&] { ++n; });
    EXPECT_TRUE(rt.runtime().mainLoop().step());
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(rt.runtime().mainLoop().step());
    EXPECT_FALSE(rt.runtime().mainLoop().step());
    EXPECT_EQ(n, 2);
}

TEST(RunLoopVirtual, BackgroundWorkRunsOffMainAndWaitsForTheTestToDrainIt) {
    vtest::TestRuntime rt;
    const double t0 = rt.now();
    std::vector<std::string> order;
    EXPECT_TRUE(fnd::isMainThread());
    fnd::dispatchBackground([&] {
        order.push_back(fnd::isMainThread() ? "bg on main" : "bg");
        fnd::sleepBackground(0.5);  // returns at once: virtual time moves only from the test
        fnd::dispatchMainSync(
            [&] { order.push_back(fnd::isMainThread() ? "sync on main" : "sync off main"); });
        order.push_back(fnd::isMainThread() ? "after on main" : "after");
        fnd::dispatchMain(
            [&] { order.push_back(fnd::isMainThread() ? "queued on main" : "queued off main"); });
    });
    EXPECT_TRUE(order.empty());
    rt.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"bg", "sync on main", "after", "queued on main"}));
    EXPECT_TRUE(fnd::isMainThread());
    EXPECT_DOUBLE_EQ(rt.now(), t0);
}

TEST(RunLoopVirtual, DispatchMainSyncOnMainRunsInline) {
    vtest::TestRuntime rt;
    std::vector<int> order;
    fnd::dispatchMain([&] { order.push_back(2); });
    fnd::dispatchMainSync([&] { order.push_back(1); });
    rt.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(RunLoopVirtual, RunUntilJumpsToTheNextTimerAndStopsAtItsLimit) {
    vtest::TestRuntime rt;
    const double t0 = rt.now();
    bool answered = false, never = false;
    fnd::dispatchAfter(15.0, [&] { answered = true; });
    EXPECT_TRUE(rt.runUntil([&] { return answered; }, 60));
    EXPECT_DOUBLE_EQ(rt.now(), t0 + 15.0);

    fnd::dispatchAfter(30.0, [] {});
    EXPECT_FALSE(rt.runUntil([&] { return never; }, 5));
    EXPECT_DOUBLE_EQ(rt.now(), t0 + 20.0);
    EXPECT_EQ(rt.runtime().mainLoop().pendingTimers(), 1u);

    // Nothing left that could change anything: returns at once, no time passes.
    rt.advance(30.0);
    const double before = rt.now();
    EXPECT_FALSE(rt.runUntil([&] { return never; }, 60));
    EXPECT_DOUBLE_EQ(rt.now(), before);
}

TEST(RunLoopVirtual, RunUntilWaitsBrieflyForRealIoBeforeMovingVirtualTime) {
    vtest::TestRuntime rt;
    auto& loop = rt.runtime().mainLoop();
    const double t0 = rt.now();

    // Real I/O that completes within the grace is waited for; virtual time stays. (A grace
    // far above the I/O's 20 ms, so a loaded machine cannot stretch one past the other.)
    loop.setIoGrace(5);
    asio::steady_timer quick(loop.io(), std::chrono::milliseconds(20));
    bool quickDone = false;
    quick.async_wait([&](const asio::error_code&) { quickDone = true; });
    fnd::dispatchAfter(10.0, [] {});
    EXPECT_TRUE(rt.runUntil([&] { return quickDone; }, 60));
    EXPECT_DOUBLE_EQ(rt.now(), t0);

    // I/O that stays quiet past the grace does not hold virtual time back.
    loop.setIoGrace(0.02);
    asio::steady_timer slow(loop.io(), std::chrono::seconds(30));
    slow.async_wait([](const asio::error_code&) {});
    bool fired = false;
    fnd::dispatchAfter(5.0, [&] { fired = true; });
    EXPECT_TRUE(rt.runUntil([&] { return fired; }, 60));
    EXPECT_DOUBLE_EQ(rt.now(), t0 + 5.0);
    slow.cancel();
    rt.runUntilIdle();
}

// An answer that takes far longer than the grace (a loaded machine) still comes before the
// request's virtual time-out, while the work is counted or a peer says it owes the answer.
TEST(RunLoopVirtual, CountedWorkAndABusyPeerHoldVirtualTimeUntilTheAnswer) {
    vtest::TestRuntime rt;
    auto& loop = rt.runtime().mainLoop();
    loop.setIoGrace(0.01);
    const double t0 = rt.now();
    bool timedOut = false;
    fnd::dispatchAfter(15.0, [&] { timedOut = true; });  // the request's time-out
    asio::steady_timer inFlight(loop.io(), std::chrono::seconds(60));
    inFlight.async_wait([](const asio::error_code&) {});

    for (const bool counted : {true, false}) {
        SCOPED_TRACE(counted ? "counted work" : "busy peer");
        std::atomic<bool> owes{true};
        size_t probe = 0;
        EXPECT_FALSE(fnd::realWorkPending(loop));
        if (counted)
            fnd::countRealWork(loop, 1);
        else
            probe = fnd::addPeerBusyProbe([&] { return owes.load(); });
        EXPECT_TRUE(fnd::realWorkPending(loop));
        bool answered = false;
        std::jthread peer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            asio::post(loop.io(), [&] {
                answered = true;
                if (counted) fnd::countRealWork(loop, -1);
            });
            owes = false;
        });
        EXPECT_TRUE(rt.runUntil([&] { return answered; }, 60));
        peer.join();
        EXPECT_FALSE(fnd::realWorkPending(loop));
        if (probe) fnd::removePeerBusyProbe(probe);
        EXPECT_FALSE(timedOut);
        EXPECT_DOUBLE_EQ(rt.now(), t0);
    }

    // Nothing owed any more: quiet I/O no longer holds virtual time back.
    EXPECT_TRUE(rt.runUntil([&] { return timedOut; }, 60));
    EXPECT_DOUBLE_EQ(rt.now(), t0 + 15.0);
    inFlight.cancel();
    rt.runUntilIdle();
}

TEST(RunLoopReal, TimersAndABackgroundHopToMainRunInRealTime) {
    const std::string home = vtest::makeTempDir();
    fnd::RuntimeOptions o;
    o.mode = fnd::RuntimeOptions::Mode::Real;
    o.homeDir = home;
    o.bundleDir = vtest::resourcesDir();
    o.backgroundThreads = 2;
    fnd::Runtime runtime(o);
    auto& loop = runtime.mainLoop();
    EXPECT_TRUE(fnd::isMainThread());

    std::atomic<int> ticks{0};
    std::atomic<bool> bgOffMain{false}, syncOnMain{false}, hopOnMain{false};
    // Taken before the timer is made: its third date lies 0.06 s after it however long the
    // steps in between take on a loaded machine.
    const double start = fnd::now();
    auto timer = Timer::schedule(0.02, true, [&](Timer&) { ++ticks; });
    fnd::dispatchBackground([&] {
        bgOffMain = !fnd::isMainThread();
        fnd::dispatchMainSync([&] { syncOnMain = fnd::isMainThread(); });
        fnd::dispatchMain([&] { hopOnMain = fnd::isMainThread(); });
    });
    // A generous deadline: a loaded machine may hold the loop's thread back for seconds.
    EXPECT_TRUE(loop.runUntil([&] { return ticks >= 3 && hopOnMain; }, 60.0));
    EXPECT_GE(fnd::now() - start, 0.05);
    EXPECT_TRUE(bgOffMain);
    EXPECT_TRUE(syncOnMain);
    timer->invalidate();
}

// The loop keeps one wake for the earliest timer: a timer added before it must move the wake
// earlier, and a wake left early by a dropped timer must still reach the later ones.
TEST(RunLoopReal, TimersAddedInAnyOrderFireAtTheirOwnDates) {
    const std::string home = vtest::makeTempDir();
    fnd::RuntimeOptions o;
    o.mode = fnd::RuntimeOptions::Mode::Real;
    o.homeDir = home;
    o.bundleDir = vtest::resourcesDir();
    fnd::Runtime runtime(o);
    auto& loop = runtime.mainLoop();

    std::vector<std::pair<std::string, double>> fired;
    const double start = fnd::now();
    auto note = [&](std::string name) {
        return [&fired, start, name](Timer&) { fired.emplace_back(name, fnd::now() - start); };
    };
    // The late timer lies far enough out that a loaded machine's scheduling delays (easily a
    // few hundred milliseconds) cannot pass for the early one being held back to its wake.
    auto late = Timer::schedule(2.0, false, note("late"));
    auto dropped = Timer::schedule(0.01, false, note("dropped"));
    auto early = Timer::schedule(0.05, false, note("early"));
    auto middle = Timer::schedule(0.1, false, note("middle"));
    dropped->invalidate();
    EXPECT_TRUE(loop.runUntil([&] { return fired.size() == 3; }, 60.0));
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0].first, "early");
    EXPECT_EQ(fired[1].first, "middle");
    EXPECT_EQ(fired[2].first, "late");
    EXPECT_LT(fired[0].second, 1.5);  // not held back to the first timer's wake
    EXPECT_GE(fired[2].second, 2.0);
}

}  // namespace

namespace {

TEST(RunLoopReal, TeardownServesBackgroundWorkThatWaitsForMain) {
    std::atomic<bool> ranOnMain{false}, finished{false};
    {
        fnd::RuntimeOptions o;
        o.homeDir = vtest::makeTempDir();
        o.bundleDir = vtest::resourcesDir();
        fnd::Runtime runtime(o);
        fnd::dispatchBackground([&] {
            fnd::sleepBackground(0.05);
            fnd::dispatchMainSync([&] { ranOnMain = fnd::isMainThread(); });
            finished = true;
        });
        // The loop never runs; destroying the runtime must not hang on the waiting block.
    }
    EXPECT_TRUE(finished);
    EXPECT_TRUE(ranOnMain);
}

}  // namespace
