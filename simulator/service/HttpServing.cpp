#include "service/HttpServing.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace sim {

namespace {

// The library gives each connection a worker until the client closes or stays silent past the
// read time-out, so a fixed handful of workers is held by as many idle connections. Workers are
// started as connections need them, up to a bound, and leave again after a while without work.
class WorkerPool final : public httplib::TaskQueue {
  public:
    // Connections served at once; more wait for a worker.
    static constexpr size_t kMostWorkers = 256;
    // Workers kept for the next requests however long they idle.
    static constexpr size_t kKeptWorkers = 4;
    static constexpr std::chrono::seconds kIdleLimit{10};

    ~WorkerPool() override { shutdown(); }

    void enqueue(std::function<void()> job) override {
        std::unique_lock lock(mutex_);
        reapLocked();
        jobs_.push_back(std::move(job));
        if (idle_ >= jobs_.size() || live_ >= kMostWorkers) {
            lock.unlock();
            wake_.notify_one();
            return;
        }
        try {
            std::thread worker([this] { work(); });
            ++live_;
            workers_.emplace(worker.get_id(), std::move(worker));
        } catch (const std::system_error&) {
            // No thread to be had: a worker there is takes the job in turn; with none, the
            // accepting thread serves it rather than leave the connection open for ever.
            if (live_ > 0) return;
            auto run = std::move(jobs_.back());
            jobs_.pop_back();
            lock.unlock();
            run();
        }
    }

    void shutdown() override {
        std::map<std::thread::id, std::thread> all;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            all.swap(workers_);
        }
        wake_.notify_all();
        for (auto& [id, worker] : all) worker.join();
        std::lock_guard lock(mutex_);
        reapLocked();
    }

  private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            const bool woken =
                wake_.wait_for(lock, kIdleLimit, [this] { return !jobs_.empty() || stopping_; });
            --idle_;
            if (!jobs_.empty()) {
                auto job = std::move(jobs_.front());
                jobs_.pop_front();
                lock.unlock();
                job();
                lock.lock();
                continue;
            }
            if (stopping_ || (!woken && live_ > kKeptWorkers)) break;
        }
        --live_;
        // Joined by the next enqueue or by shutdown; its thread object may be gone already.
        if (!stopping_) ended_.push_back(std::this_thread::get_id());
    }

    // Joins the workers that left for want of work.
    void reapLocked() {
        for (auto id : ended_) {
            auto it = workers_.find(id);
            if (it == workers_.end()) continue;
            it->second.join();
            workers_.erase(it);
        }
        ended_.clear();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::map<std::thread::id, std::thread> workers_;
    std::vector<std::thread::id> ended_;
    size_t live_ = 0;
    size_t idle_ = 0;
    bool stopping_ = false;
};

class EndpointServer final : public httplib::Server {
  public:
    EndpointServer() {
        // The library asks for its workers once, when it starts listening: the routes are all in.
        new_task_queue = [this] {
            // The library listens with a queue of five: connections past it are taken up only as
            // the client sends again, seconds later, while the first ones time out.
            ::listen(svr_sock_, SOMAXCONN);
            takeStrayBodies();
            return new WorkerPool;
        };
        // The library reads the body of these whole, before any route is asked; none takes them.
        set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
            if (req.method != "PRI") return HandlerResponse::Unhandled;
            res.status = 400;
            return HandlerResponse::Handled;
        });
    }

  private:
    void takeStrayBodies() {
        if (strayBodiesTaken_) return;
        strayBodiesTaken_ = true;
        auto elsewhere = [](const httplib::Request& req, httplib::Response& res,
                            const httplib::ContentReader& reader) {
            if (readBody(req, res, reader)) res.status = 404;
        };
        Post(".*", elsewhere);
        Put(".*", elsewhere);
        Patch(".*", elsewhere);
        Delete(".*", elsewhere);
    }

    bool strayBodiesTaken_ = false;
};

}  // namespace

std::optional<std::string> readBody(const httplib::Request& req, httplib::Response& res,
                                    const httplib::ContentReader& reader) {
    const auto declared = req.get_header_value<uint64_t>("Content-Length");
    bool over = declared > kMaxRequestBody;
    std::string body;
    // A file packet's form is close to a megabyte: grown by doubling it would be copied several times.
    if (!over) body.reserve(static_cast<size_t>(declared));
    auto take = [&](const char* data, size_t n) {
        if (!over && n <= kMaxRequestBody - body.size()) {
            body.append(data, n);
        } else if (!over) {
            over = true;
            std::string().swap(body);
        }
        return true;
    };
    // No route here takes multipart forms: their parts' bytes count, and read as one body.
    const bool whole = req.is_multipart_form_data()
                           ? reader([](const httplib::MultipartFormData&) { return true; }, take)
                           : reader(take);
    if (over) {
        res.status = 413;
        return std::nullopt;
    }
    if (!whole) {
        if (res.status == -1) res.status = 400;
        return std::nullopt;
    }
    return body;
}

std::unique_ptr<httplib::Server> makeServer() {
    return std::make_unique<EndpointServer>();
}

}  // namespace sim
