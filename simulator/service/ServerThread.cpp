#include "service/ServerThread.h"

#include <atomic>
#include <mutex>

namespace sim {

namespace {

// Shared by a start and its thread, which may outlive the start.
struct StartState {
    std::mutex mutex;
    bool abandoned = false;  // the start gave up: the loop must not begin
    bool entered = false;    // the thread went on into the loop
    std::atomic<bool> returned{false};
};

}  // namespace

ServingStart startServing(httplib::Server& server, std::thread& thread, std::chrono::milliseconds limit,
                          std::function<void()> beforeServing) {
    auto state = std::make_shared<StartState>();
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

int serveInBackground(std::unique_ptr<httplib::Server>& server, std::thread& thread, const std::string& host,
                      int port) {
    int bound = port == 0 ? server->bind_to_any_port(host) : (server->bind_to_port(host, port) ? port : -1);
    // The socket already listens after the bind, so clients may connect before the thread runs.
    if (bound > 0 && startServing(*server, thread) == ServingStart::serving) return bound;
    if (thread.joinable()) thread.join();  // a loop kept from beginning: the thread ends at once
    server.reset();
    return -1;
}

void stopServing(std::unique_ptr<httplib::Server>& server, std::thread& thread) {
    // A server kept is serving, so its stop() is not lost.
    if (server) server->stop();
    if (thread.joinable()) thread.join();
    server.reset();
}

}  // namespace sim
