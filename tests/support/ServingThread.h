#pragma once
// A test's HTTP server answering on a thread of its own, stopped and joined however the test
// ends: a failed assertion then fails that one test instead of ending the executable.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace vtest {

class ServingThread {
  public:
    // How long a server may take to start serving, however busy the machine.
    static constexpr std::chrono::seconds kStartLimit{30};

    ServingThread() = default;
    ServingThread(const ServingThread&) = delete;
    ServingThread& operator=(const ServingThread&) = delete;
    ~ServingThread() { stop(); }

    // Serves a server already bound to its port; returns true once it accepts connections. A
    // server that returns without serving (one never bound, say) fails the test instead: here
    // when it is gone before it is seen running, or is not running within kStartLimit (then
    // false is returned); one seen running for a moment fails it in stop(), which finds it gone.
    bool start(httplib::Server& server) {
        stop();
        server_ = &server;
        returned_ = false;
        thread_ = std::jthread([this, &server] {
            server.listen_after_bind();
            returned_ = true;
        });
        const auto limit = std::chrono::steady_clock::now() + kStartLimit;
        while (!server.is_running()) {
            if (returned_ || std::chrono::steady_clock::now() > limit) {
                ADD_FAILURE() << (returned_ ? std::string(kReturned) + " without serving" + kHint
                                            : "the test server is not serving after " +
                                                  std::to_string(kStartLimit.count()) + " s");
                stop();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        serving_ = true;
        return true;
    }
    void stop() {
        if (serving_ && (returned_ || !server_->is_running()))
            ADD_FAILURE() << kReturned << " before it was stopped" << kHint;
        serving_ = false;
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
        server_ = nullptr;
    }

  private:
    static constexpr const char* kReturned = "the test server returned";
    static constexpr const char* kHint = " (is it bound to a port?)";

    httplib::Server* server_ = nullptr;
    bool serving_ = false;
    std::atomic<bool> returned_{false};
    std::jthread thread_;
};

}  // namespace vtest
