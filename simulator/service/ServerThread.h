#pragma once
// The loopback HTTP endpoints of the local service run one server each on a thread of its own.

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

namespace sim {

// Binds (port 0: one the OS picks) and serves on `thread`; returns the port, or -1 with the
// server dropped when the port cannot be bound.
int serveInBackground(std::unique_ptr<httplib::Server>& server, std::thread& thread, const std::string& host,
                      int port);
void stopServing(std::unique_ptr<httplib::Server>& server, std::thread& thread);

}  // namespace sim
