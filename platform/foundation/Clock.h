#pragma once
// Time for the whole app. "Now" is seconds since 1970 (fractional); the virtual clock only
// moves when a test or the main loop's virtual driver advances it.

#include <atomic>
#include <chrono>

namespace fnd {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual double now() const = 0;  // seconds since 1970
    virtual bool isVirtual() const = 0;
};

class SystemClock final : public Clock {
  public:
    double now() const override;
    bool isVirtual() const override { return false; }
};

class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(double start) : now_(start) {}
    double now() const override { return now_.load(); }
    bool isVirtual() const override { return true; }
    void set(double t) { now_.store(t); }

  private:
    std::atomic<double> now_;
};

// Seconds since 1970 from the installed runtime's clock.
double now();
// Whole milliseconds since 1970 (the seed some code takes from the clock).
long long nowMilliseconds();

}  // namespace fnd
