#include "foundation/RunLoop.h"

#include <algorithm>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/thread_pool.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/RealWork.h"
#include "foundation/RunLoopImpl.h"
#include "foundation/Runtime.h"

namespace fnd {
namespace {

// Repeating timers accumulate fire dates by addition; a firing this close to a deadline still
// counts as due, so "advance(1) with a 0.1 s timer" fires ten times.
constexpr double kTimeEpsilon = 1e-6;
// Smallest interval of a repeating timer; zero would spin the loop.
constexpr double kMinRepeat = 1e-4;
// A virtual drain that runs this many steps without going idle has a block re-queueing itself.
constexpr size_t kMaxSteps = 2'000'000;

// Depth of virtual background work running on the driving thread: that thread is "not main"
// while it is above zero.
thread_local int t_backgroundDepth = 0;

// The peers that can say they still owe an answer; called under the lock, so a peer that
// removes itself is never called afterwards.
std::mutex g_probesMutex;
std::map<size_t, std::function<bool()>> g_probes;
size_t g_nextProbe = 1;

bool anyPeerBusy() {
    std::lock_guard lock(g_probesMutex);
    for (const auto& [id, probe] : g_probes)
        if (probe()) return true;
    return false;
}

struct BackgroundIdentity {
    BackgroundIdentity() { ++t_backgroundDepth; }
    ~BackgroundIdentity() { --t_backgroundDepth; }
    BackgroundIdentity(const BackgroundIdentity&) = delete;
    BackgroundIdentity& operator=(const BackgroundIdentity&) = delete;
};

struct MainIdentity {
    int saved = t_backgroundDepth;
    MainIdentity() { t_backgroundDepth = 0; }
    ~MainIdentity() { t_backgroundDepth = saved; }
    MainIdentity(const MainIdentity&) = delete;
    MainIdentity& operator=(const MainIdentity&) = delete;
};

asio::steady_timer::duration toDuration(double seconds) {
    return std::chrono::duration_cast<asio::steady_timer::duration>(
        std::chrono::duration<double>(std::max(0.0, seconds)));
}

class LoopImpl;
std::atomic<LoopImpl*> g_loop{nullptr};

class LoopImpl final : public MainLoop {
  public:
    LoopImpl(Clock& clock, VirtualClock* vclock, int backgroundThreads) : clock_(clock), vclock_(vclock) {
        mainThread_ = std::this_thread::get_id();
        if (!vclock_) {
            guard_.emplace(asio::make_work_guard(io_));
            wake_ = std::make_unique<asio::steady_timer>(io_);
            pool_ = std::make_unique<asio::thread_pool>(static_cast<size_t>(std::max(1, backgroundThreads)));
        }
        g_loop = this;
    }

    ~LoopImpl() override {
        shutdown();
        LoopImpl* self = this;
        g_loop.compare_exchange_strong(self, nullptr);
    }

    asio::io_context& io() override { return io_; }
    bool isVirtual() const { return vclock_ != nullptr; }
    bool closing() const { return closing_; }

    bool onMainThread() const {
        return std::this_thread::get_id() == mainThread_.load() && t_backgroundDepth == 0;
    }
    // The driving thread while it runs virtual background work.
    bool onVirtualBackground() const {
        return vclock_ && std::this_thread::get_id() == mainThread_.load() && t_backgroundDepth > 0;
    }

    // ---- real mode ----
    void run() override {
        if (vclock_) {
            stopRequested_ = false;
            runUntil([this] { return stopRequested_.load(); }, 1e12);
            return;
        }
        mainThread_ = std::this_thread::get_id();
        if (io_.stopped()) io_.restart();
        io_.run();
    }

    void runFor(double seconds) override {
        if (vclock_) {
            advance(seconds);
            return;
        }
        mainThread_ = std::this_thread::get_id();
        if (io_.stopped()) io_.restart();
        io_.run_for(toDuration(seconds));
    }

    void stop() override {
        stopRequested_ = true;
        if (!vclock_) io_.stop();
    }

    // ---- virtual drivers (real mode gets a real-time equivalent) ----
    bool step() override {
        if (pollOneIo()) return true;
        if (!vclock_) return false;
        if (runOneBackground()) return true;
        return fireOneDue();
    }

    bool runUntilIdle() override {
        bool any = false;
        for (size_t n = 0; step(); ++n) {
            any = true;
            if (n >= kMaxSteps) {
                log("MainLoop: still busy after " + std::to_string(kMaxSteps) +
                    " steps; a block keeps re-queueing itself");
                break;
            }
        }
        return any;
    }

