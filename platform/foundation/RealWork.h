#pragma once
// Real work that ends by itself, without the virtual clock: a request on a worker thread with a
// real time-out of its own, a host name the resolver's thread is looking up, or an answer an
// in-process peer (a test's local service) is still producing. An idle virtual-clock driver waits
// for it in real time until it ends, rather than moving virtual time past the answer: on a loaded
// machine an answer can take far longer than the loop's short I/O grace. Only when nothing at all
// has run on the loop for kMaxRealWait real seconds does virtual time move on regardless, and only
// to the next timer: work still pending then holds the jump past that one for kMaxRealWait again.

#include <cstddef>
#include <functional>

namespace fnd {

class MainLoop;

inline constexpr double kMaxRealWait = 60;

// Counts such a request on that loop while it runs (+1 when it starts, -1 when it ends).
void countRealWork(MainLoop& loop, int delta);
// Whether such work runs on that loop now, or a peer still owes an answer (the app host's
// `settle` waits for neither to be left).
bool realWorkPending(MainLoop& loop);

// Real I/O that another thread moves along at its own pace and that need not end by itself: a
// socket write whose bytes a peer thread is still draining. An idle virtual-clock driver keeps
// waiting in real time for as long as it keeps moving (progress within kIoStall real seconds): a
// thread kept off the processor for a moment on a busy machine must not see virtual time leap
// past it. One that made none for longer is stalled and lets virtual time move, so a peer that
// never reads meets the write's time-out.
inline constexpr double kIoStall = 5.0;

// Held while such I/O is under way, on the loop's thread; made counts as progress.
class IoInFlight {
  public:
    explicit IoInFlight(MainLoop& loop);
    ~IoInFlight();
    IoInFlight(const IoInFlight&) = delete;
    IoInFlight& operator=(const IoInFlight&) = delete;
    // Bytes moved since the last call.
    void progressed();

  private:
    MainLoop* loop_;
};

// A peer in this process that can tell whether it still owes an answer it is going to give.
// Process-wide; the id removes it again (before the peer goes away).
size_t addPeerBusyProbe(std::function<bool()> probe);
void removePeerBusyProbe(size_t id);

}  // namespace fnd
