#include "service/ServerThread.h"

namespace sim {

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
