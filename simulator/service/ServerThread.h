#pragma once
// The loopback HTTP endpoints of the local service run one server each on a thread of its own.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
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

namespace detail {

// Shared by a start and its thread, which may outlive the start.
struct StartState {
    std::mutex mutex;
    bool abandoned = false;  // the start gave up: the loop must not begin
    bool entered = false;    // the thread went on into the loop
    std::atomic<bool> returned{false};
};

}  // namespace detail

// Serves `server`, already bound, on `thread` and waits until it serves. Unless it serves, it
// never will once this returns, and a join of `thread` ends without anyone's help: the server's
// stop() is lost while its loop has not begun, so a loop still to begin is kept from beginning
// and one about to begin is stopped once it runs. `beforeServing` runs on the thread first
// (tests: a server that starts late).
inline ServingStart startServing(httplib::Server& server, std::thread& thread,
                                 std::chrono::milliseconds limit = kServerStartLimit,
                                 std::function<void()> beforeServing = {}) {
    auto state = std::make_shared<detail::StartState>();
    thread = std::thread([&server, state, before = std::move(beforeServing)] {
        if (before) before();
        {
            std::lock_guard lock(state->mutex);
            if (state->abandoned) return;
            state->entered = true;
        }
        server.listen_after_bind();
        state->returned = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (server.is_running()) return ServingStart::serving;
        if (state->returned) {
            thread.join();
            return ServingStart::returned;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool entered = false;
    {
        std::lock_guard lock(state->mutex);
        state->abandoned = true;
        entered = state->entered;
    }
    if (entered) {
        // The loop begins at once, and a stop() before it does would be lost.
        while (!server.is_running() && !state->returned) std::this_thread::yield();
        server.stop();
        thread.join();
    }
    return ServingStart::late;
}

// Binds (port 0: one the OS picks) and serves on `thread`; returns the port, or -1 with the
// server dropped when the port cannot be bound or the server does not start serving.
int serveInBackground(std::unique_ptr<httplib::Server>& server, std::thread& thread, const std::string& host,
                      int port);
void stopServing(std::unique_ptr<httplib::Server>& server, std::thread& thread);

}  // namespace sim
