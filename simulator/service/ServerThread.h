#pragma once
// The loopback HTTP endpoints of the local service run one server each on a thread of its own.

#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace sim {

// How long a server may take to start serving, however busy the machine.
inline constexpr std::chrono::seconds kServerStartLimit{30};

enum class ServingStart {
    serving,   // it accepts connections
    returned,  // its loop ended without serving (it was never bound to a port, say)
    late,      // it was not serving within the limit
};

// Serves `server`, already bound, on `thread` and waits until it serves. Unless it serves, it
// never will once this returns, and a join of `thread` ends without anyone's help: the server's
// stop() is lost while its loop has not begun, so a loop still to begin is kept from beginning
// and one about to begin is stopped once it runs. `beforeServing` runs on the thread first
// (tests: a server that starts late).
ServingStart startServing(httplib::Server& server, std::thread& thread,
                          std::chrono::milliseconds limit = kServerStartLimit,
                          std::function<void()> beforeServing = {});

// Binds (port 0: one the OS picks) and serves on `thread`; returns the port, or -1 with the
// server dropped when the port cannot be bound or the server does not start serving.
int serveInBackground(std::unique_ptr<httplib::Server>& server, std::thread& thread, const std::string& host,
                      int port);
void stopServing(std::unique_ptr<httplib::Server>& server, std::thread& thread);

}  // namespace sim
