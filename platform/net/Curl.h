#pragma once
// Internal to the net library: libcurl's one-time set-up, and the link from a worker thread
// back to the main loop that started its work.

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace fnd {
class MainLoop;
}

namespace net::detail {

// curl_global_init, once per process.
void ensureCurl();

// A worker's way back to one main loop. While work is in flight the loop counts it as pending
// real work (foundation/RealWork.h), so a virtual-time driver waits for it in real time rather
// than giving up. The link goes dead when its loop is torn down; posting then drops the block.
class MainLink {
  public:
    // The installed runtime's main loop.
    static std::shared_ptr<MainLink> current();

    void beginWork();
    void endWork();
    // Queues the block on the loop; false (and the block dropped) when the loop is gone.
    bool post(std::function<void()> block);

    // Internal: the loop's teardown.
    MainLink(asio::io_context& io, fnd::MainLoop& loop) : io_(&io), loop_(&loop) {}
    void detach();

  private:
    std::mutex mutex_;
    asio::io_context* io_;
    fnd::MainLoop* loop_;
    int work_ = 0;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard_;
};

}  // namespace net::detail