    void advance(double dt) override {
        if (!vclock_) {
            runFor(dt);
            return;
        }
        const double target = clock_.now() + std::max(0.0, dt);
        runUntilIdle();
        for (;;) {
            auto next = nextFireDate();
            if (!next || *next > target + kTimeEpsilon) break;
            moveClockTo(std::min(*next, target));
            fireOneDue();
            runUntilIdle();
        }
        moveClockTo(target);
        runUntilIdle();
    }

    bool runUntil(const std::function<bool()>& pred, double maxVirtualSeconds) override {
        if (!vclock_) return runUntilReal(pred, maxVirtualSeconds);
        const double deadline = clock_.now() + std::max(0.0, maxVirtualSeconds);
        std::optional<std::chrono::steady_clock::time_point> stalledSince;
        for (size_t n = 0;; ++n) {
            if (pred()) return true;
            if (n >= kMaxSteps) {
                log("MainLoop: runUntil gave up after " + std::to_string(kMaxSteps) + " steps");
                return false;
            }
            if (step()) {
                stalledSince.reset();
                continue;
            }
            // Idle. Real I/O still in flight (step() left the context running) gets a short real
            // wait before virtual time jumps past it, and as long as it takes while that work is
            // known to end by itself.
            if (!io_.stopped()) {
                if (io_.run_one_for(toDuration(ioGrace_)) > 0) {
                    stalledSince.reset();
                    continue;
                }
                if (realWork_ > 0 || anyPeerBusy() || ioProgressing()) {
                    const auto now = std::chrono::steady_clock::now();
                    if (!stalledSince) stalledSince = now;
                    if (now - *stalledSince < toDuration(kMaxRealWait)) continue;
                    log("MainLoop: real work still pending after " + std::to_string(kMaxRealWait) +
                        " s; virtual time moves on");
                    stalledSince.reset();
                } else if (io_.poll_one() > 0) {
                    // A peer hands its answer over before it stops owing it: one that stopped
                    // between the wait above and the check has its answer queued already.
                    stalledSince.reset();
                    continue;
                }
            }
            auto next = nextFireDate();
            if (!next) return pred();
            if (*next > deadline + kTimeEpsilon) {
                moveClockTo(deadline);
                runUntilIdle();
                return pred();
            }
            moveClockTo(std::min(*next, deadline));
        }
    }

    void setIoGrace(double realSeconds) override { ioGrace_ = std::max(0.0, realSeconds); }
    void countRealWork(int delta) { realWork_ += delta; }
    void countIoInFlight(int delta) {
        ioInFlight_ += delta;
        if (delta > 0) noteIoProgress();
    }
    void noteIoProgress() { lastIoProgress_ = std::chrono::steady_clock::now(); }
    // I/O under way that moved within the stall limit.
    bool ioProgressing() const {
        return ioInFlight_ > 0 && std::chrono::steady_clock::now() - lastIoProgress_ < toDuration(kIoStall);
    }
    bool realWorkPending() const { return realWork_ > 0 || anyPeerBusy(); }

    // ---- both ----
    size_t pendingTimers() const override {
        std::lock_guard lock(mutex_);
        return timers_.size();
    }

    void addTimer(const TimerPtr& timer) override {
        if (!timer || closing_) return;
        {
            std::lock_guard lock(mutex_);
            timer->setSequence(nextSequence_++);
            timers_.emplace(Key{timer->fireDate(), timer->sequence()}, Slot{timer, timer->fireDate(), 0});
        }
        // The wake-up timer belongs to the loop's thread: set at once when on it (a request arms
        // several timers; each post would cost the loop another turn), else from a posted block.
        if (!vclock_) {
            if (io_.get_executor().running_in_this_thread())
                rearm();
            else
                asio::post(io_, [this] { rearm(); });
        }
    }

    void removeTimer(const Timer* timer) override {
        std::lock_guard lock(mutex_);
        auto it = timers_.find(Key{timer->fireDate(), timer->sequence()});
        if (it != timers_.end() && it->second.timer.get() == timer) timers_.erase(it);
    }

    void post(Block block) override {
        if (closing_ || !block) return;
        asio::post(io_, std::move(block));
    }

    void postBackground(Block block) override {
        if (closing_ || !block) return;
        if (vclock_) {
            std::lock_guard lock(mutex_);
            background_.push_back(std::move(block));
            return;
        }
        ++backgroundInFlight_;
        asio::post(*pool_, [this, block = std::move(block)] {
            struct Done {
                std::atomic<int>& n;
                ~Done() { --n; }
            } done{backgroundInFlight_};
            block();
        });
    }

