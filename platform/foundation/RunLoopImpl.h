#pragma once
// Private to the foundation library: how the runtime makes, stops and finds its main loop.

#include <memory>

#include "foundation/RunLoop.h"

namespace fnd {

class Clock;
class VirtualClock;

// A real loop on the system clock with a background pool of `backgroundThreads` threads. The
// calling thread counts as main until run() is called elsewhere.
std::unique_ptr<MainLoop> makeRealLoop(Clock& clock, int backgroundThreads);
// A virtual loop: time moves only through advance()/runUntil(); background work waits on a
// FIFO executor that the driving (test) thread drains.
std::unique_ptr<MainLoop> makeVirtualLoop(VirtualClock& clock);
// Teardown: lets running background work finish, drops timers (and their blocks) and refuses
// new work. The loop may be destroyed afterwards.
void shutdownLoop(MainLoop& loop);

}  // namespace fnd
