/*
 * Sets up libcurl once and links worker threads to the main loop. The link is a service of the
 * loop's io_context, so current finds the same one each time. beginWork and endWork bracket a
 * piece of work and post brings a block back; one mutex orders them against detach.
 */
#include "net/Curl.h"

#include <curl/curl.h>

#include <asio/post.hpp>

#include "foundation/RealWork.h"
#include "foundation/RunLoop.h"

namespace net::detail {

void ensureCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

// Lives exactly as long as the loop's io_context, which shuts it down on teardown.
class LinkService : public asio::execution_context::service {
  public:
    static inline asio::execution_context::id id;
    explicit LinkService(asio::execution_context& ctx)
        : service(ctx),
          link(std::make_shared<MainLink>(static_cast<asio::io_context&>(ctx), fnd::mainLoop())) {}
    void shutdown() override { link->detach(); }
    std::shared_ptr<MainLink> link;
};

}  // namespace

std::shared_ptr<MainLink> MainLink::current() {
    return asio::use_service<LinkService>(fnd::mainLoop().io()).link;
}

void MainLink::beginWork() {
    std::lock_guard lock(mutex_);
    if (!io_) return;
    // The guard keeps the io_context from running out of work. With two pieces under way it is
    // taken at the first beginWork and dropped at the second endWork.
    if (work_++ == 0) guard_.emplace(io_->get_executor());
    fnd::countRealWork(*loop_, 1);
}

void MainLink::endWork() {
    std::lock_guard lock(mutex_);
    if (!io_ || work_ == 0) return;
    if (--work_ == 0) guard_.reset();
    fnd::countRealWork(*loop_, -1);
}

bool MainLink::post(std::function<void()> block) {
    std::lock_guard lock(mutex_);
    if (!io_) return false;
    asio::post(*io_, std::move(block));
    return true;
}

void MainLink::detach() {
    std::lock_guard lock(mutex_);
    guard_.reset();
    // Workers may still share this link, so a null io_ tells their later calls to do nothing.
    io_ = nullptr;
    work_ = 0;
}

}  // namespace net::detail