    void shutdown() {
        if (shutDown_) return;
        shutDown_ = true;
        if (pool_) {
            // Background work may be waiting for main (dispatchMainSync): keep serving main
            // until it is done, then refuse new work.
            const auto start = std::chrono::steady_clock::now();
            bool warned = false;
            while (backgroundInFlight_ > 0) {
                if (!closing_ && std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) {
                    closing_ = true;
                    pool_->stop();
                }
                if (closing_ && !warned) {
                    std::fprintf(stderr, "MainLoop: waiting for background work to finish\n");
                    warned = true;
                }
                if (io_.stopped()) io_.restart();
                io_.poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            closing_ = true;
            pool_->join();
        }
        closing_ = true;
        std::map<Key, Slot> timers;
        std::deque<Block> background;
        {
            std::lock_guard lock(mutex_);
            timers.swap(timers_);
            background.swap(background_);
        }
        for (auto& [key, slot] : timers) slot.timer->invalidate();
        timers.clear();
        background.clear();
        if (wake_) wake_->cancel();
        guard_.reset();
        io_.stop();
    }

  private:
    using Key = std::pair<double, unsigned long long>;
    struct Slot {
        TimerPtr timer;
        double anchor;  // first fire date
        unsigned long long firings;
    };

    bool pollOneIo() {
        if (io_.stopped()) io_.restart();
        return io_.poll_one() > 0;
    }

    bool runOneBackground() {
        Block block;
        {
            std::lock_guard lock(mutex_);
            if (background_.empty()) return false;
            block = std::move(background_.front());
            background_.pop_front();
        }
        BackgroundIdentity identity;
        block();
        return true;
    }

    std::optional<double> nextFireDate() const {
        std::lock_guard lock(mutex_);
        if (timers_.empty()) return std::nullopt;
        return timers_.begin()->first.first;
    }

    void moveClockTo(double t) {
        if (t > clock_.now()) vclock_->set(t);
    }

    // Fires the earliest timer when it is due. A repeating timer is rescheduled before it fires,
    // so the block may invalidate it.
    bool fireOneDue() {
        TimerPtr timer;
        {
            std::lock_guard lock(mutex_);
            if (timers_.empty()) return false;
            auto it = timers_.begin();
            const double now = clock_.now();
            if (it->first.first > now + kTimeEpsilon) return false;
            Slot slot = std::move(it->second);
            timers_.erase(it);
            timer = slot.timer;
            if (timer->repeats() && timer->isValid()) {
                // Counted from the first fire date, so rounding does not pile up over many firings.
                ++slot.firings;
                double next = slot.anchor + static_cast<double>(slot.firings) * timer->interval();
                // A real loop that fell behind skips the missed firings instead of bursting.
                if (!vclock_ && next <= now) {
                    slot.anchor = now;
                    slot.firings = 1;
                    next = now + timer->interval();
                }
                timer->setFireDate(next);
                timer->setSequence(nextSequence_++);
                timers_.emplace(Key{next, timer->sequence()}, std::move(slot));
            }
        }
        timer->fire();
        return true;
    }

    void rearm() {
        if (closing_) return;
        auto next = nextFireDate();
        if (!next) {
            if (armedFor_) wake_->cancel();
            armedFor_.reset();
            return;
        }
        // A wake that comes no later than the earliest timer stands: waking early only rearms,
        // and each re-arming costs a cancelled wait and a timer syscall (several per request).
        if (armedFor_ && *armedFor_ <= *next) return;
        armedFor_ = *next;
        wake_->expires_after(toDuration(*next - clock_.now()));
        wake_->async_wait([this](const asio::error_code& ec) {
            if (ec) return;
            armedFor_.reset();
            onWake();
        });
    }

    // One timer per turn, so blocks a timer queues run before the next timer.
    void onWake() {
        if (closing_) return;
        if (fireOneDue())
            asio::post(io_, [this] { onWake(); });
        else
            rearm();
    }

    bool runUntilReal(const std::function<bool()>& pred, double maxSeconds) {
        mainThread_ = std::this_thread::get_id();
        const auto deadline = std::chrono::steady_clock::now() + toDuration(maxSeconds);
        while (!pred()) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) break;
            if (io_.stopped()) io_.restart();
            io_.run_one_for(
                std::min<asio::steady_timer::duration>(deadline - now, std::chrono::milliseconds(10)));
        }
        return pred();
    }

