#include "service/ServerThread.h"

#include <chrono>

namespace sim {

int serveInBackground(std::unique_ptr<httplib::Server>& server, std::thread& thread, const std::string& host,
                      int port) {
    int bound = port == 0 ? server->bind_to_any_port(host) : (server->bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        server.reset();
        return -1;
    }
    // The socket already listens after the bind, so clients may connect before the thread runs.
    httplib::Server* s = server.get();
    thread = std::thread([s] { s->listen_after_bind(); });
    // A stop() before the loop runs would be lost and leave listen blocking forever.
    for (int i = 0; i < 5000 && !s->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return bound;
}

void stopServing(std::unique_ptr<httplib::Server>& server, std::thread& thread) {
    if (!server) return;
    server->stop();
    if (thread.joinable()) thread.join();
    server.reset();
}

}  // namespace sim
