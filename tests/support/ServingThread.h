#pragma once
// A test's HTTP server answering on a thread of its own, stopped and joined however the test
// ends: a failed assertion then fails that one test instead of ending the executable.

#include <httplib.h>

#include <chrono>
#include <thread>

namespace vtest {

class ServingThread {
  public:
    ServingThread() = default;
    ServingThread(const ServingThread&) = delete;
    ServingThread& operator=(const ServingThread&) = delete;
    ~ServingThread() { stop(); }

    // Serves a server already bound to its port; returns once it accepts connections.
    void start(httplib::Server& server) {
        stop();
        server_ = &server;
        thread_ = std::jthread([&server] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
        server_ = nullptr;
    }

  private:
    httplib::Server* server_ = nullptr;
    std::jthread thread_;
};

}  // namespace vtest