    Clock& clock_;
    VirtualClock* vclock_;
    asio::io_context io_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard_;
    std::unique_ptr<asio::steady_timer> wake_;
    std::optional<double> armedFor_;  // the fire date the wake is set for, on the loop's thread
    std::unique_ptr<asio::thread_pool> pool_;
    mutable std::mutex mutex_;
    std::map<Key, Slot> timers_;
    unsigned long long nextSequence_ = 1;
    std::deque<Block> background_;
    std::atomic<std::thread::id> mainThread_;
    std::atomic<int> backgroundInFlight_{0};
    std::atomic<bool> closing_{false};
    std::atomic<bool> stopRequested_{false};
    bool shutDown_ = false;
    double ioGrace_ = 0.2;
    std::atomic<int> realWork_{0};
    // Sockets and their progress live on the loop's thread.
    int ioInFlight_ = 0;
    std::chrono::steady_clock::time_point lastIoProgress_;
};

// The installed loop; nothing while a runtime is being torn down (work is then dropped).
LoopImpl* loopOrNull() {
    if (LoopImpl* loop = g_loop.load()) return loop->closing() ? nullptr : loop;
    if (!Runtime::installed()) {
        std::fprintf(stderr, "fnd: no runtime installed; create an fnd::Runtime first\n");
        std::abort();
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<MainLoop> makeRealLoop(Clock& clock, int backgroundThreads) {
    return std::make_unique<LoopImpl>(clock, nullptr, backgroundThreads);
}

std::unique_ptr<MainLoop> makeVirtualLoop(VirtualClock& clock) {
    return std::make_unique<LoopImpl>(clock, &clock, 0);
}

void shutdownLoop(MainLoop& loop) {
    static_cast<LoopImpl&>(loop).shutdown();
}

MainLoop& mainLoop() {
    return Runtime::current().mainLoop();
}

void dispatchMain(Block block) {
    if (LoopImpl* loop = loopOrNull()) loop->post(std::move(block));
}

void dispatchMainSync(Block block) {
    LoopImpl* loop = loopOrNull();
    if (!loop || !block) return;
    if (loop->onMainThread()) {
        block();
        return;
    }
    if (loop->onVirtualBackground()) {
        MainIdentity identity;
        block();
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    loop->post([block = std::move(block), done] {
        try {
            block();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    try {
        future.get();
    } catch (const std::future_error&) {
        // The loop shut down before the block ran.
    }
}

void dispatchBackground(Block block) {
    if (LoopImpl* loop = loopOrNull()) loop->postBackground(std::move(block));
}

void dispatchAfter(double seconds, Block block) {
    if (!block) return;
    Timer::schedule(seconds, false, [block = std::move(block)](Timer&) { block(); });
}

bool isMainThread() {
    LoopImpl* loop = g_loop.load();
    return loop && loop->onMainThread();
}

void sleepBackground(double seconds) {
    if (!Runtime::installed() || Runtime::current().isVirtual()) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(std::max(0.0, seconds)));
}

// ---- Timer ----

Timer::Timer(double interval, bool repeats, Fire fire)
    : interval_(repeats ? std::max(interval, kMinRepeat) : std::max(interval, 0.0)),
      repeats_(repeats),
      fire_(std::move(fire)) {}

TimerPtr Timer::schedule(double interval, bool repeats, Fire fire) {
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(fire));
    timer->setFireDate(now() + timer->interval());
    mainLoop().addTimer(timer);
    return timer;
}

TimerPtr Timer::scheduleImmediate(double interval, Fire fire) {
    auto timer = std::make_shared<Timer>(interval, true, std::move(fire));
    timer->setFireDate(now());
    mainLoop().addTimer(timer);
    return timer;
}

void Timer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    LoopImpl* loop = g_loop.load();
    if (loop) loop->removeTimer(this);
    // Dropping the block releases what it captured (often the timer's owner). Off main the block
    // may be running right now, so main drops it.
    if (!loop || loop->onMainThread() || loop->closing()) {
        fire_ = nullptr;
    } else if (auto self = weak_from_this().lock()) {
        loop->post([self] { self->fire_ = nullptr; });
    }
}

void Timer::fire() {
    if (!valid_) return;
    auto keepAlive = weak_from_this().lock();
    ++fireCount_;
    // A copy: the block may invalidate the timer, which drops fire_.
    if (Fire fire = fire_) fire(*this);
    if (!repeats_) invalidate();
}

void countRealWork(MainLoop& loop, int delta) {
    static_cast<LoopImpl&>(loop).countRealWork(delta);
}

bool realWorkPending(MainLoop& loop) {
    return static_cast<LoopImpl&>(loop).realWorkPending();
}

IoInFlight::IoInFlight(MainLoop& loop) : loop_(&loop) {
    static_cast<LoopImpl&>(loop).countIoInFlight(1);
}

IoInFlight::~IoInFlight() {
    // A socket torn down with the runtime may outlive its loop by a moment.
    if (g_loop.load() == loop_) static_cast<LoopImpl*>(loop_)->countIoInFlight(-1);
}

void IoInFlight::progressed() {
    if (g_loop.load() == loop_) static_cast<LoopImpl*>(loop_)->noteIoProgress();
}

size_t addPeerBusyProbe(std::function<bool()> probe) {
    std::lock_guard lock(g_probesMutex);
    const size_t id = g_nextProbe++;
    g_probes.emplace(id, std::move(probe));
    return id;
}

void removePeerBusyProbe(size_t id) {
    std::lock_guard lock(g_probesMutex);
    g_probes.erase(id);
}

}  // namespace fnd
