#pragma once
// A test's HTTP server answering on a thread of its own, stopped and joined however the test
// ends: a failed assertion then fails that one test instead of ending the executable.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "service/ServerThread.h"

namespace vtest {

class ServingThread {
  public:
    // `startLimit`: how long a server may take to start serving; `beforeServing` runs on the
    // server's thread before it serves (a test of a late start holds the thread there).
    explicit ServingThread(std::chrono::milliseconds startLimit = sim::kServerStartLimit,
                           std::function<void()> beforeServing = {})
        : startLimit_(startLimit), beforeServing_(std::move(beforeServing)) {}
    ServingThread(const ServingThread&) = delete;
    ServingThread& operator=(const ServingThread&) = delete;
    ~ServingThread() { stop(); }

    // Serves a server already bound to its port; returns true once it accepts connections. A
    // server that returns without serving (one never bound, say) fails the test instead: here
    // when it is gone before it is seen running, or is not running within the start limit (then
    // false is returned at the limit, and it never serves); one seen running for a moment fails
    // it in stop(), which finds it gone.
    bool start(httplib::Server& server) {
        stop();
        server_ = &server;
        switch (sim::startServing(server, thread_, startLimit_, beforeServing_)) {
            case sim::ServingStart::serving:
                serving_ = true;
                return true;
            case sim::ServingStart::returned:
                ADD_FAILURE() << kReturned << " without serving" << kHint;
                return false;
            case sim::ServingStart::late:
                ADD_FAILURE() << "the test server is not serving after " << startLimit_.count() << " ms";
                return false;
        }
        return false;
    }
    void stop() {
        if (serving_ && !server_->is_running())
            ADD_FAILURE() << kReturned << " before it was stopped" << kHint;
        serving_ = false;
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
        server_ = nullptr;
    }

  private:
    static constexpr const char* kReturned = "the test server returned";
    static constexpr const char* kHint = " (is it bound to a port?)";

    std::chrono::milliseconds startLimit_;
    std::function<void()> beforeServing_;
    httplib::Server* server_ = nullptr;
    bool serving_ = false;
    std::thread thread_;
};

}  // namespace vtest
