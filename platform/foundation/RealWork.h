#pragma once
// Real work that ends by itself, without the virtual clock: a request on a worker thread with a
// real time-out of its own, or an answer an in-process peer (a test's local service) is still
// producing. An idle virtual-clock driver waits for it in real time, up to kMaxRealWait without
// progress, rather than moving virtual time past the answer: on a loaded machine an answer can
// take far longer than the loop's short I/O grace.

#include <cstddef>
#include <functional>

namespace fnd {

class MainLoop;

inline constexpr double kMaxRealWait = 60;

// Counts such a request on that loop while it runs (+1 when it starts, -1 when it ends).
void countRealWork(MainLoop& loop, int delta);
// Whether such work is counted on that loop now, or a peer says it still owes an answer.
bool realWorkPending(MainLoop& loop);

// Whether such work runs on that loop now, or a peer still owes an answer (the app host's
// `settle` waits for neither to be left).
bool realWorkPending(MainLoop& loop);

// A peer in this process that can tell whether it still owes an answer it is going to give.
// Process-wide; the id removes it again (before the peer goes away).
size_t addPeerBusyProbe(std::function<bool()> probe);
void removePeerBusyProbe(size_t id);

}  // namespace fnd
