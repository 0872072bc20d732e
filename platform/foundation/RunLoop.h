#pragma once
// The main run loop and the queues. Every page operation, socket event, timer and queued block
// runs on the main thread; background work runs on a small pool (real) or on a deterministic
// executor the test drains (virtual), with the "current thread" identity kept either way.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace asio {
class io_context;
}

namespace fnd {

using Block = std::function<void()>;

// Queues a block on the main loop (FIFO, after the current callback returns).
void dispatchMain(Block block);
// Runs the block on main and waits for it: inline when already on main.
void dispatchMainSync(Block block);
// The global queue of default priority.
void dispatchBackground(Block block);
// Runs the block on main after a delay on the installed clock.
void dispatchAfter(double seconds, Block block);
// "Perform on the next turn of the main loop".
inline void performOnNextTurn(Block block) {
    dispatchMain(std::move(block));
}
bool isMainThread();
// Sleeps the calling (background) thread: real time in real mode; in virtual mode it advances
// nothing and only yields, since virtual time moves from the test.
void sleepBackground(double seconds);

class Timer;
using TimerPtr = std::shared_ptr<Timer>;

// A main-loop timer. The loop keeps a scheduled timer (and so its block and whatever the block
// captures) alive until it is invalidated or, for a one-shot timer, has fired.
class Timer : public std::enable_shared_from_this<Timer> {
  public:
    using Fire = std::function<void(Timer&)>;
    // First firing after `interval`; a repeating timer then every `interval`.
    static TimerPtr schedule(double interval, bool repeats, Fire fire);
    // A repeating timer that fires at once and then every `interval` (a dispatch-source timer).
    static TimerPtr scheduleImmediate(double interval, Fire fire);

    void invalidate();
    bool isValid() const { return valid_; }
    bool repeats() const { return repeats_; }
    double interval() const { return interval_; }
    double fireDate() const { return fireDate_; }
    int fireCount() const { return fireCount_; }
    // Fires now, out of schedule (does not move the schedule).
    void fire();

    // Internal: the loop calls these.
    Timer(double interval, bool repeats, Fire fire);
    void setFireDate(double t) { fireDate_ = t; }
    unsigned long long sequence() const { return sequence_; }
    void setSequence(unsigned long long s) { sequence_ = s; }

  private:
    double interval_;
    bool repeats_;
    Fire fire_;
    std::atomic<bool> valid_{true};
    double fireDate_ = 0;
    int fireCount_ = 0;
    unsigned long long sequence_ = 0;
};

// The main loop. One per runtime. Sockets bind to io(); everything else goes through the
// functions above.
class MainLoop {
  public:
    virtual ~MainLoop() = default;
    virtual asio::io_context& io() = 0;

    // ---- real mode ----
    // Runs until stop() (or, with a limit, until that many real seconds passed).
    virtual void run() = 0;
    virtual void runFor(double seconds) = 0;
    virtual void stop() = 0;

    // ---- virtual mode (tests) ----
    // Runs queued main blocks, background work and ready I/O until none is left. No time passes.
    // Returns true when anything ran.
    virtual bool runUntilIdle() = 0;
    // Runs one queued block or one ready I/O handler; false when nothing was ready.
    virtual bool step() = 0;
    // Moves the virtual clock forward by dt, firing due timers in time order and draining the
    // work they queue between firings.
    virtual void advance(double dt) = 0;
    // Runs (and advances virtual time to the next due timer when idle) until pred holds, the
    // virtual time limit passes, or it is idle with no timer left: I/O that is only armed (a read
    // on a silent socket) does not keep it going. When idle it first waits briefly in real time
    // for I/O that is ready (the I/O grace) before virtual time moves on. Real work that ends by
    // itself (a request on a worker thread, a name lookup, an answer an in-process peer owes)
    // holds virtual time until it ends, or until nothing has run for kMaxRealWait real seconds, a
    // wait that starts again before each later timer while the work is pending; a socket write
    // whose peer is still draining it holds it for as long as the write keeps moving, and lets it
    // go after kIoStall real seconds without progress. Returns pred().
    virtual bool runUntil(const std::function<bool()>& pred, double maxVirtualSeconds) = 0;
    // Real time to wait for in-flight I/O before virtual time may move on (default 0.2 s).
    virtual void setIoGrace(double realSeconds) = 0;

    // ---- both ----
    virtual size_t pendingTimers() const = 0;
    // Internal: timer bookkeeping.
    virtual void addTimer(const TimerPtr& timer) = 0;
    virtual void removeTimer(const Timer* timer) = 0;
    virtual void post(Block block) = 0;
    virtual void postBackground(Block block) = 0;
};

MainLoop& mainLoop();

}  // namespace fnd
